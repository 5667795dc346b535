#include "Game/Creatures/FixedItemGravestone.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemGravestone, FixedItem)

} // namespace GAME
