/*
 * Remembers the mesh and texture names of a vestment and of clothing, and applies one of the two
 * sets to the character. Both setters store their names first and then call UpdateGarment, which
 * chooses afresh from the stored names, so clothing hidden by a vestment reappears when the
 * vestment is taken off.
 */
#include "Game/Items/GarmentManager.h"

#include "Game/Characters/Character.h"

namespace GAME {

void GarmentManager::SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                                 const std::string& bumpTexture)
{
    clothingMesh = mesh;
    clothingBaseTexture = baseTexture;
    clothingBumpTexture = bumpTexture;
    UpdateGarment(character);
}

void GarmentManager::SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                 const std::string& bumpTexture)
{
    vestmentMesh = mesh;
    vestmentBaseTexture = baseTexture;
    vestmentBumpTexture = bumpTexture;
    UpdateGarment(character);
}

void GarmentManager::UpdateGarment(Character& character)
{
    const std::string* names = nullptr;
    if (!vestmentMesh.empty())
        names = &vestmentMesh;
    const std::string* base = &vestmentBaseTexture;
    const std::string* bump = &vestmentBumpTexture;
    // Mesh and textures switch together, so a vestment is not given the clothing's textures.
    // Texture names without a mesh do not count as a garment.
    if (names == nullptr && !clothingMesh.empty())
    {
        names = &clothingMesh;
        base = &clothingBaseTexture;
        bump = &clothingBumpTexture;
    }
    if (names == nullptr)
    {
        character.RestoreMesh();
        character.SetBaseTexture(nullptr);
        character.SetBumpTexture(nullptr);
        return;
    }
    character.SetMesh(names->c_str());
    if (!base->empty())
        character.SetBaseTexture(base->c_str());
    if (!bump->empty())
        character.SetBumpTexture(bump->c_str());
}

std::size_t GarmentManager::CalculateAllocatedMemory() const
{
    // Counts the capacity of the strings, not their length.
    return vestmentMesh.capacity() + vestmentBaseTexture.capacity() + vestmentBumpTexture.capacity() +
           clothingMesh.capacity() + clothingBaseTexture.capacity() + clothingBumpTexture.capacity();
}

} // namespace GAME
