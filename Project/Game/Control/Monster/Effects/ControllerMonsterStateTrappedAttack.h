/*
 * Leaves the attack by one of two ways: the end of the animation leads back to the trap, the end
 * of the trap leads out of it.
 */
#pragma once

#include "Game/Control/Monster/Effects/ControllerMonsterStateTrapped.h"

namespace GAME {

// One attack from inside a trap, then trapped again.
class ControllerMonsterStateTrappedAttack : public MonsterState
{
public:
    explicit ControllerMonsterStateTrappedAttack(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override
    {
        if (IsAnimationEnd(event))
            SetState("Trapped", ControllerAIStateData());
    }
    void EndTrap() override
    {
        // The trap can end while this state is the current one, so the release is made here as
        // well.
        GetController()->RemoveTrap();
        SetState("Return", ControllerAIStateData());
    }
};

} // namespace GAME
