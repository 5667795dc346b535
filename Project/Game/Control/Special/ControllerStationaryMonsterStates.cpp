/*
 * Attacks only from where the monster stands, and sends it to "Idle" when it can't attack or its
 * paralysis runs out.
 */
#include "Game/Control/Special/ControllerStationaryMonsterStates.h"

namespace GAME {

void ControllerStationaryMonsterStatePursue::OnBegin()
{
    const uint32_t enemyId = GetCurrentEnemy();
    const uint32_t skillId = GetCurrentSkillID();
    const Character* enemy = ValidateObjectId(enemyId, "Pursue");
    Entity* blocker = nullptr;
    if (enemy != nullptr && enemy->IsAlive() && CloseEnoughToUseSkill(enemyId, skillId) &&
        IsPathClear(enemyId, blocker)) {
        SetState("Attack", ControllerAIStateData(enemyId, 0, skillId, WorldVec3()));
        return;
    }
    SetState("Idle", ControllerAIStateData());
}

void ControllerStationaryMonsterStateParalyze::OnUpdate(int ms)
{
    // Expiry is caught before the base update runs: with 100 ms left, a step of 100 gives 0 and
    // goes idle, while a step of 40 leaves 60 to the base.
    if (GetParalysisTime() - ms <= 0) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    ControllerMonsterStateParalyze::OnUpdate(ms);
}

} // namespace GAME
