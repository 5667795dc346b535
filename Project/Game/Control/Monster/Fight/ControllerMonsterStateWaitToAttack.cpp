/*
 * Keeps the monster occupied until there is room near the enemy. OnUpdate counts down three timers
 * but acts on the retry timer alone; the other two are read when a path or an animation ends, and
 * those events start the next idle or walk. When no walk can be started the state gives way to
 * Idle.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateWaitToAttack.h"


namespace GAME {

void ControllerMonsterStateWaitToAttack::OnBegin()
{
    // A centre without a region tells StartRoaming to choose a new one. The full roam timer makes
    // the first call of EmoteOrRoam stand idle.
    roamCentre = WorldVec3();
    roamRadius = 0.0f;
    waitingTimer = 0;
    roamTimer = 1000;
    retryTimer = 333;
    if (!EmoteOrRoam())
        EnterState("Idle");
}

void ControllerMonsterStateWaitToAttack::OnUpdate(int ms)
{
    retryTimer -= ms;
    // With updates of 100 ms the timer goes 233, 133, 33, -67, so the retry comes on the fourth.
    if (retryTimer < 0) {
        const uint32_t enemy = GetCurrentEnemy();
        if (!GetController()->IsEnemyValid(enemy)) {
            EnterState("Return");
            return;
        }
        const uint32_t skill = BestSkillFor(enemy);
        if (MovePointTowards(enemy, skill).GetRegion() != nullptr) {
            EnterState("Pursue", enemy, 0, skill);
            return;
        }
        if (MonsterPercentRoll() < 50) {
            EnterState("RepositionForAttack", enemy, 0, skill);
            return;
        }
        retryTimer = 333;
    }
    if (waitingTimer > 0)
        waitingTimer -= ms;
    if (roamTimer > 0)
        roamTimer -= ms;
}

bool ControllerMonsterStateWaitToAttack::EmoteOrRoam()
{
    if (waitingTimer <= 0) {
        const Monster* monster = GetCharacter();
        waitingTimer = monster != nullptr ? monster->GetWaitingAnimDelay() : 0;
    }
    if (roamTimer > 0) {
        Idle();
        return true;
    }
    roamTimer = 1000;
    return StartRoaming();
}

bool ControllerMonsterStateWaitToAttack::StartRoaming()
{
    Monster* monster = GetCharacter();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(GetCurrentEnemy());
    if (monster == nullptr || enemy == nullptr)
        return false;
    // The centre is kept for later walks. An enemy 3 units away puts it about 3 units beyond the
    // enemy with a radius of 2; one 10 units away leaves it at the monster's position with a
    // radius of 5.
    if (roamCentre.GetRegion() == nullptr) {
        const WorldVec3 enemyAt = enemy->GetCoords().GetOrigin();
        float distance = (enemyAt - monster->GetPathPosition()).Length();
        if (distance < 4.0f) {
            // Beyond the enemy, on the side away from the monster.
            distance = 4.0f;
            roamCentre = enemyAt;
            roamCentre.Translate(enemyAt - monster->GetCoords().GetOrigin(), false);
        } else {
            roamCentre = monster->GetPathPosition();
        }
        roamRadius = distance * 0.5f;
    }
    // A random pick can fail, so it gets three tries before the caller is told that no walk began.
    for (int attempt = 0; attempt < 3; ++attempt) {
        WorldVec3 point;
        if (PickRandomPointInVicinity(point, *monster, roamCentre, roamRadius, roamRadius, 0.0f,
                                      GetController()->GetMaxYViewDistance())) {
            WalkTo(point, 0);
            return true;
        }
    }
    return false;
}

void ControllerMonsterStateWaitToAttack::EndOfPathReached()
{
    if (!EmoteOrRoam())
        EnterState("Idle");
}

void ControllerMonsterStateWaitToAttack::HandleEvent(const Name& event)
{
    if (!IsAnimationEnd(event) || waitingTimer <= 0)
        return;
    const Monster* monster = GetCharacter();
    if (monster != nullptr && monster->CanPlayAnimation(AnimationSet_TypeWaiting) && !StartRoaming())
        EnterState("Idle");
}

void ControllerMonsterStateWaitToAttack::RequestAttack(uint32_t requesterId, uint32_t targetId)
{
    // The target is compared here, not the requester as in Pursue.
    if (targetId != GetCurrentEnemy())
        DefaultRequestAttackResponse(requesterId, targetId);
}

} // namespace GAME
