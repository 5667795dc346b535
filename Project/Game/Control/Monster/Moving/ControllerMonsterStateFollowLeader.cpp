/*
 * Sends a follower running to a place beside its leader, picked once on entry, and watches the
 * leader while it runs. DefendLeader is its partner: it enters this state when the place has
 * moved, and this state hands back when the run ends or there is nowhere to run.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateFollowLeader.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Control/Monster/Moving/MonsterLeaderLeash.h"

namespace GAME {

void ControllerMonsterStateFollowLeader::OnBegin()
{
    const uint32_t allyId = GetCurrentAlly();
    const Character* leader = ValidateObjectId(allyId, "FollowLeader");
    Monster* monster = GetCharacter();
    if (leader == nullptr || !leader->IsAlive() || monster == nullptr) {
        EnterState("Idle");
        return;
    }
    const WorldVec3 point = monster->GetMoveToPoint(allyId, 0, leader->GetPathPosition());
    // The run is skipped when there is no place, it cannot be reached, or the monster is already
    // on it. DefendLeader then looks for a place again after 300 to 699 ms.
    if (point.GetRegion() != nullptr && monster->CanMoveTo(point, 0.5f) && !monster->AlreadyThere(point)) {
        MoveTo(point, allyId, 0, AnimationSet_TypeRun);
        return;
    }
    EnterState("DefendLeader", 0, allyId);
}

void ControllerMonsterStateFollowLeader::OnUpdate(int /*ms*/)
{
    const uint32_t allyId = GetCurrentAlly();
    if (!IsAlive(allyId)) {
        EnterState("Return");
        return;
    }
    const Character* leader = ObjectManager::Get()->GetObject<Character>(allyId);
    const Monster* monster = GetCharacter();
    // The result is not needed, as nothing follows the leash test here.
    if (leader != nullptr && monster != nullptr)
        TeleportFollowerWhenFar(*GetController(), *monster, *leader);
}

void ControllerMonsterStateFollowLeader::AllyDied(uint32_t deadId)
{
    DefaultAllyDiedResponse(deadId);
    if (deadId == GetCurrentAlly())
        EnterState("Return");
}

} // namespace GAME
