#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// A quest's order to run to the move point. Every event gets the shared
// response only while the quest allows interruptions; the end of the state,
// whatever follows, reports the move done to the quest system.
class ControllerMonsterStateQuestMove : public MonsterState
{
public:
    explicit ControllerMonsterStateQuestMove(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { BeginMove(false); }
    void OnEnd() override;
    void OnUpdate(int) override {}
    void EndOfPathReached() override;
    bool RespondsToFear() override { return false; }
    bool ShouldFindEnemy() override { return Interruptible(); }
    bool ShouldFindClosestEnemy() override { return Interruptible(); }

    void EnemyFound(uint32_t enemyId) override
    {
        if (Interruptible())
            DefaultEnemyFoundResponse(enemyId);
    }
    void ClosestEnemyFound(uint32_t enemyId, float distance) override
    {
        if (Interruptible())
            DefaultClosestEnemyFoundResponse(enemyId, distance);
    }
    void Attacked(uint32_t attackerId) override
    {
        if (Interruptible())
            DefaultAttackedResponse(attackerId);
    }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override
    {
        if (Interruptible())
            DefaultAllyAttackedResponse(allyId, attackerId);
    }
    void LowHealth() override
    {
        if (Interruptible())
            DefaultLowHealthResponse();
    }
    void AllyDied(uint32_t allyId) override
    {
        if (Interruptible())
            DefaultAllyDiedResponse(allyId);
    }
    void AllyNeedsHelp(uint32_t allyId, uint32_t enemyId) override
    {
        if (Interruptible())
            DefaultAllyNeedsHelpResponse(enemyId, allyId);
    }
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override
    {
        if (Interruptible())
            DefaultRequestAttackResponse(requesterId, targetId);
    }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override
    {
        if (Interruptible())
            DefaultRequestMoveResponse(requesterId, point);
    }
    void ProjectileNotification(uint32_t projectileId) override
    {
        if (Interruptible())
            DefaultProjectileNotificationResponse(projectileId);
    }
    void Confused(uint32_t ms) override
    {
        if (Interruptible())
            DefaultConfusedResponse(ms);
    }

protected:
    bool Interruptible() const { return GetController()->GetAllowQuestInterruptions(); }
    // Runs or walks to the closest free spot of the move point; an
    // unreachable one is taken at once.
    void BeginMove(bool walk);
    // Queues the animation-completed report with the quest-animation tag.
    void ReportAnimationDone();
};

} // namespace GAME
