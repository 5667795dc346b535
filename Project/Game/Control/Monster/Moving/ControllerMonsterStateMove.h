#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Carries out its leader's move order to the controller's move point; new
// enemies are looked for but ignored until the move ends.
class ControllerMonsterStateMove : public MonsterState
{
public:
    explicit ControllerMonsterStateMove(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override { SetState("Idle", ControllerAIStateData()); }
    bool ShouldFindEnemy() override { return true; }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override
    {
        DefaultRequestMoveResponse(requesterId, point);
    }
    void Confused(uint32_t ms) override { DefaultConfusedResponse(ms); }
};

} // namespace GAME
