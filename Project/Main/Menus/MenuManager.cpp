#include "Main/Menus/MenuManager.h"

#include <vector>

#include "Engine/Core/Utility.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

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
    if (entries.empty()) {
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
    return true;
}

void MenuManager::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME
