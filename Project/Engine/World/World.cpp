#include "Engine/World/World.h"

#include "Engine/Levels/Level.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/World/Entity.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Net/NetworkControllerBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

World* gCurrentWorld = nullptr;

} // namespace

World::World() = default;

World::~World()
{
    ReleaseEntities();
    if (gCurrentWorld == this)
        gCurrentWorld = nullptr;
}

World* World::GetCurrent()
{
    return gCurrentWorld;
}

void World::SetCurrent(World* world)
{
    gCurrentWorld = world;
}

Region* World::GetRegion(int index) const
{
    if (static_cast<unsigned>(index) >= regions.size())
        return nullptr;
    return regions[static_cast<unsigned>(index)].get();
}

int World::GetRegionIndex(const Region* region) const
{
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].get() == region)
            return static_cast<int>(i);
    }
    return -1;
}

int World::GetRegionIndex(const RegionId& id) const
{
    const auto found = regionIds.find(id);
    return found != regionIds.end() ? found->second : -1;
}

Region* World::GetRegionById(const RegionId& id) const
{
    return GetRegion(GetRegionIndex(id));
}

int World::AddRegion(const std::string& name, const IntVec3& offset, const ABBox& box, const RegionId& id)
{
    const int index = GetNumRegions();
    auto region = std::make_unique<Region>(this, index, name, box, offset, id, 0u, 0u);
    regionIds[region->GetId()] = index;
    regions.push_back(std::move(region));
    return index;
}

Region* World::GetRegionContainingPoint(Region* source, const Vec3& point) const
{
    if (source == nullptr)
        return nullptr;
    const WorldVec3 position(source, point);
    for (const auto& region : regions) {
        if (region && region->GetBoundingBox().Contains(region->GetRelativePosition(position)))
            return region.get();
    }
    return nullptr;
}

bool World::AddEntity(Entity* entity, const WorldCoords& coords, bool quiet)
{
    Region* region = coords.GetRegion();
    if (entity == nullptr || region == nullptr || entity->GetRegion() != nullptr)
        return false;
    entity->SetCoords(coords);
    region->AddEntityToList(entity);
    if (!quiet && entity->IsInWorld() && gEngine != nullptr)
    {
        if (NetworkControllerBase* controller = gEngine->GetNetworkController())
            controller->OnEntityAddedToWorld(entity, true);
    }
    return true;
}

void World::SetCoords(Entity* entity, const WorldCoords& coords)
{
    Region* newRegion = coords.GetRegion();
    if (entity == nullptr || newRegion == nullptr || entity->GetRegion() == nullptr)
        return;
    // The lists follow the entity's stored placement: an attached entity's
    // region is its parent's, and it is listed nowhere until placed itself.
    Region* listedIn = entity->coords.GetRegion();
    if (listedIn != newRegion && listedIn != nullptr)
        listedIn->RemoveEntityFromList(entity);
    entity->SetCoords(coords);
    newRegion->AddEntityToList(entity);
}

void World::ReleaseEntities()
{
    for (const auto& region : regions)
    {
        if (!region)
            continue;
        const std::vector<Entity*> placed = region->GetEntityList();
        for (Entity* entity : placed)
        {
            entity->SetCoords(WorldCoords());
            region->RemoveEntityFromList(entity);
        }
    }
}

void World::PostLoadPass()
{
    TraceEngineCall("World::PostLoadPass");
}

void World::Update(const std::vector<WorldFrustum>&)
{
    TraceEngineCall("World::Update");
}

void World::UpdateRegionUsage()
{
    TraceEngineCall("World::UpdateRegionUsage");
}

void World::Unload()
{
    TraceEngineCall("World::Unload");
    ReleaseEntities();
    regionIds.clear();
    regions.clear();
}

void World::PreDeviceReset()
{
    TraceEngineCall("World::PreDeviceReset");
}

void World::PostDeviceReset()
{
    TraceEngineCall("World::PostDeviceReset");
}

void World::GetEntitiesInFrustum(std::vector<Entity*>&, const WorldFrustum&, bool, EntityListType, bool,
                                 bool) const
{
}

void World::ShiftFrustum(const Frustum& in, const Vec3& shift, Frustum& out)
{
    out = in;
    for (unsigned i = 0; i < out.GetNumPlanes(); ++i) {
        Plane& plane = out.GetPlane(i);
        plane.distance -= plane.normal.Dot(shift);
    }
}

int World::FindCollisions(Entity* /*entity*/, CollisionContact* /*contacts*/, int /*maximum*/,
                          const WorldVec3& /*reference*/, EntityListType /*listType*/, PhysicsSurface /*skipped*/)
{
    return 0;
}

int World::FindCollisions(Entity* /*entity*/, const OBBox& /*box*/, CollisionContact* /*contacts*/, int /*maximum*/,
                          const WorldVec3& /*reference*/, EntityListType /*listType*/, PhysicsSurface /*skipped*/)
{
    return 0;
}

void World::FindCollisions(Entity* /*entity*/, std::vector<CollisionBox>& /*boxes*/, const WorldVec3& /*reference*/,
                           EntityListType /*listType*/, PhysicsSurface /*skipped*/)
{
}

void World::CreatePointDisturbance(const WorldVec3& /*position*/, float /*radius*/, float /*strength*/,
                                   SplashType /*splash*/)
{
}

void World::UpdateRegionBoundingBox(Level* level)
{
    if (level != nullptr && level->GetRegion() != nullptr)
        level->GetRegion()->SetBoundingBox(level->GetBoundingBox());
}

void World::GetRegionsInBox(std::vector<Region*>& out, const ABBox& box, Region* region) const
{
    if (region == nullptr)
        return;
    for (const auto& candidate : regions)
    {
        const ABBox moved(box.centre + region->GetOffsetRelativeTo(*candidate), box.halfExtents);
        if (candidate->GetBoundingBox().Intersects(moved))
            out.push_back(candidate.get());
    }
}

void World::GetEntitiesInBox(std::vector<Entity*>& /*out*/, const ABBox& /*box*/, Region* /*region*/,
                             bool /*alternate*/, bool /*regionFlag*/, EntityListType /*listType*/) const
{
}

} // namespace GAME
