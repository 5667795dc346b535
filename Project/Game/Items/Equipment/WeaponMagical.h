/*
 * Describes staffs to the equipment code through the item, market, hand and weapon types they
 * answer with.
 */
#pragma once

#include "Game/Items/Weapon.h"

namespace GAME {

class WeaponMagical : public Weapon
{
    GAME_DECLARE_CLASS(WeaponMagical)

public:
    WeaponMagical() = default;
    Item_Type GetItemType() const override { return Item_TypeWeapon; }
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(3); }
};

class WeaponMagical_Staff : public WeaponMagical
{
    GAME_DECLARE_CLASS(WeaponMagical_Staff)

public:
    WeaponMagical_Staff();
    // WeaponSet::IsTwoHanded counts 16 as two-handed, so a staff fills both hands.
    uint32_t GetLeftHandType() const override { return 16; }
    Weapon_Type GetWeaponType() const override { return Weapon_TypeStaff; }
};

} // namespace GAME
