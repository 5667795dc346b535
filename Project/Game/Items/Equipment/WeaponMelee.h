/*
 * Answers the type queries for swords, axes and maces: the shared class gives the item, market and
 * hand types, and the derived classes add the weapon type.
 */
#pragma once

#include "Game/Items/Weapon.h"

namespace GAME {

// One-handed close-combat weapons, wielded right and usable left.
class WeaponMelee : public Weapon
{
    GAME_DECLARE_CLASS(WeaponMelee)

public:
    WeaponMelee();
    Item_Type GetItemType() const override { return Item_TypeWeapon; }
    uint32_t GetRightHandType() const override { return 2; }
    // Bit 1 is not part of WeaponSet::kSingleWeaponMask (190), so a set takes a melee weapon in
    // the left hand only while dual weapons are allowed.
    uint32_t GetLeftHandType() const override { return 1; }
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(2); }
};

class WeaponMelee_Sword : public WeaponMelee
{
    GAME_DECLARE_CLASS(WeaponMelee_Sword)

public:
    WeaponMelee_Sword();
    Weapon_Type GetWeaponType() const override { return Weapon_TypeSword; }
};

class WeaponMelee_Axe : public WeaponMelee
{
    GAME_DECLARE_CLASS(WeaponMelee_Axe)

public:
    WeaponMelee_Axe();
    Weapon_Type GetWeaponType() const override { return Weapon_TypeAxe; }
};

class WeaponMelee_Mace : public WeaponMelee
{
    GAME_DECLARE_CLASS(WeaponMelee_Mace)

public:
    WeaponMelee_Mace();
    Weapon_Type GetWeaponType() const override { return Weapon_TypeMace; }
};

} // namespace GAME
