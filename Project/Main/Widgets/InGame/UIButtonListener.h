#pragma once

namespace GAME {

class UIButton;

// How buttons report to the windows that own them, through their groups.
class UIButtonListener
{
public:
    enum Event
    {
        EventPressed = 0,
        EventReleased = 1,
        // A full press and release on the same button.
        EventClicked = 2,
    };

    virtual ~UIButtonListener() = default;
    virtual void OnButtonEvent(int event, UIButton* button) = 0;
};

} // namespace GAME
