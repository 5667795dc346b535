#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Runs 24 units straight away from a living foe once, then stays, answering
// only confusion (and the control effects, quest orders and death of its
// base) until another state is set.
class ControllerMonsterStatePanic : public MonsterState
{
public:
    explicit ControllerMonsterStatePanic(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override
    {
        if (!RunAway())
            SetState("Idle", ControllerAIStateData());
    }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void Confused(uint32_t ms) override { DefaultConfusedResponse(ms); }

protected:
    bool RunAway();
};

} // namespace GAME
