#pragma once

#include <cstdint>

#include "Game/Items/ItemEquipment.h"

namespace GAME {

// The kinds of weapons, as each weapon class reports its own.
enum Weapon_Type : int32_t
{
    Weapon_TypeNone = 0,
    Weapon_TypePlain = 1,
    Weapon_TypeAxe = 2,
    Weapon_TypeSword = 3,
    Weapon_TypeMace = 4,
    Weapon_TypeSpear = 5,
    Weapon_TypeBow = 6,
    Weapon_TypeStaff = 7,
    Weapon_TypeMagical = 8,
    Weapon_TypeShield = 9,
    Weapon_TypeRangedOneHand = 10,
};

// A weapon; the item rules fill it.
class Weapon : public ItemEquipment
{
    GAME_DECLARE_CLASS(Weapon)

public:
    Weapon() = default;

    virtual Weapon_Type GetWeaponType() const { return Weapon_TypePlain; }
};

} // namespace GAME
