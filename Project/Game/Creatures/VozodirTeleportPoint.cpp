#include "Game/Creatures/VozodirTeleportPoint.h"

namespace GAME {

GAME_REGISTER_CLASS(VozodirTeleportPoint, Actor)

} // namespace GAME
