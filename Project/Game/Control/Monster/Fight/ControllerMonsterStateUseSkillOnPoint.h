#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Temporary: one skill on the point of interest, then done; done at once
// when the skill is not ready.
class ControllerMonsterStateUseSkillOnPoint : public MonsterState
{
public:
    explicit ControllerMonsterStateUseSkillOnPoint(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override
    {
        if (IsAnimationEnd(event))
            SetDone(true);
    }
};

} // namespace GAME
