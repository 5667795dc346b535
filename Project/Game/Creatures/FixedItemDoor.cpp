#include "Game/Creatures/FixedItemDoor.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemDoor, FixedItemDoorBase)

} // namespace GAME
