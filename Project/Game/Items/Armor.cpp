#include "Game/Items/Armor.h"

namespace GAME {

GAME_REGISTER_CLASS(Armor, ItemEquipment)

void Armor::Load(const LoadTable& table)
{
    ItemEquipment::Load(table);
    impactSound.Load(table, "armorImpactSound");
}

} // namespace GAME
