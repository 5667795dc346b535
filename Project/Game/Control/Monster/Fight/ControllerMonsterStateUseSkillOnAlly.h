#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Temporary: one skill on an ally (or the monster itself), then done; done
// at once when the skill is not ready or the ally is gone.
class ControllerMonsterStateUseSkillOnAlly : public MonsterState
{
public:
    explicit ControllerMonsterStateUseSkillOnAlly(ControllerMonster* controller) : MonsterState(controller) {}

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
