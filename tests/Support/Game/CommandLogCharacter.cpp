/*
 * Registers the command-keeping character; calling RecordClass also links that registration in.
 */
#include "Support/Game/CommandLogCharacter.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogCharacter, Character)

std::string CommandLogCharacter::RecordClass()
{
    return "CommandLogCharacter";
}

} // namespace GAME
