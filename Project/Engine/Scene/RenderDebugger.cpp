#include "Engine/Scene/RenderDebugger.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

RenderDebugger::RenderDebugger()
{
    TraceEngineCall("RenderDebugger::RenderDebugger");
}

RenderDebugger::~RenderDebugger()
{
    TraceEngineCall("RenderDebugger::~RenderDebugger");
}

void RenderDebugger::Render(GraphicsCanvas& /*canvas*/)
{
    TraceEngineCall("RenderDebugger::Render");
}

} // namespace GAME
