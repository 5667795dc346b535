#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuPlayMenu.h"

namespace GAME {

MenuPlayMenu* CreatePlayMenu(MenuWindow* root, MenuManager* manager, int mode)
{
    // The screen is the root's child, as every screen is: it goes with the screens.
    auto* menu = new MenuPlayMenu(root, manager, *manager, mode);
    root->AddChild(menu);
    return menu;
}

} // namespace GAME
