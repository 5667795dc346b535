#include "Engine/Render/DebugRenderManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void DebugRenderManager::SetFont(const GraphicsFont* newFont)
{
    TraceEngineCall("DebugRenderManager::SetFont");
    font = newFont;
}

DebugRenderManager::~DebugRenderManager()
{
    TraceEngineCall("DebugRenderManager::~DebugRenderManager");
}

} // namespace GAME
