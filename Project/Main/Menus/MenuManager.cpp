#include "Main/Menus/MenuManager.h"

#include <vector>

#include "Engine/Core/Utility.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivatedSpell.h"
#include "Main/App/Game.h"

namespace GAME {

namespace {

// Until the skills window lets the player put a skill on a mouse button, a hero made on the
// first run has its first learnt spell cast at foes on the right button. The bar is saved with
// the hero, so later starts keep it.
void PutFirstFoeSpellOnTheRightButton(Player& hero)
{
    for (uint32_t id : hero.GetSkillManager().GetSkillIds()) {
        // The spell kinds share their class record with every activated skill: the language's
        // own cast tells them from the weapon attacks.
        const auto* spell = dynamic_cast<const SkillActivatedSpell*>(ObjectManager::Get()->GetObject(id));
        if (spell == nullptr || spell->GetCurrentLevel() == 0 || spell->GetTargetType() != SkillTargetTypeFoe)
            continue;
        HotSlotOptionSkill option(id);
        option.SetPlayer(&hero);
        hero.GetPlayerHotSlotCtrl().SetSecondarySlot(&option);
        return;
    }
}

} // namespace

void MenuManager::GoToMainMenu()
{
    state = kMainMenuState;
    pendingState = -1;
}

void MenuManager::Update()
{
    if (pendingState >= 0) {
        state = pendingState;
        pendingState = -1;
    }
    if (autoStart && !startTried && noVideoPlaying && gGame != nullptr) {
        startTried = true;
        startedGame = StartFirstCharacter();
    }
}

bool MenuManager::StartFirstCharacter()
{
    std::vector<SaveEntry> entries;
    gGame->ListCharacters(entries);
    const bool firstRun = entries.empty();
    if (firstRun) {
        // A first run: the campaign's warrior.
        if (!gGame->CreateCharacterFromMenu(Utf8ToUtf16(kDemoCharacterName), 0, true, 0, GameDifficultyNormal))
            return false;
        gGame->ListCharacters(entries);
        if (entries.empty())
            return false;
    }
    const SaveEntry& entry = entries.front();
    gGame->SetAsNetworkStub();
    if (gGameEngine != nullptr)
        gGameEngine->SetGameDifficulty(entry.difficulty);
    if (!gGame->StartGame(entry, true))
        return false;
    gGame->RemoveMenuWidget();
    gGame->EnterPlayingMode(true);
    if (Player* hero = gGame->GetPlayer(); firstRun && hero != nullptr)
        PutFirstFoeSpellOnTheRightButton(*hero);
    return true;
}

void MenuManager::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME
