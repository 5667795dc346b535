/*
 * Registers the monster subclass, which adds no behaviour to its base.
 */
#include "Game/Control/Bosses/Graeae.h"

namespace GAME {

GAME_REGISTER_CLASS(Graeae, Monster)

} // namespace GAME
