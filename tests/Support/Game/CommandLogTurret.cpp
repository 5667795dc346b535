/*
 * Registers the turret that stores enqueued commands instead of running them.
 */
#include "Support/Game/CommandLogTurret.h"

namespace GAME {

GAME_REGISTER_CLASS(CommandLogTurret, Turret)

} // namespace GAME
