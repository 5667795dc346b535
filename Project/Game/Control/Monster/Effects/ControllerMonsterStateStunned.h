#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Stunned: a stun action; a return when it ends.
class ControllerMonsterStateStunned : public MonsterState
{
public:
    explicit ControllerMonsterStateStunned(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { TakeStun(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndStun() override { SetState("Return", ControllerAIStateData()); }
};

} // namespace GAME
