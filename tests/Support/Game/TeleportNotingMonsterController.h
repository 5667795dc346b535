#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// A monster controller that counts the teleports it is told of.
class TeleportNotingMonsterController : public ControllerMonster
{
    GAME_DECLARE_CLASS(TeleportNotingMonsterController)

public:
    void Teleported() override { ++teleported; }

    int teleported = 0;
};

} // namespace GAME
