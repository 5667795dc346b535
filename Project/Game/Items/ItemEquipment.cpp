#include "Game/Items/ItemEquipment.h"

namespace GAME {

GAME_REGISTER_CLASS(ItemEquipment, Item)

} // namespace GAME
