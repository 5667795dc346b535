#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Asleep: a sleep action; each update it loses the share (fall-off rate x
// seconds) of the anger it holds for every player; a return when it wakes.
class ControllerMonsterStateSleep : public MonsterState
{
public:
    explicit ControllerMonsterStateSleep(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { TakeSleep(); }
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void EndSleep() override { SetState("Return", ControllerAIStateData()); }
};

} // namespace GAME
