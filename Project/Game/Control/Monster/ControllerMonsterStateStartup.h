#pragma once

#include "Game/Control/Monster/MonsterState.h"

namespace GAME {

// The first state of a monster: its spawn animation once, then "Idle" and
// its initial skill.
class ControllerMonsterStateStartup : public MonsterState
{
public:
    explicit ControllerMonsterStateStartup(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;

private:
    void UseInitialSkillIfSet();

    bool spawnAnimationPlayed = false;
};

} // namespace GAME
