#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Items/Equipment/WeaponEnchantment.h"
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

class Character;
class WorldVec3;

// A wielded item: its sounds and projectile, which skills use, its trail and
// an optional enchantment.
class Weapon : public ItemEquipment
{
    GAME_DECLARE_CLASS(Weapon)

public:
    Weapon();
    ~Weapon() override;

    // "hitSound" and "swipeSound" (sound paks), "weaponTrail",
    // "basicProjectileName", "piercingProjectile".
    void Load(const LoadTable& table) override;

    virtual Weapon_Type GetWeaponType() const { return Weapon_TypePlain; }
    WeaponEnchantment_Kind GetEnchantmentKind() const { return enchantmentKind; }

    // The enchantment's sound, then the weapon's own.
    void PlaySwipeSound(const WorldVec3& position);
    void PlayHitSound(const WorldVec3& position);
    // The enchantment's projectile when it names one, else the weapon's own.
    const std::string& GetProjectileName() const;
    float GetProjectilePiercingChance() const { return projectilePiercingChance; }

    // The trail follows the weapon while a skill swings it.
    virtual void EnableWeaponTrail() { trailEnabled = true; }
    virtual void DisableWeaponTrail() { trailEnabled = false; }
    bool IsWeaponTrailEnabled() const { return trailEnabled; }
    // An empty name takes the trail off.
    virtual void SwitchWeaponTrail(const char* name);
    const std::string& GetCurrentTrailName() const { return currentTrail; }

    // Replaces any enchantment; an empty record only clears.
    virtual void SetWeaponEnchantment(Character& character, const std::string& record);
    void ClearWeaponEnchantment(Character& character);
    const WeaponEnchantment* GetWeaponEnchantment() const { return enchantment.get(); }

protected:
    void SetEnchantmentKind(WeaponEnchantment_Kind kind) { enchantmentKind = kind; }

private:
    // Sound paks by object id, destroyed with the weapon.
    uint32_t hitSound = 0;
    uint32_t swipeSound = 0;
    std::string trailName;
    std::string currentTrail;
    std::string projectileName;
    float projectilePiercingChance = 0.0f;
    bool trailEnabled = false;
    WeaponEnchantment_Kind enchantmentKind = WeaponEnchantment_Melee;
    std::unique_ptr<WeaponEnchantment> enchantment;
};

} // namespace GAME
