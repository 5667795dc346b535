#include "Engine/Scene/GraphicsCanvas.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

void GraphicsCanvas::BeginFrame()
{
    TraceEngineCall("GraphicsCanvas::BeginFrame");
    inFrame = true;
}

void GraphicsCanvas::EndFrame()
{
    TraceEngineCall("GraphicsCanvas::EndFrame");
    if (inFrame)
        ++frameCount;
    inFrame = false;
}

} // namespace GAME
