#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Steps out of the way of a projectile to the point the shared response
// chose; a new enemy does not interrupt the step.
class ControllerMonsterStateDodgeAttack : public MonsterState
{
public:
    explicit ControllerMonsterStateDodgeAttack(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override { SetState("Return", ControllerAIStateData()); }
    bool ShouldFindEnemy() override { return true; }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override
    {
        DefaultRequestMoveResponse(requesterId, point);
    }
    void Confused(uint32_t ms) override { DefaultConfusedResponse(ms); }
};

} // namespace GAME
