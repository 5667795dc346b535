/*
 * Registers the teleport-counting controller as a kind of ControllerMonster.
 */
#include "Support/Game/TeleportNotingMonsterController.h"

namespace GAME {

GAME_REGISTER_CLASS(TeleportNotingMonsterController, ControllerMonster)

} // namespace GAME
