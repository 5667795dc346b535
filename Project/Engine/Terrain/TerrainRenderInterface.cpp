#include "Engine/Terrain/TerrainRenderInterface.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Terrain/TerrainRT.h"

namespace GAME {

void TerrainRenderInterfaceBase::Update(const IntVec3& offset, const Frustum& view, std::vector<TerrainObject*> objects)
{
    worldOffset = offset;
    frustum = view;
    visibleObjects = std::move(objects);
}

bool TerrainRenderInterfaceBase::LowQuality() const
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr && graphics->UseLowQualityTerrain();
}

ABBox TerrainRenderInterfaceBase::GetRenderPassBoundingBox() const
{
    return terrain != nullptr ? terrain->GetBoundingBox() : ABBox();
}

TerrainRenderInterfaceRT::TerrainRenderInterfaceRT(TerrainRT* owner) : TerrainRenderInterfaceBase(owner) {}

} // namespace GAME
