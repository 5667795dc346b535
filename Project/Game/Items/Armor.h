#pragma once

#include <array>
#include <string>

#include "Engine/World/WorldVec3.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemSoundPak.h"

namespace GAME {

class Character;

// A mesh with its base and bump textures; empty names for none.
struct ArmorMeshTriple
{
    std::string mesh;
    std::string baseTexture;
    std::string bumpTexture;
};

// Worn armour: it changes the wearer's look per body type and makes the
// block and impact sounds.
class Armor : public ItemEquipment
{
    GAME_DECLARE_CLASS(Armor)

public:
    Armor();

    void Load(const LoadTable& table) override;
    // The item's resources, then the block and impact sounds.
    bool PreLoad(int elapsedMs, bool force) override;

    // The look of the wearer's body type first, then worn as equipment.
    void AttachItem(Character& character, const char* attachPoint) override;
    // The item's own look again, then taken off.
    void DetachItem(Character& character) override;

    // The triple of the character's body type (1 to 6); empty names for any
    // other, which shows the item's own mesh.
    virtual void SetArmorGender(Character& character);
    virtual void ResetArmorGender(Character& character);
    const ArmorMeshTriple& GetMeshForBodyType(int bodyType) const;
    // An empty mesh gives the item its own mesh back with no textures.
    void ChangeArmorMesh(const std::string& mesh, const std::string& baseTexture, const std::string& bumpTexture);
    const ArmorMeshTriple& GetCurrentMesh() const { return currentMesh; }

    void PlayBlockSound(const WorldVec3& position) const { blockSound.Play3D(position); }
    // Nothing when the armour has no impact sound.
    void PlayImpactSound(const WorldVec3& position) const { impactSound.Play3D(position); }

protected:
    const char* GetNameFormat(bool magical) const override
    {
        return magical ? "RandomMagicalArmorFormat" : "CommonArmorFormat";
    }
    // The defense base, then the bonuses.
    void CreateUIAttributeText(std::vector<GameTextLine>& lines) const override;

private:
    ItemSoundPak blockSound;
    ItemSoundPak impactSound;
    // Body types 1 to 6 at 0 to 5.
    std::array<ArmorMeshTriple, 6> bodyMeshes;
    ArmorMeshTriple currentMesh;
};

} // namespace GAME
