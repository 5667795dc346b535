/*
 * Keeps a character's pets as pairs of pet id and skill id, in the order they were added, and lets
 * them go singly, by skill or all at once. The release methods that change the list take the
 * entries out first and only then call ReleasePet, which works on the pet alone. Pets are held by
 * id and looked up when needed, so a pet that no longer exists is skipped.
 */
#include "Game/Creatures/PetPen.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

int PetPen::GetNumPetsFromSkill(uint32_t skillId) const
{
    return static_cast<int>(std::count_if(pets.begin(), pets.end(), [skillId](const Pet& pet) {
        return pet.skillId == skillId;
    }));
}

uint32_t PetPen::GetPetOwner(uint32_t petId) const
{
    const auto it = std::find_if(pets.begin(), pets.end(), [petId](const Pet& pet) { return pet.id == petId; });
    return it == pets.end() ? 0 : it->skillId;
}

void PetPen::RemovePet(uint32_t petId)
{
    const auto it = std::find_if(pets.begin(), pets.end(), [petId](const Pet& pet) { return pet.id == petId; });
    if (it != pets.end())
        pets.erase(it);
}

void PetPen::Update()
{
    // A pet whose lookup fails keeps its entry and still counts; only one that is found and is
    // dead is dropped.
    std::erase_if(pets, [](const Pet& pet) {
        const Character* character = FindObject<Character>(pet.id);
        return character != nullptr && !character->IsAlive();
    });
}

void PetPen::ReleasePet(uint32_t petId, PetPen_ReleaseType type)
{
    Character* pet = FindObject<Character>(petId);
    if (pet == nullptr)
        return;
    if (type == PetPen_ReleaseTypeUnJoinRevert || type == PetPen_ReleaseTypeUnJoin) {
        const bool revert = type == PetPen_ReleaseTypeUnJoinRevert;
        pet->UnJoinLeader(revert);
        // A client's pet is the server's to free as well.
        if (gEngine != nullptr && gEngine->IsNetworkEnabled() && gGameEngine != nullptr &&
            !gGameEngine->IsServerOrSingle())
            gGameEngine->UnJoinLeader_Net(petId, revert);
        // Leaving here keeps a pet that has left its leader from also being killed by its
        // controller below.
        return;
    }
    if (ControllerCombat* controller = FindObject<ControllerCombat>(pet->GetControllerId()); controller != nullptr)
        controller->KillMe();
}

void PetPen::ReleaseAllPets(PetPen_ReleaseType type)
{
    // Taken out first: a release may come back to this pen.
    std::vector<Pet> released;
    released.swap(pets);
    for (const Pet& pet : released)
        ReleasePet(pet.id, type);
}

void PetPen::ReleaseOldestPetFromSkill(uint32_t skillId, PetPen_ReleaseType type)
{
    // AddPet appends, so the first match is the oldest: with pets 7, 8 and 9 from skills 1, 2 and
    // 1, skill 1 gives up pet 7.
    const auto oldest =
        std::find_if(pets.begin(), pets.end(), [skillId](const Pet& pet) { return pet.skillId == skillId; });
    if (oldest == pets.end())
        return;
    // The id is copied because erasing the entry makes the iterator invalid.
    const uint32_t petId = oldest->id;
    pets.erase(oldest);
    ReleasePet(petId, type);
}

void PetPen::ReleasePetsFromSkill(uint32_t skillId, PetPen_ReleaseType type)
{
    // The ids are gathered while the entries go, so no release runs while the list is still being
    // rearranged.
    std::vector<uint32_t> released;
    std::erase_if(pets, [&](const Pet& pet) {
        if (pet.skillId != skillId)
            return false;
        released.push_back(pet.id);
        return true;
    });
    for (const uint32_t id : released)
        ReleasePet(id, type);
}

} // namespace GAME
