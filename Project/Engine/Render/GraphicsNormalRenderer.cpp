#include "Engine/Render/GraphicsNormalRenderer.h"

namespace GAME {

void GraphicsNormalRenderer::CreateRenderTargets(int /*directionalShadowSize*/, int /*pointShadowSize*/) {}

void GraphicsNormalRenderer::DestroyRenderTargets() {}

} // namespace GAME
