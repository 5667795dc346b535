/*
 * Keeps one status panel for each local pet and each other party member, and stacks them in a
 * single column. Update is the centre: it compares the panels with the ids from the game engine,
 * drops stale ones, creates missing ones through MakePanel, then positions and updates them all.
 * Rendering, mouse handling and menu closing work on the two lists Update left behind.
 * LoadFromRecord supplies the start position and spacing that Update reads.
 */
#include "Main/Hud/UIHudStatusManager.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

UIHudStatusManager::UIHudStatusManager() = default;

UIHudStatusManager::~UIHudStatusManager() = default;

void UIHudStatusManager::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    firstX = static_cast<float>(table.GetInt("initialPanelPositionX", 0));
    firstY = static_cast<float>(table.GetInt("initialPanelPositionY", 0));
    distance = static_cast<float>(table.GetInt("panelDistance", 0));
    // Scaling happens at load, with the screen size of that moment. The distance uses the height
    // factor because panels stack downwards.
    if (IsUIDownsized()) {
        firstX *= static_cast<float>(GetScreenWidth()) * kPerDesignWidth;
        firstY *= static_cast<float>(GetScreenHeight()) * kPerDesignHeight;
        distance *= static_cast<float>(GetScreenHeight()) * kPerDesignHeight;
    }
}

// The list owns the new panel; the returned pointer is valid only until that panel is erased.
// inGameUI and hud are passed as they stand at this call.
UIHudStatusPanel* UIHudStatusManager::MakePanel(uint32_t subject, bool pet)
{
    auto panel = std::make_unique<UIHudStatusPanel>();
    panel->SetManager(this);
    panel->SetInGameUI(inGameUI);
    panel->SetSubject(subject);
    panel->SetHud(hud);
    panel->SetIsPet(pet);
    auto& list = pet ? petPanels : partyPanels;
    list.push_back(std::move(panel));
    return list.back().get();
}

void UIHudStatusManager::Update(int elapsed)
{
    GameEngine* rules = gGameEngine;
    if (rules == nullptr)
        return;
    const std::vector<uint32_t>& pets = rules->GetLocalPetList();
    if (pets.empty()) {
        petPanels.clear();
    } else {
        // Panels of pets that remain are kept rather than rebuilt, so the objects and their state
        // survive from one update to the next.
        std::erase_if(petPanels, [rules](const std::unique_ptr<UIHudStatusPanel>& panel) {
            return !rules->IsLocalPet(panel->GetSubject());
        });
        for (uint32_t pet : pets)
            if (!HasPetPanel(pet))
                MakePanel(pet, true);
    }
    const uint32_t self = rules->GetPlayerId();
    std::vector<uint32_t> members;
    if (const PartyManager* parties = rules->GetPartyManager(); parties != nullptr && self != 0) {
        parties->GetPartyMembers(self, members);
        // The player's own id is taken out so that no panel is made for it; if nobody else is
        // left, the party panels are cleared.
        std::erase(members, self);
    }
    if (members.empty()) {
        partyPanels.clear();
    } else {
        // A non-empty member list means the party manager was found above, so it is used without a
        // second null check.
        const PartyManager* parties = rules->GetPartyManager();
        std::erase_if(partyPanels, [parties, self](const std::unique_ptr<UIHudStatusPanel>& panel) {
            return !parties->AreInPartyTogether(self, panel->GetSubject());
        });
        for (uint32_t member : members)
            if (!HasPartyPanel(member))
                MakePanel(member, false);
    }
    // Every panel keeps its slot whether its kind is shown or not.
    int slot = 0;
    // Pets come first: with firstY 100, distance 50 and two pets, the pets sit at 100 and 150 and
    // the first party member at 200.
    for (auto* list : {&petPanels, &partyPanels})
        for (std::unique_ptr<UIHudStatusPanel>& panel : *list) {
            panel->SetPosition(firstX, firstY + static_cast<float>(slot++) * distance);
            panel->Update(elapsed);
        }
}

void UIHudStatusManager::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (partyPanelsShown)
        for (std::unique_ptr<UIHudStatusPanel>& panel : partyPanels)
            panel->Render(canvas, offset, alpha);
    if (petPanelsShown)
        for (std::unique_ptr<UIHudStatusPanel>& panel : petPanels)
            panel->Render(canvas, offset, alpha);
    // Menus over every panel.
    if (partyPanelsShown)
        for (std::unique_ptr<UIHudStatusPanel>& panel : partyPanels)
            panel->RenderMenu(canvas, offset, alpha);
    if (petPanelsShown)
        for (std::unique_ptr<UIHudStatusPanel>& panel : petPanels)
            panel->RenderMenu(canvas, offset, alpha);
}

bool UIHudStatusManager::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Party panels are asked first, and the first panel to take the event ends the search.
    for (auto* list : {&partyPanels, &petPanels})
        for (std::unique_ptr<UIHudStatusPanel>& panel : *list)
            if (panel->HandleMouseEvent(event, offset, taker))
                return true;
    return false;
}

// Reports the ids in panel order as of the last Update, replacing what out held.
void UIHudStatusManager::GetPetIds(std::vector<uint32_t>& out) const
{
    out.clear();
    for (const std::unique_ptr<UIHudStatusPanel>& panel : petPanels)
        out.push_back(panel->GetSubject());
}

bool UIHudStatusManager::HasPetPanel(uint32_t id) const
{
    return std::any_of(petPanels.begin(), petPanels.end(),
                       [id](const std::unique_ptr<UIHudStatusPanel>& panel) { return panel->GetSubject() == id; });
}

bool UIHudStatusManager::HasPartyPanel(uint32_t id) const
{
    return std::any_of(partyPanels.begin(), partyPanels.end(),
                       [id](const std::unique_ptr<UIHudStatusPanel>& panel) { return panel->GetSubject() == id; });
}

void UIHudStatusManager::CloseAllMenus()
{
    for (auto* list : {&petPanels, &partyPanels})
        for (std::unique_ptr<UIHudStatusPanel>& panel : *list)
            panel->CloseMenu();
}

} // namespace GAME
