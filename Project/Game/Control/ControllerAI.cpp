#include "Game/Control/ControllerAI.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerAI, ControllerCombat)

} // namespace GAME
