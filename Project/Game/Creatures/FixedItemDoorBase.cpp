#include "Game/Creatures/FixedItemDoorBase.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemDoorBase, FixedItem)

} // namespace GAME
