#include "Engine/Render/GraphicsSceneRenderer.h"

namespace GAME {

void GraphicsSceneRenderer::CreateResources() {}

void GraphicsSceneRenderer::DestroyResources() {}

void GraphicsSceneRenderer::AddRenderable(GraphicsRenderable* renderable, Region* region)
{
    if (renderable != nullptr)
        renderables.push_back({renderable, region});
}

} // namespace GAME
