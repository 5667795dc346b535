#include "Game/Control/ControllerPlayer.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerPlayer, ControllerCombat)

} // namespace GAME
