#include "Engine/Render/GraphicsShadowMapRenderer.h"

namespace GAME {

void GraphicsShadowMapRenderer::CreateResources() {}

void GraphicsShadowMapRenderer::DestroyResources() {}

} // namespace GAME
