/*
 * Queues new pets by object id until Update gives them their first update, so a pet popped before
 * then is left out.
 */
#include "Game/Skills/SkillManagerLite.h"

#include <algorithm>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

void InitializeWaitingPets(std::vector<uint32_t>& ids)
{
    // Taken out first: a pet's first update may queue further pets.
    std::vector<uint32_t> waiting;
    // Ids pushed while the loop runs land in the emptied list and wait for the next call, so the
    // loop's iterators stay valid.
    waiting.swap(ids);
    ObjectManager* objects = ObjectManager::Get();
    for (const uint32_t id : waiting) {
        Character* pet = objects != nullptr ? objects->GetObject<Character>(id) : nullptr;
        if (pet == nullptr)
            continue;
        pet->SetSuppressEvents(true);
        pet->InitialUpdate();
    }
}

void SkillManagerLite::Update(int /*milliseconds*/)
{
    TraceEngineCall("SkillManagerLite::Update");
    InitializeWaitingPets(petsToInitialize);
}

void SkillManagerLite::PushPetInitialize(Character* pet)
{
    if (pet != nullptr)
        petsToInitialize.push_back(pet->GetObjectId());
}

// Removes one entry only, so a pet pushed twice needs two pops; an id that is not queued changes
// nothing.
void SkillManagerLite::PopPetInitialize(Character* pet)
{
    if (pet == nullptr)
        return;
    const auto found = std::find(petsToInitialize.begin(), petsToInitialize.end(), pet->GetObjectId());
    if (found != petsToInitialize.end())
        petsToInitialize.erase(found);
}

} // namespace GAME
