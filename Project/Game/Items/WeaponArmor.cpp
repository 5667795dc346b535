#include "Game/Items/WeaponArmor.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/AttributeMath.h"

namespace GAME {

GAME_REGISTER_CLASS(WeaponArmor, Weapon)
GAME_REGISTER_CLASS(WeaponArmor_Shield, WeaponArmor)

void WeaponArmor_Shield::Load(const LoadTable& table)
{
    WeaponArmor::Load(table);
    blockSound.Load(table, "blockSound");
    blockChance = table.GetFloat("defensiveBlockChance", 0.0f);
    blockDefense = table.GetFloat("defensiveBlock", 0.0f);
    blockAbsorption = table.GetFloat("blockAbsorption", 0.0f);
    blockRecoveryTime = table.GetFloat("blockRecoveryTime", 0.0f);
}

int WeaponArmor_Shield::GetShieldRecoveryTime() const
{
    return TruncateToInt(blockRecoveryTime * 1000.0f);
}

} // namespace GAME
