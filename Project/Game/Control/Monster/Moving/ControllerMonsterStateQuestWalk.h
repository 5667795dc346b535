#pragma once

#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestMove.h"

namespace GAME {

// A quest's order to walk to the move point.
class ControllerMonsterStateQuestWalk : public ControllerMonsterStateQuestMove
{
public:
    explicit ControllerMonsterStateQuestWalk(ControllerMonster* controller) : ControllerMonsterStateQuestMove(controller)
    {
    }

    void OnBegin() override { BeginMove(true); }
};

} // namespace GAME
