#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Trapped: it keeps looking for enemies and attacks one that a skill
// reaches from where it stands; the release command and a return when the
// trap ends.
class ControllerMonsterStateTrapped : public MonsterState
{
public:
    explicit ControllerMonsterStateTrapped(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { GetController()->TakeTrap(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    bool ShouldFindEnemy() override { return true; }
    void EnemyFound(uint32_t enemyId) override
    {
        if (const uint32_t skill = GetController()->ChooseBestSkill(enemyId, true); skill != 0)
            SetState("TrappedAttack", ControllerAIStateData(enemyId, 0, skill, WorldVec3()));
    }
    void EndTrap() override
    {
        GetController()->RemoveTrap();
        SetState("Return", ControllerAIStateData());
    }
};

} // namespace GAME
