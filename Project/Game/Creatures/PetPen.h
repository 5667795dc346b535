#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

// How a released pet goes: 1 and 2 leave their leader (1 also takes back
// their own team), any other value is killed by its controller.
enum PetPen_ReleaseType : int32_t
{
    PetPen_ReleaseTypeKill = 0,
    PetPen_ReleaseTypeUnJoinRevert = 1,
    PetPen_ReleaseTypeUnJoin = 2,
};

// A character's spawned pets, each with the skill that spawned it, oldest
// first.
class PetPen
{
public:
    PetPen() = default;
    virtual ~PetPen() = default;

    void AddPet(uint32_t petId, uint32_t skillId) { pets.push_back({petId, skillId}); }
    int GetNumPets() const { return static_cast<int>(pets.size()); }
    int GetNumPetsFromSkill(uint32_t skillId) const;
    // The skill that spawned the pet; 0 when the pet is not in this pen.
    uint32_t GetPetOwner(uint32_t petId) const;
    // The pet leaves the pen untouched.
    void RemovePet(uint32_t petId);
    bool HasPet(uint32_t petId) const
    {
        for (const Pet& pet : pets)
            if (pet.id == petId)
                return true;
        return false;
    }
    // Drops the pets that exist and are no longer alive.
    void Update();
    // Each pet leaves the pen and is released as the type says.
    void ReleaseAllPets(PetPen_ReleaseType type);
    void ReleaseOldestPetFromSkill(uint32_t skillId, PetPen_ReleaseType type);
    void ReleasePetsFromSkill(uint32_t skillId, PetPen_ReleaseType type);
    // Acts on the pet only: its entry stays.
    static void ReleasePet(uint32_t petId, PetPen_ReleaseType type);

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
