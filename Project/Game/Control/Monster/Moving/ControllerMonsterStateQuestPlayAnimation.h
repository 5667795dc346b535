#pragma once

#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestMove.h"

namespace GAME {

// A quest's order to play an animation; a looping one ends only when
// another state is set. The end reports the animation done.
class ControllerMonsterStateQuestPlayAnimation : public ControllerMonsterStateQuestMove
{
public:
    explicit ControllerMonsterStateQuestPlayAnimation(ControllerMonster* controller)
        : ControllerMonsterStateQuestMove(controller)
    {
    }

    void OnBegin() override
    {
        ControllerMonster* controller = GetController();
        PlayAnimation(controller->GetQuestAnimationType(), Name(), 1.0f, controller->GetQuestAnimationLooping(), 0);
    }
    void OnEnd() override { ReportAnimationDone(); }
    void HandleEvent(const Name& event) override
    {
        if (IsAnimationEnd(event) && !GetController()->GetQuestAnimationLooping())
            SetState("Idle", ControllerAIStateData());
    }
};

} // namespace GAME
