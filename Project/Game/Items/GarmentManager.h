#pragma once

#include <cstddef>
#include <string>

namespace GAME {

class Character;

// Dresses a character's own mesh: a worn vestment or clothing replaces the
// character's mesh and textures instead of hanging on a bone.
class GarmentManager
{
public:
    GarmentManager() = default;
    virtual ~GarmentManager() = default;

    // Empty names take the garment off.
    virtual void SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
    virtual void SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
    // The vestment wins over clothing; with neither the character's own mesh
    // comes back.
    virtual void UpdateGarment(Character& character);

    const std::string& GetVestmentMesh() const { return vestmentMesh; }
    const std::string& GetClothingMesh() const { return clothingMesh; }
    std::size_t CalculateAllocatedMemory() const;

private:
    std::string vestmentMesh;
    std::string vestmentBaseTexture;
    std::string vestmentBumpTexture;
    std::string clothingMesh;
    std::string clothingBaseTexture;
    std::string clothingBumpTexture;
};

} // namespace GAME
