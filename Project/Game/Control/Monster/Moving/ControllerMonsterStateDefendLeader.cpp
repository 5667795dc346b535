/*
 * Keeps a follower idle beside its leader on two millisecond countdowns, both set in OnBegin. Each
 * update checks the leader first, then the leash, then whether the place beside the leader has
 * moved, and last whether to wander. Returning after a state change keeps a later step from
 * replacing it.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateDefendLeader.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Control/Monster/Moving/MonsterLeaderLeash.h"

namespace GAME {

void ControllerMonsterStateDefendLeader::OnBegin()
{
    const Character* leader = ValidateObjectId(GetCurrentAlly(), "DefendLeader");
    if (leader == nullptr || !leader->IsAlive()) {
        EnterState("Idle");
        return;
    }
    distanceTestTimer = GetNewTestDistanceInterval();
    Idle();
    // Gives 3000 to 9999 ms: a draw of 8500 leaves 1500 after the modulo and so 4500 ms.
    wanderTimer = Rand15() % 7000 + 3000;
}

void ControllerMonsterStateDefendLeader::OnUpdate(int ms)
{
    const uint32_t allyId = GetCurrentAlly();
    const Character* leader = ValidateObjectId(allyId, "DefendLeader");
    Monster* monster = GetCharacter();
    if (leader == nullptr || !leader->IsAlive() || monster == nullptr) {
        EnterState("Idle");
        return;
    }
    if (TeleportFollowerWhenFar(*GetController(), *monster, *leader))
        return;
    distanceTestTimer -= ms;
    if (distanceTestTimer < 0) {
        const WorldVec3 point = monster->GetMoveToPoint(allyId, 0, leader->GetPathPosition());
        // A point without a region means there is no place to go to, so the monster stays and
        // tests again after a new interval.
        if (point.GetRegion() != nullptr && !monster->AlreadyThere(point)) {
            EnterState("FollowLeader", 0, allyId);
            return;
        }
        distanceTestTimer = GetNewTestDistanceInterval();
    }
    wanderTimer -= ms;
    if (wanderTimer < 0)
        EnterState("Wander");
}

void ControllerMonsterStateDefendLeader::AllyDied(uint32_t deadId)
{
    DefaultAllyDiedResponse(deadId);
    // Asked for after the shared response, so that the leader's death has the last word.
    if (deadId == GetCurrentAlly())
        EnterState("Return");
}

} // namespace GAME
