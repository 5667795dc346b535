#pragma once

#include "Game/Items/Player.h"
#include "Support/Game/CommandLog.h"

namespace GAME {

// A hero that keeps the configuration commands enqueued on it.
class CommandLogPlayer : public CommandLog<Player>
{
    GAME_DECLARE_CLASS(CommandLogPlayer)
};

} // namespace GAME
