/*
 * Registers DynamicBarrier on top of AmbientCharacter, with no code of its own.
 */
#include "Game/Creatures/DynamicBarrier.h"

namespace GAME {

GAME_REGISTER_CLASS(DynamicBarrier, AmbientCharacter)

} // namespace GAME
