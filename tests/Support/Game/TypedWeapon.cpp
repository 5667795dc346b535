/*
 * Reads the weapon's kind after the base class has loaded, passing Weapon_TypePlain as the default
 * for the field.
 */
#include "Support/Game/TypedWeapon.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(TypedWeapon, Weapon)

std::string TypedWeapon::RecordClass()
{
    return "TypedWeapon";
}

void TypedWeapon::Load(const LoadTable& table)
{
    Weapon::Load(table);
    type = static_cast<Weapon_Type>(table.GetInt("testWeaponType", Weapon_TypePlain));
}

} // namespace GAME
