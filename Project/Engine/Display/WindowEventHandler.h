#pragma once

namespace GAME {

// What the program does when its window changes state; the window calls it
// from its message pump.
class WindowEventHandler
{
public:
    virtual ~WindowEventHandler() = default;

    // Alt+Enter.
    virtual void ToggleFullscreen() = 0;
    // The window was minimised.
    virtual void HandleDeactivate() = 0;
    // The window was restored, moved, sized or maximised.
    virtual void HandleActivate() = 0;
};

} // namespace GAME
