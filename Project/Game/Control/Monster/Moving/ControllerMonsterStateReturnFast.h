#pragma once

#include "Game/Control/Monster/Moving/ControllerMonsterStateReturn.h"

namespace GAME {

// "Return" as the common set registers it: the monster runs home.
class ControllerMonsterStateReturnFast : public ControllerMonsterStateReturn
{
public:
    explicit ControllerMonsterStateReturnFast(ControllerMonster* controller) : ControllerMonsterStateReturn(controller)
    {
    }

    bool ShouldWalk() override { return false; }
};

} // namespace GAME
