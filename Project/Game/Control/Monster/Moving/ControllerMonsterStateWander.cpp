/*
 * Walks a follower to a random point near its leader and watches the distance between the two,
 * falling back to "Idle" without a leader or a point and to "Return" when the leader is too far.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateWander.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void ControllerMonsterStateWander::OnBegin()
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    const Character* leader = monster != nullptr ? ValidateObjectId(monster->GetLeader(), "FollowLeader") : nullptr;
    WorldVec3 point;
    // The extents of both characters go into the pick along with the wander distances. When no
    // point is found, the follower idles.
    if (leader != nullptr &&
        PickRandomPointInVicinity(point, *monster, leader->GetPathPosition(), leader->GetExtents() + monster->GetExtents(),
                                  controller->GetWanderDistance(), controller->GetMinWanderDistance(),
                                  controller->GetMaxYViewDistance())) {
        WalkTo(controller->GetClosestMovePoint(point), 0);
        return;
    }
    EnterState("Idle");
}

bool ControllerMonsterStateWander::CheckLeaderAndWanderDistance()
{
    Monster* monster = GetCharacter();
    const uint32_t leaderId = monster != nullptr ? monster->GetLeader() : 0;
    const Character* leader = ValidateObjectId(leaderId, "Wander");
    if (leader == nullptr) {
        EnterState("Idle");
        return true;
    }
    Region* region = monster->GetPathPosition().GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    // A monster in no region has no world to measure in, so the leash is not applied and the state
    // goes on. A distance equal to the wander distance still counts as near.
    if (world != nullptr &&
        world->GetDistance(monster->GetPathPosition(), leader->GetPathPosition()) > GetController()->GetWanderDistance()) {
        EnterState("Return", 0, leaderId);
        return true;
    }
    return false;
}

} // namespace GAME
