#pragma once

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// The mouse pointer, drawn by the render device as a hardware cursor. So far
// it only shows and hides the pointer.
class UICursorSet : public DisplayWidget
{
public:
    UICursorSet() = default;

    // Stores the flag and passes it to the render device, when there is one.
    void Show(bool show);
    bool IsShown() const { return shown; }

    void Render(GraphicsCanvas& canvas) override;

private:
    bool shown = true;
};

} // namespace GAME
