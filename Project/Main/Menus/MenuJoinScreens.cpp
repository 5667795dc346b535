/*
 * Builds the LAN or internet game list for a menu state, in campaign or custom mode by the play
 * menu's choice, and hands it to the root as a child; a different state gives null and adds
 * nothing.
 */
#include "Main/Menus/MenuJoinPanel.h"
#include "Main/Menus/MenuLanBrowser.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuServerBrowser.h"

namespace GAME {

MenuJoinPanel* CreateJoinScreen(MenuWindow* root, MenuManager* manager, int state)
{
    const int mode = manager->GetPlayMenuChoices().campaign ? MenuJoinPanel::kModeCampaign : MenuJoinPanel::kModeCustom;
    MenuJoinPanel* screen = nullptr;
    if (state == MenuManager::kLanListState)
        screen = new MenuLanBrowser(root, manager, *manager, mode);
    else if (state == MenuManager::kServerBrowserState)
        screen = new MenuServerBrowser(root, manager, *manager, mode);
    if (screen != nullptr)
        root->AddChild(screen);
    return screen;
}

} // namespace GAME
