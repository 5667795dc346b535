#pragma once

#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

// A check box that only shows: it takes the clicks on itself and does
// nothing with them, so its state is the screen's to set.
class MenuDifficultyIndicator : public MenuToggleButton
{
public:
    using MenuToggleButton::MenuToggleButton;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
};

} // namespace GAME
