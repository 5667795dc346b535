#pragma once

#include "Game/Control/Monster/MonsterState.h"

namespace GAME {

// A monster at rest: it defends a living leader, else idles until its roam
// timer runs out and then wanders, patrols or roams. Every event gets the
// shared response.
class ControllerMonsterStateIdle : public MonsterState
{
public:
    explicit ControllerMonsterStateIdle(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override { StartedRoaming(ms); }
    bool ShouldFindEnemy() override { return true; }
    bool ShouldFindClosestEnemy() override { return true; }

    void EnemyFound(uint32_t enemyId) override { DefaultEnemyFoundResponse(enemyId); }
    void ClosestEnemyFound(uint32_t enemyId, float distance) override
    {
        DefaultClosestEnemyFoundResponse(enemyId, distance);
    }
    void Attacked(uint32_t attackerId) override { DefaultAttackedResponse(attackerId); }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override { DefaultAllyAttackedResponse(allyId, attackerId); }
    void LowHealth() override { DefaultLowHealthResponse(); }
    void AllyDied(uint32_t allyId) override { DefaultAllyDiedResponse(allyId); }
    void AllyNeedsHelp(uint32_t allyId, uint32_t enemyId) override { DefaultAllyNeedsHelpResponse(enemyId, allyId); }
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override
    {
        DefaultRequestAttackResponse(requesterId, targetId);
    }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override
    {
        DefaultRequestMoveResponse(requesterId, point);
    }
    bool RequestConversation(uint32_t otherId) override { return DefaultRequestConversationResponse(otherId); }
    void ProjectileNotification(uint32_t projectileId) override { DefaultProjectileNotificationResponse(projectileId); }
    void Confused(uint32_t ms) override { DefaultConfusedResponse(ms); }

protected:
    bool StartedRoaming(int ms);

private:
    int roamTimer = 0;
};

} // namespace GAME
