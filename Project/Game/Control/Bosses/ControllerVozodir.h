#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// The Vozodir retreats through its teleport points as it loses life (below
// 3/4, 2/4 and 1/4 of its starting life with three points) or when an enemy
// comes close, and each jump sets the terracotta warriors around the point
// marching. The points come from the "Vozodir Teleport Points" child of the
// boss's "Vozodir" instance group.
class ControllerVozodir : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerVozodir)

public:
    void PostParentAttached() override;
    void InitialUpdate() override;
    void Update(int ms) override;
    // The jump has arrived: ready again, home where it stands, anger gone.
    void Teleported() override;
    bool ClosestEnemyFoundOverride(uint32_t enemyId, float distance) override;
    bool ShouldAlwaysLookForClosestEnemy() override { return true; }

    // Fills the teleport points from the boss's instance groups.
    void FindTeleportPoints();
    // Starts the jump to the next point; false when none was started.
    bool Teleport();

    const std::vector<UniqueId>& GetTeleportPoints() const { return teleportPoints; }
    uint32_t GetNextPoint() const { return nextPoint; }
    bool IsReadyToTeleport() const { return readyToTeleport; }
    float GetStartingLife() const { return startingLife; }

private:
    bool HasPointAhead() const { return nextPoint < teleportPoints.size(); }

    std::vector<UniqueId> teleportPoints;
    uint32_t nextPoint = 0;
    bool readyToTeleport = true;
    float startingLife = 0.0f;
};

} // namespace GAME
