#include "Support/Game/CommandLogCharacter.h"

#include "Engine/World/ActorConfigCommand.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogCharacter, Character)

std::string CommandLogCharacter::RecordClass()
{
    return "CommandLogCharacter";
}

bool CommandLogCharacter::Enqueue(ActorConfigCommand* command)
{
    if (command != nullptr)
        commands.emplace_back(command);
    return true;
}

} // namespace GAME
