#pragma once

#include "Game/Items/Weapon.h"

namespace GAME {

// Bows, spears and throwing weapons: the ranged tab of a market and the
// hunting requirement reductions.
class WeaponHunting : public Weapon
{
    GAME_DECLARE_CLASS(WeaponHunting)

public:
    WeaponHunting();
    Item_Type GetItemType() const override { return Item_TypeWeapon; }
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(3); }
};

class WeaponHunting_Bow : public WeaponHunting
{
    GAME_DECLARE_CLASS(WeaponHunting_Bow)

public:
    WeaponHunting_Bow();
    uint32_t GetLeftHandType() const override { return 4; }
    Weapon_Type GetWeaponType() const override { return Weapon_TypeBow; }
};

// A hunting weapon for requirements and markets that sounds like a melee one
// when enchanted.
class WeaponHunting_Spear : public WeaponHunting
{
    GAME_DECLARE_CLASS(WeaponHunting_Spear)

public:
    WeaponHunting_Spear();
    uint32_t GetRightHandType() const override { return 8; }
    Weapon_Type GetWeaponType() const override { return Weapon_TypeSpear; }
};

class WeaponHunting_RangedOneHand : public WeaponHunting
{
    GAME_DECLARE_CLASS(WeaponHunting_RangedOneHand)

public:
    WeaponHunting_RangedOneHand();
    uint32_t GetRightHandType() const override { return 128; }
    uint32_t GetLeftHandType() const override { return 64; }
    Weapon_Type GetWeaponType() const override { return Weapon_TypeRangedOneHand; }
};

} // namespace GAME
