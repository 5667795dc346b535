#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

// A character's spawned pets, each with the skill that spawned it.
class PetPen
{
public:
    PetPen() = default;
    virtual ~PetPen() = default;

    void AddPet(uint32_t petId, uint32_t skillId) { pets.push_back({petId, skillId}); }
    int GetNumPets() const { return static_cast<int>(pets.size()); }
    bool HasPet(uint32_t petId) const
    {
        for (const Pet& pet : pets)
            if (pet.id == petId)
                return true;
        return false;
    }
    // Drops the pets that exist and are no longer alive.
    void Update();
    void ReleaseAllPets() { pets.clear(); }

    std::size_t CalculateAllocatedMemory() const { return pets.capacity() * sizeof(Pet); }

private:
    struct Pet
    {
        uint32_t id;
        uint32_t skillId;
    };
    std::vector<Pet> pets;
};

} // namespace GAME
