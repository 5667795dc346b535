#include "Game/Control/ControllerCharacter.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCharacter, ControllerBaseCharacter)

} // namespace GAME
