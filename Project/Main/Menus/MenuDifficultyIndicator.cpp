/*
 * Returns true for mouse events inside its rectangle, changing no state.
 */
#include "Main/Menus/MenuDifficultyIndicator.h"

namespace GAME {

bool MenuDifficultyIndicator::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    return GetPosition().Contains(Vec2(event.x, event.y));
}

} // namespace GAME
