#include "Game/Creatures/FixedItemTeleport.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemTeleport, FixedItem)

} // namespace GAME
