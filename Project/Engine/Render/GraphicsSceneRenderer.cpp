#include "Engine/Render/GraphicsSceneRenderer.h"

namespace GAME {

void GraphicsSceneRenderer::CreateResources() {}

void GraphicsSceneRenderer::DestroyResources() {}

} // namespace GAME
