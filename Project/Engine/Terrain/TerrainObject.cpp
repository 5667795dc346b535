/*
 * Supplies the neutral defaults a terrain object keeps for whatever it does not override, along
 * with two pieces of state: the pre-load level, set by PreLoad and cleared by Unload, and the
 * frame stamp, set at construction and renewed by Touch.
 */
#include "Engine/Terrain/TerrainObject.h"

#include "Engine/Framework/Engine.h"

namespace GAME {

GAME_REGISTER_ROOT_CLASS(TerrainObject)

uint32_t GetTerrainFrameCount()
{
    return gEngine != nullptr ? gEngine->GetFrameCount() : 0;
}

// Stamped with the current frame, so a new object does not look unused since frame 0.
TerrainObject::TerrainObject() : lastFrameUsed(GetTerrainFrameCount()) {}

void TerrainObject::GetIntersection(const Ray& /*ray*/, Intersection& hit, PhysicsSurface /*surface*/) const
{
    hit.distance = kNoHitDistance;
}

void TerrainObject::AddToScene(GraphicsSceneRenderer& /*renderer*/, TerrainBase* /*terrain*/) {}
void TerrainObject::Update(TerrainBase* /*terrain*/, int /*elapsedMs*/) {}

void TerrainObject::Unload()
{
    preLoaded = 0;
}

void TerrainObject::PreLoad(int /*value*/, bool inFirst)
{
    // Level 2 satisfies IsPreLoaded for either argument, level 1 only for false. The latest call
    // decides the level.
    preLoaded = inFirst ? 2 : 1;
}

void TerrainObject::FindCollisions(const TerrainBase* /*terrain*/, std::vector<CollisionBox>& /*boxes*/,
                                   PhysicsSurface /*surface*/) const
{
}

int TerrainObject::FindCollisions(const TerrainBase* /*terrain*/, const OBBox& /*box*/, CollisionContact* /*contacts*/,
                                  int /*maximum*/, PhysicsSurface /*surface*/) const
{
    return 0;
}

void TerrainObject::HeightsChanged() {}
void TerrainObject::UpdateLayers() {}
void TerrainObject::DisplaceGrass(float /*x*/, float /*z*/, float /*radius*/, float /*strength*/) {}
void TerrainObject::CreateGrassWind(const PhysicsGrassWind& /*wind*/) {}
void TerrainObject::RemoveGrassWind() {}
void TerrainObject::PreDeviceReset() {}
void TerrainObject::PostDeviceReset() {}

void TerrainObject::Touch()
{
    lastFrameUsed = GetTerrainFrameCount();
}

} // namespace GAME
