#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Items/ItemSoundPak.h"

namespace GAME {

class LoadTable;

// Which sounds an enchantment takes: a weapon passes its own kind.
enum WeaponEnchantment_Kind : int32_t
{
    WeaponEnchantment_None = 0,
    WeaponEnchantment_Melee = 1,
    WeaponEnchantment_Bow = 2,
    WeaponEnchantment_Staff = 3,
};

// A temporary enchantment on a weapon: trail, effects, tint, sounds and, for
// bows, a projectile. Kind 0 keeps only the record's name.
class WeaponEnchantment
{
public:
    WeaponEnchantment(WeaponEnchantment_Kind kind, const std::string& recordName);
    ~WeaponEnchantment();
    WeaponEnchantment(const WeaponEnchantment&) = delete;
    WeaponEnchantment& operator=(const WeaponEnchantment&) = delete;

    void Load(const LoadTable& table);

    const std::string& GetRecordName() const { return recordName; }
    WeaponEnchantment_Kind GetKind() const { return kind; }
    const std::string& GetTrailName() const { return trailName; }
    const std::string& GetEffectName() const { return effectName; }
    const std::string& GetActiveEffectName() const { return activeEffectName; }
    bool UsesTint() const { return useTint; }
    // Channels 0-255 in the record, 0-1 here; white by default.
    const Color& GetTint() const { return tint; }
    const std::string& GetProjectileName() const { return projectileName; }
    uint32_t GetSwipeSoundId() const { return swipeSound.GetObjectId(); }
    uint32_t GetHitSoundId() const { return hitSound.GetObjectId(); }

    // Its sounds and projectile.
    void PreLoad(int elapsedMs, bool force) const;
    void PlaySwipeSound(const WorldVec3& position) const { swipeSound.Play3D(position); }
    void PlayHitSound(const WorldVec3& position) const { hitSound.Play3D(position); }

private:
    WeaponEnchantment_Kind kind;
    std::string recordName;
    std::string trailName;
    std::string effectName;
    std::string activeEffectName;
    bool useTint = false;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    ItemSoundPak swipeSound;
    ItemSoundPak hitSound;
    std::string projectileName;
    // The created projectile, kept so that it is preloaded; destroyed with us.
    uint32_t projectileId = 0;
};

} // namespace GAME
