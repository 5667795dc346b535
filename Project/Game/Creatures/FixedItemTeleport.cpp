#include "Game/Creatures/FixedItemTeleport.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemTeleport, Actor)

} // namespace GAME
