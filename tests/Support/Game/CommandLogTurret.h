#pragma once

#include "Game/Creatures/Monster.h"
#include "Support/Game/CommandLog.h"

namespace GAME {

// A turret that keeps the configuration commands enqueued on it.
class CommandLogTurret : public CommandLog<Turret>
{
    GAME_DECLARE_CLASS(CommandLogTurret)
};

} // namespace GAME
