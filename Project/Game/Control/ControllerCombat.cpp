#include "Game/Control/ControllerCombat.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCombat, ControllerCharacter)

} // namespace GAME
