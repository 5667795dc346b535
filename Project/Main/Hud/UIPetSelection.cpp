/*
 * Keeps the ids of the pets picked for the next order and turns the pick into commands. Ids are
 * stored, not pointers, so code that needs a monster looks it up again and passes over ids that no
 * longer resolve. New ids enter the list only in Toggle; picking by id, by panel index or all at
 * once ends there too, so its owner check covers them. Toggle and Clear also keep the banners in
 * step with the list.
 */
#include "Main/Hud/UIPetSelection.h"

#include <algorithm>
#include <string>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIHudStatusManager.h"

namespace GAME {

namespace {

Monster* PetSelectionMonster(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Monster>(id) : nullptr;
}

void PetSelectionPlay(SoundPak* sound, const Monster& monster)
{
    if (sound != nullptr)
        sound->Play3D(monster.GetCoords().GetOrigin(), false, true);
}

} // namespace

bool UIPetSelection::Contains(uint32_t id) const
{
    return std::find(selection.begin(), selection.end(), id) != selection.end();
}

void UIPetSelection::Toggle(Monster* monster)
{
    if (monster == nullptr)
        return;
    const uint32_t id = monster->GetObjectId();
    // Dropping comes before the owner check, so a picked pet whose leader has changed since can
    // still be put down. Picking needs a nonzero owner that is also the monster's leader.
    if (const auto found = std::find(selection.begin(), selection.end(), id); found != selection.end()) {
        selection.erase(found);
        HideBanner(*monster);
        return;
    }
    if (owner == 0 || monster->GetLeader() != owner)
        return;
    PetSelectionPlay(monster->GetPetAcknowledgeSound(), *monster);
    selection.push_back(id);
    ShowBanner(*monster);
}

void UIPetSelection::ToggleById(uint32_t id)
{
    Toggle(PetSelectionMonster(id));
}

void UIPetSelection::ShowBanner(Monster& monster)
{
    const std::string banner = gGameEngine != nullptr ? gGameEngine->GetDatabase().GetValue(kBannerKey, "") : "";
    // An empty name only takes the old banner down.
    monster.SetControlBanner(banner);
}

void UIPetSelection::HideBanner(Monster& monster)
{
    monster.RemoveControlBanner();
}

void UIPetSelection::Clear()
{
    // The banners come down before the list is emptied, since the ids are the only way back to the
    // monsters.
    for (uint32_t id : selection)
        if (Monster* monster = PetSelectionMonster(id))
            HideBanner(*monster);
    selection.clear();
}

bool UIPetSelection::CommandSelected(uint32_t target, const WorldVec3& point)
{
    bool commanded = false;
    // A copy: an order may run at once and change what the game holds.
    const std::vector<uint32_t> pets = selection;
    for (uint32_t id : pets) {
        Monster* monster = PetSelectionMonster(id);
        if (monster == nullptr)
            continue;
        PetSelectionPlay(monster->GetPetAttackSound(), *monster);
        if (target != 0)
            monster->Enqueue(new RequestAllyAttackConfigCmd(id, owner, target));
        else
            monster->Enqueue(new RequestAllyMoveConfigCmd(id, owner, point));
        commanded = true;
    }
    return commanded;
}

void UIPetSelection::Prune()
{
    std::erase_if(selection, [](uint32_t id) {
        const Monster* monster = PetSelectionMonster(id);
        return monster == nullptr || !monster->IsAlive();
    });
}

void UIPetSelection::SelectByIndex(int index)
{
    if (statusManager == nullptr || index < 0)
        return;
    std::vector<uint32_t> pets;
    statusManager->GetPetIds(pets);
    if (static_cast<size_t>(index) < pets.size())
        Toggle(PetSelectionMonster(pets[static_cast<size_t>(index)]));
}

void UIPetSelection::SelectAll()
{
    // SelectByIndex toggles, so a pet still in the list would be dropped instead of picked;
    // clearing first prevents that. With two pets, indexes 0 and 1 pick them and 2 to 4 change
    // nothing.
    Clear();
    for (int index = 0; index < kSelectAllCount; ++index)
        SelectByIndex(index);
}

} // namespace GAME
