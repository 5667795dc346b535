/*
 * Registers the base controller class with Object as its parent.
 */
#include "Game/Control/Controller.h"

namespace GAME {

GAME_REGISTER_CLASS(Controller, Object)

} // namespace GAME
