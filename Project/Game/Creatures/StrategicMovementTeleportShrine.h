#pragma once

#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

// A shrine the player can teleport to once discovered; using it opens the
// teleport window.
class StrategicMovementTeleportShrine : public StrategicMovementBase
{
    GAME_DECLARE_CLASS(StrategicMovementTeleportShrine)

public:
    static constexpr int32_t kMapNuggetKind = 3;
    static constexpr unsigned kTutorialPage = 9;

    StrategicMovementTeleportShrine() = default;

    void RequestToUse(uint32_t characterId) override;
    StrategicMovementBaseState DetermineStateFromPlayer() override;
    bool InstallOnPlayerProximity(Player* player) override;
    // Its own place, on the floor.
    WorldVec3 GetMoveToPoint(uint32_t characterId) override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;
};

// A point the player passes, kept for the map; always in the world's data.
class StrategicMovementMarker : public StrategicMovementBase
{
    GAME_DECLARE_CLASS(StrategicMovementMarker)

public:
    StrategicMovementMarker() { needsQualification = false; }

    void InitialUpdate() override;
    void OnAddToLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    bool IsOfInterest() const override { return false; }
    StrategicMovementBaseState DetermineStateFromPlayer() override;
    bool InstallOnPlayerProximity(Player* player) override;
};

} // namespace GAME
