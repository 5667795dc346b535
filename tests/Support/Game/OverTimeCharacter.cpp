/*
 * Registers the recording character; RecordClass must match the registered class name.
 */
#include "Support/Game/OverTimeCharacter.h"

namespace GAME {

GAME_REGISTER_CLASS(OverTimeCharacter, CombatCharacter)

std::string OverTimeCharacter::RecordClass()
{
    return "OverTimeCharacter";
}

} // namespace GAME
