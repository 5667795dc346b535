#include "Main/Menus/MenuManager.h"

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
}

void MenuManager::Render(GraphicsCanvas& /*canvas*/)
{
}

} // namespace GAME
