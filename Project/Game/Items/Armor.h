#pragma once

#include "Engine/World/WorldVec3.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemSoundPak.h"

namespace GAME {

// Worn armour, with the sound it makes when struck ("armorImpactSound").
class Armor : public ItemEquipment
{
    GAME_DECLARE_CLASS(Armor)

public:
    Armor() = default;

    void Load(const LoadTable& table) override;
    // Nothing when the armour has no impact sound.
    void PlayImpactSound(const WorldVec3& position) const { impactSound.Play3D(position); }

private:
    ItemSoundPak impactSound;
};

} // namespace GAME
