#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Held in place: an immobilize action; the release command and a return
// when it ends.
class ControllerMonsterStateImmobile : public MonsterState
{
public:
    explicit ControllerMonsterStateImmobile(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { GetController()->Immobilize(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndImmobilize() override
    {
        GetController()->RemoveImmobilize();
        SetState("Return", ControllerAIStateData());
    }
};

} // namespace GAME
