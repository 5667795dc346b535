#pragma once

#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestMove.h"

namespace GAME {

// A quest's order to use a skill on its target (or on the monster itself);
// a skill that is not ready leaves the state waiting for another order. The
// end reports the animation done.
class ControllerMonsterStateQuestUseSkill : public ControllerMonsterStateQuestMove
{
public:
    explicit ControllerMonsterStateQuestUseSkill(ControllerMonster* controller)
        : ControllerMonsterStateQuestMove(controller)
    {
    }

    void OnBegin() override;
    void OnEnd() override { ReportAnimationDone(); }
    void HandleEvent(const Name& event) override
    {
        if (IsAnimationEnd(event))
            SetState("Idle", ControllerAIStateData());
    }
};

} // namespace GAME
