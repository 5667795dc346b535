/*
 * Plays one emote and ends the state with the animation, ignoring other events.
 */
#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// Temporary: the emote animation, then back to standing.
class ControllerMonsterStateEmote : public MonsterState
{
public:
    explicit ControllerMonsterStateEmote(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override { PlayAnimation(AnimationSet_TypeEmote, Name(), 1.0f, false, 0); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override
    {
        if (!IsAnimationEnd(event))
            return;
        // Idle comes before SetDone, so the monster is told to stand while this state is still the
        // one in charge.
        Idle();
        SetDone(true);
    }
};

} // namespace GAME
