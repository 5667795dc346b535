#pragma once

#include "Engine/Display/InputDevice.h"

namespace GAME {

class GraphicsCanvas;

// The base of everything the engine's display updates, draws and feeds with
// input each frame: the engine's overlays and the program's root interface
// objects. A widget must be removed from the display before it is destroyed.
class DisplayWidget
{
public:
    virtual ~DisplayWidget() = default;

    // Once per frame, before rendering.
    virtual void Update() {}
    virtual void Render(GraphicsCanvas& canvas) = 0;
    // True consumes the event: later widgets do not see it.
    virtual bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) { return false; }
    virtual bool HandleMouseEvent(const InputDevice::MouseEvent& /*event*/) { return false; }
};

} // namespace GAME
