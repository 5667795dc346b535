#pragma once

#include "Engine/World/WorldVec3.h"
#include "Game/Items/ItemSoundPak.h"
#include "Game/Items/Weapon.h"

namespace GAME {

// A weapon worn as armour in the off hand.
class WeaponArmor : public Weapon
{
    GAME_DECLARE_CLASS(WeaponArmor)

public:
    WeaponArmor() = default;
    Item_Type GetItemType() const override { return Item_TypeShield; }
    // Lines particular to the kind, before its statistics; none here.
    virtual void GetUIArmorSpecificText(std::vector<GameTextLine>& lines) const;

protected:
    // The kind's own lines, damage and defense bases, then the bonuses.
    void CreateUIAttributeText(std::vector<GameTextLine>& lines) const override;
};

// A shield: its block values come from its record ("defensiveBlockChance",
// "defensiveBlock", "blockAbsorption", "blockRecoveryTime" in seconds) with
// the block sound ("blockSound"); its affixes may raise chance and block.
class WeaponArmor_Shield : public WeaponArmor
{
    GAME_DECLARE_CLASS(WeaponArmor_Shield)

public:
    WeaponArmor_Shield();

    void Load(const LoadTable& table) override;
    // The affixes' block modifiers, after cost and requirements so that
    // they change neither.
    void InitializeEquipmentSpecial(const LoadTable* prefix, const LoadTable* suffix) override;
    Weapon_Type GetWeaponType() const override { return Weapon_TypeShield; }
    uint32_t GetLeftHandType() const override { return 32; }
    Market_TypeEnum GetItemMarketType() const override { return static_cast<Market_TypeEnum>(1); }
    // Block chance and block defense on one base-statistics line.
    void GetUIArmorSpecificText(std::vector<GameTextLine>& lines) const override;

    float GetShieldBlockChance() const { return blockChance; }
    float GetShieldDefense() const { return blockDefense; }
    float GetShieldAbsorption() const { return blockAbsorption; }
    // Milliseconds, truncated toward zero.
    int GetShieldRecoveryTime() const;
    void PlayBlockSound(const WorldVec3& position) const { blockSound.Play3D(position); }

private:
    float blockChance = 0.0f;
    float blockDefense = 0.0f;
    float blockAbsorption = 0.0f;
    float blockRecoveryTime = 0.0f;
    ItemSoundPak blockSound;
};

} // namespace GAME
