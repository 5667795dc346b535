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
class EffectEntity;
class TrailEffect;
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
    // The item's resources, then the sounds and projectiles of the weapon
    // and its enchantment.
    bool PreLoad(int elapsedMs, bool force) override;

    virtual Weapon_Type GetWeaponType() const { return Weapon_TypePlain; }
    WeaponEnchantment_Kind GetEnchantmentKind() const { return enchantmentKind; }

    // Scaled with its wielder, then worn as equipment, then its trail.
    void AttachItem(Character& character, const char* attachPoint) override;
    // Its own scale again, no enchantment and no trail, then taken off.
    void DetachItem(Character& character) override;

    // The enchantment's sound, then the weapon's own.
    void PlaySwipeSound(const WorldVec3& position);
    void PlayHitSound(const WorldVec3& position);
    // The enchantment's projectile when it names one, else the weapon's own.
    const std::string& GetProjectileName() const;
    float GetProjectilePiercingChance() const { return projectilePiercingChance; }

    // The trail and the enchantment's active effect run while a skill
    // swings the weapon.
    virtual void EnableWeaponTrail();
    virtual void DisableWeaponTrail();
    bool IsWeaponTrailEnabled() const { return trailEnabled; }
    // The current trail goes; a trail of the record named (none for an
    // empty name) is attached at the weapon's origin.
    virtual void SwitchWeaponTrail(const char* name);
    const std::string& GetCurrentTrailName() const { return currentTrail; }
    TrailEffect* GetTrail() const;
    // The enchantment's effects while it lasts: shown, and shown in swings.
    EffectEntity* GetEnchantmentEffect() const;
    EffectEntity* GetEnchantmentActiveEffect() const;

    // Replaces any enchantment; an empty record only clears.
    virtual void SetWeaponEnchantment(Character& character, const std::string& record);
    // White again, its own trail again; the effects are left in the world
    // to fade when the character is in one, else destroyed.
    void ClearWeaponEnchantment(Character& character);
    const WeaponEnchantment* GetWeaponEnchantment() const { return enchantment.get(); }

protected:
    void SetEnchantmentKind(WeaponEnchantment_Kind kind) { enchantmentKind = kind; }
    const char* GetNameFormat(bool magical) const override
    {
        return magical ? "RandomMagicalWeaponFormat" : "CommonWeaponFormat";
    }
    // The damage and character bases, then the bonuses.
    void CreateUIAttributeText(std::vector<GameTextLine>& lines) const override;
    // The wielder's weapon scale times the weapon's own (see the .cpp).
    float GetWieldedScale(const Character& character) const;
    float GetOwnScale() const;

private:
    // A new effect of the record attached at the weapon's origin, by id.
    uint32_t AttachEffect(const std::string& record, bool emitting);
    void ReleaseEffect(uint32_t& id, Character& character);
    // Sound paks by object id, destroyed with the weapon.
    uint32_t hitSound = 0;
    uint32_t swipeSound = 0;
    // One made from "basicProjectileName" so that it can be preloaded.
    uint32_t projectileId = 0;
    std::string trailName;
    std::string currentTrail;
    std::string projectileName;
    float projectilePiercingChance = 0.0f;
    bool trailEnabled = false;
    WeaponEnchantment_Kind enchantmentKind = WeaponEnchantment_Melee;
    std::unique_ptr<WeaponEnchantment> enchantment;
    // Attached objects, by id: they may go with the world before we do.
    uint32_t trailId = 0;
    uint32_t effectId = 0;
    uint32_t activeEffectId = 0;
};

} // namespace GAME
