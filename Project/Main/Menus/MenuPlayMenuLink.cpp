#include "Main/Menus/MenuManager.h"

namespace GAME {

// No play menu yet: states 2 and 6 show no screen.
MenuPlayMenu* CreatePlayMenu(MenuWindow* /*root*/, MenuManager* /*manager*/, int /*mode*/)
{
    return nullptr;
}

} // namespace GAME
