#include "Engine/Render/DebugRenderManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/ABBox.h"

namespace GAME {

void DebugRenderManager::SetFont(const GraphicsFont* newFont)
{
    TraceEngineCall("DebugRenderManager::SetFont");
    font = newFont;
}

void DebugRenderManager::RenderBox(Region* region, const OBBox& box, const Color& color)
{
    boxes.push_back(QueuedBox{region, box, color});
}

void DebugRenderManager::RenderBox(Region* region, const ABBox& box, const Color& color)
{
    RenderBox(region, OBBox::FromABBox(box), color);
}

DebugRenderManager::~DebugRenderManager()
{
    TraceEngineCall("DebugRenderManager::~DebugRenderManager");
}

} // namespace GAME
