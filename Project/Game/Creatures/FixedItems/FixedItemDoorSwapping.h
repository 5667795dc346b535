#pragma once

#include <memory>
#include <string>

#include "Game/Creatures/FixedItemDoorBase.h"

namespace GAME {

class GraphicsMeshInstance;

// A door shown by two meshes: "openMesh" while open, "closedMesh" while
// closed, each the actor's own mesh when not named. Its own mesh comes back
// when it goes. Both meshes load with the door, so that the shape it is
// picked and stood by is the shown mesh's from the moment it changes.
class FixedItemDoorSwapping : public FixedItemDoorBase
{
    GAME_DECLARE_CLASS(FixedItemDoorSwapping)

public:
    FixedItemDoorSwapping() = default;
    ~FixedItemDoorSwapping() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;

    void Open() override { ShowMesh(openMesh); }
    void InstantaneousOpen() override { ShowMesh(openMesh); }
    void Close() override;
    void InstantaneousClose() override;

    const std::string& GetOpenMesh() const { return openMesh; }
    const std::string& GetClosedMesh() const { return closedMesh; }
    // The mesh the door shows now.
    const std::string& GetShownMesh() const { return shownMesh; }

private:
    void ShowMesh(const std::string& mesh);

    std::string ownMesh;
    std::string openMesh;
    std::string closedMesh;
    std::string shownMesh;
    // Hold the two meshes loaded while the door lives.
    std::unique_ptr<GraphicsMeshInstance> openInstance;
    std::unique_ptr<GraphicsMeshInstance> closedInstance;
};

} // namespace GAME
