#include "Game/Items/Weapon.h"

namespace GAME {

GAME_REGISTER_CLASS(Weapon, ItemEquipment)

} // namespace GAME
