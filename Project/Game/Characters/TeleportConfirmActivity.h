#pragma once

#include <string>

#include "Engine/World/WorldVec3.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {

// Asks the player whether to travel (a yes/no dialog) and, on yes, ends the
// event music and teleports the main player to the destination. Either
// answer finishes it.
class TeleportConfirmActivity : public GameActivity
{
public:
    static constexpr int kMusicFadeMilliseconds = 1000;

    TeleportConfirmActivity() = default;

    void SetDestination(const std::string& tag, const WorldVec3& where);

    void Update(int milliseconds) override;
    void Render(GraphicsCanvas& /*canvas*/) override {}
    bool IsFinished() const override { return finished; }

    const WorldVec3& GetDestination() const { return destination; }
    const std::string& GetTag() const { return tag; }

private:
    WorldVec3 destination;
    std::string tag;
    bool finished = false;
    bool asked = false;
};

} // namespace GAME
