#include "Game/Control/ControllerBaseCharacter.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerBaseCharacter, Controller)

} // namespace GAME
