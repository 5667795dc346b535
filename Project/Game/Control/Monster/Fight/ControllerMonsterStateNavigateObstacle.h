#pragma once

#include "Game/Control/Monster/Fight/ControllerMonsterStatePursue.h"

namespace GAME {

// Something blocks the line to the enemy: run to the enemy itself, or to
// one of its sides, until the line is clear again.
class ControllerMonsterStateNavigateObstacle : public ControllerMonsterStatePursue
{
public:
    explicit ControllerMonsterStateNavigateObstacle(ControllerMonster* controller)
        : ControllerMonsterStatePursue(controller)
    {
    }

    void OnBegin() override;
    void OnUpdate(int ms) override;
};

} // namespace GAME
