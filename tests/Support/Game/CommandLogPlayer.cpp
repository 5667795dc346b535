/*
 * Registers the hero that stores enqueued commands instead of running them.
 */
#include "Support/Game/CommandLogPlayer.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogPlayer, Player)

} // namespace GAME
