#pragma once

#include "Game/Control/Monster/MonsterRespondingState.h"

namespace GAME {

// A fear that first freezes the monster, facing away from its enemy, for
// 4000 ms less 160 ms for each whole unit of distance past a multiple of
// 25; then it panics.
class ControllerMonsterStateParalyze : public MonsterState
{
public:
    explicit ControllerMonsterStateParalyze(ControllerMonster* controller) : MonsterState(controller) {}

    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int ms) override;

    int GetParalysisTime() const { return paralysisTimer; }

private:
    int paralysisTimer = 0;
};

} // namespace GAME
