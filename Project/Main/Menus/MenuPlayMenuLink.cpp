#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuPlayMenu.h"

namespace GAME {

MenuPlayMenu* CreatePlayMenu(MenuWindow* root, MenuManager* manager, int mode)
{
    return new MenuPlayMenu(root, manager, *manager, mode);
}

} // namespace GAME
