#pragma once

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// The engine's overlay of render statistics and device debugging toggles.
// Hidden until shown; there are no statistics to draw yet.
class RenderDebugger : public DisplayWidget
{
public:
    RenderDebugger();
    ~RenderDebugger() override;

    void Render(GraphicsCanvas& canvas) override;

    void Show(bool show) { shown = show; }
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};

} // namespace GAME
