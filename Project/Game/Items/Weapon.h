#pragma once

#include <cstdint>
#include <string>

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

class CombatAttributeAccumulator;
class WorldVec3;

// A weapon: its sounds and projectile, which skills use; the item rules fill
// the rest.
class Weapon : public ItemEquipment
{
    GAME_DECLARE_CLASS(Weapon)

public:
    Weapon() = default;
    ~Weapon() override;

    // "hitSound" and "swipeSound" (sound paks), "basicProjectileName",
    // "piercingProjectile".
    void Load(const LoadTable& table) override;

    virtual Weapon_Type GetWeaponType() const { return Weapon_TypePlain; }

    void PlaySwipeSound(const WorldVec3& position);
    void PlayHitSound(const WorldVec3& position);
    // The record of the projectile the weapon shoots; empty for none.
    const std::string& GetProjectileName() const { return projectileName; }
    float GetProjectilePiercingChance() const { return projectilePiercingChance; }
    // The trail follows the weapon while a skill swings it.
    void EnableWeaponTrail() { trailEnabled = true; }
    void DisableWeaponTrail() { trailEnabled = false; }
    bool IsWeaponTrailEnabled() const { return trailEnabled; }
    // The weapon's damage for a hit; none until the item attributes come.
    virtual void GetOffensiveDamageAttributes(CombatAttributeAccumulator& /*accumulator*/) const {}

private:
    // Sound paks by object id, destroyed with the weapon.
    uint32_t hitSound = 0;
    uint32_t swipeSound = 0;
    std::string projectileName;
    float projectilePiercingChance = 0.0f;
    bool trailEnabled = false;
};

} // namespace GAME
