#include "Support/Game/CommandLogPlayer.h"

#include "Engine/World/ActorConfigCommand.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogPlayer, Player)

bool CommandLogPlayer::Enqueue(ActorConfigCommand* command)
{
    commands.emplace_back(command);
    return true;
}

} // namespace GAME
