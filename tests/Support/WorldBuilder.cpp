/*
 * Puts together small worlds for tests and takes them apart again. A WorldBlock derives both its
 * ray box and its collision box from `half` and its origin in the region, but the ray box is
 * stored by UpdateBoundingBox while the collision box is computed at each call. WorldBuilder adds
 * regions, blocks and linked portals to the world it was given. The teardown functions then clear
 * physics, world and objects, in that order.
 */
#include "Support/WorldBuilder.h"

#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Triangle.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Support/WorldRegions.h"

namespace GAME {

// Registers the class under its name, which is how Block() has the object manager create one.
GAME_REGISTER_CLASS(WorldBlock, Entity)

void WorldBlock::UpdateBoundingBox()
{
    // Rays see a changed `half` only after this has run again.
    SetRegionBoundingBox(ABBox(GetCoords().GetRegionCoords().origin, half), false);
}

// A miss writes the distance alone; the point and surface keep what the caller had in them.
void WorldBlock::GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface /*skipped*/) const
{
    hit.distance = GetRegionBoundingBox(false).GetIntersection(ray);
    if (hit.IsHit()) {
        hit.point = ray.GetPoint(hit.distance);
        hit.surface = surface;
    }
}

bool WorldBlock::GetCollisionProxy(OBBox& box) const
{
    box = GetCollisionBox(0);
    return true;
}

// Takes the origin without the rotation, so a turned block still collides as an unturned box, just
// as rays see it.
OBBox WorldBlock::GetCollisionBox(int /*index*/) const
{
    return OBBox(half, Coords::FromOrigin(GetCoords().GetRegionCoords().origin));
}

const ABBox WorldBuilder::kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));

Region* WorldBuilder::Loaded(const std::string& name, const IntVec3& offset, const ABBox& box)
{
    return AddLoadedRegion(world, name, offset, box);
}

Region* WorldBuilder::Unloaded(const std::string& name, const IntVec3& offset, const ABBox& box)
{
    return world.GetRegion(world.AddRegion(name, offset, box, RegionId()));
}

WorldBlock* WorldBuilder::Block(Region* region, const Vec3& position, const Vec3& half)
{
    auto* block = DynamicCast<WorldBlock>(ObjectManager::Get()->CreateObjectFromClassName("WorldBlock"));
    if (block == nullptr)
        return nullptr;
    // Set before AddEntity, so that the block already has its size if it is asked for a box while
    // being added. The bounding box is refreshed afterwards, once the block has its position.
    block->half = half;
    if (!world.AddEntity(block, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    block->UpdateBoundingBox();
    return block;
}

WorldBuilder::Pair WorldBuilder::Link(Region* a, const Coords& aPlacement, Region* b, const Coords& bPlacement)
{
    // Two triangles sharing the diagonal from (-2, 0) to (2, 4) fill the opening.
    const std::vector<Triangle> doorway = {Triangle(Vec3(-2, 0, 0), Vec3(2, 0, 0), Vec3(2, 4, 0)),
                                           Triangle(Vec3(-2, 0, 0), Vec3(2, 4, 0), Vec3(-2, 4, 0))};
    Pair pair;
    // Both portals must exist before the linking below, since each stores the other's id.
    pair.front = a->CreatePortal();
    pair.back = b->CreatePortal();
    pair.front->SetTriangles(doorway);
    pair.back->SetTriangles(doorway);
    pair.front->SetCoords(aPlacement);
    pair.back->SetCoords(bPlacement);
    pair.front->SetConnectedRegionId(b->GetId());
    pair.front->SetConnectedPortalId(pair.back->GetId());
    pair.back->SetConnectedRegionId(a->GetId());
    pair.back->SetConnectedPortalId(pair.front->GetId());
    return pair;
}

void DestroyEveryObject(World* world)
{
    // Collected before the unload, and the loop still uses these pointers after it, so Unload must
    // not free the objects outright.
    std::vector<Object*> remaining;
    ObjectManager::Get()->GetObjectList(remaining);
    if (world != nullptr)
        world->Unload();
    for (Object* object : remaining)
        ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

void TearDownTestWorld(World& world, PhysicsEngine& physics, World* engineWorld)
{
    // Bodies leave while their entities still exist.
    physics.RemoveAllEntities();
    DestroyEveryObject(&world);
    // Comes last, so the engine's world ends up current whatever the unloading did.
    World::SetCurrent(engineWorld);
}

} // namespace GAME
