#include "Main/Menus/MenuManager.h"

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
    // Characters and the loading screen arrive with the menus.
    return false;
}

void MenuManager::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME
