#include "Engine/Render/GraphicsSceneRenderer.h"

namespace GAME {

void GraphicsSceneRenderer::CreateResources() {}

void GraphicsSceneRenderer::DestroyResources() {}

void GraphicsSceneRenderer::AddMeshInstance(const GraphicsMeshInstance* instance, Region* region)
{
    if (instance != nullptr)
        meshInstances.push_back({instance, region});
}

} // namespace GAME
