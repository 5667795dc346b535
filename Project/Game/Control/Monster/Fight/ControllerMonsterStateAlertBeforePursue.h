#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Temporary: the alert animation, turning towards the enemy, before the
// pursuit begins.
class ControllerMonsterStateAlertBeforePursue : public MonsterState
{
public:
    explicit ControllerMonsterStateAlertBeforePursue(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { PlayAnimation(AnimationSet_TypeAlert, Name(), 1.0f, false, 0); }
    void OnEnd() override {}
    void OnUpdate(int ms) override;
    void HandleEvent(const Name& event) override
    {
        if (IsAnimationEnd(event))
            SetDone(true);
    }
};

} // namespace GAME
