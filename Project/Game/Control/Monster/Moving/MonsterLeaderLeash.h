#pragma once

#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// A follower farther (path) from its leader than "TeleportToLeaderDistance"
// is teleported to it, when it can move and the distance is not 0; true
// when it asked for the teleport.
inline bool TeleportFollowerWhenFar(ControllerMonster& controller, const Character& monster, const Character& leader)
{
    const float leash = controller.GetTeleportToLeaderDistance();
    if (leash == 0.0f || !controller.CanMove())
        return false;
    const WorldVec3& from = monster.GetPathPosition();
    Region* region = from.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr || !(world->GetDistance(from, leader.GetPathPosition()) > leash))
        return false;
    controller.TeleportToLeader(leader.GetObjectId());
    return true;
}

} // namespace GAME
