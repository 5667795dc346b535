/*
 * Answers ray, distance and height questions across the world's regions. Every region has its own
 * frame, so a query restates the ray or point in a region's frame, uses the region's bounding box
 * to skip costly work, asks the level for the detail and ties any resulting position to its
 * region. The distance and direction queries also consider a path through one portal, and floor
 * lookup is built from two ray casts. Nothing here changes the world; results go back by return
 * value or through the caller's output arguments.
 */
#include <cmath>
#include <limits>
#include <set>

#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

// Half the span around a point in which a floor may lie above it and still be found by the
// downward cast in GetNearestFloorHeight.
constexpr float kFloorReach = 2.5f;
// Returned when there is no region to ask; a region that is asked but has no ground gives minus
// infinity instead.
constexpr float kNoTerrainHeight = -9999999.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The ray in `region`'s frame (region frames differ by translation only).
Ray RayIn(const Region& region, const WorldRay& ray)
{
    // Only the origin needs converting. With the direction untouched, distances measured in
    // different regions can be compared directly.
    return Ray(region.GetRelativePosition(ray.origin), ray.direction);
}

// The comparison is strict, so a box at an infinite distance fails even with the default limit,
// and a box exactly at `below` is skipped too.
bool RayMeetsBox(const Region& region, const Ray& ray, float below = kInfinity)
{
    return region.GetBoundingBox().GetIntersection(ray) < below;
}

} // namespace

// Follows the ray through one portal only: the moved ray is not traced against the portals of the
// region behind. The caller must set `out.distance` first, because a hit is written only when it
// is nearer than that.
void World::GetIntersectionThroughPortals(Region* region, const Ray& ray, WorldIntersection& out,
                                          PhysicsSurface skipped) const
{
    // An infinite limit lets the trace find a portal at any distance along the ray.
    float t = kInfinity;
    Portal* portal = region->TraceSegmentAgainstPortals(ray, t, false);
    if (portal == nullptr)
        return;
    Coords transform;
    Region* behind = nullptr;
    if (!portal->GetFrontToBackCoords(transform, behind) || behind == nullptr)
        return;
    // The origin moves as a point and the direction as a vector, so the portal's translation
    // affects only the origin. The hit distance is used unscaled afterwards, which relies on the
    // transform keeping lengths.
    const Ray moved(transform.TransformPoint(ray.origin), transform.TransformVector(ray.direction));
    const Level* level = behind->GetLevel(false);
    if (level == nullptr)
        return;
    Intersection hit;
    level->GetIntersection(moved, hit, skipped, false);
    if (hit.distance < out.distance) {
        out.distance = hit.distance;
        // The hit was found in the frame of the region behind the portal, so it must be stored
        // with that region and not with the one the ray started in.
        out.point = WorldVec3(behind, hit.point);
        out.surface = hit.surface;
    }
}

void World::GetIntersection(const WorldRay& ray, WorldIntersection& out, PhysicsSurface skipped,
                            bool groundOnly, const Entity* ignored) const
{
    // Only the distance is reset. After a miss it stays infinite and the point and surface hold
    // whatever the caller had there, so check for a hit before reading them.
    out.distance = kInfinity;
    if (Region* region = ray.GetRegion()) {
        GetIntersectionThroughPortals(region, ray.GetRegionRay(), out, skipped);
        // A hit behind a portal settles the query; the loaded regions are searched only when there
        // was none.
        if (out.distance != kInfinity)
            return;
    }
    for (Region* region : loadedRegions) {
        const Ray local = RayIn(*region, ray);
        if (!RayMeetsBox(*region, local))
            continue;
        const Level* level = region->GetLevel(false);
        if (level == nullptr)
            continue;
        Intersection hit;
        level->GetIntersection(local, hit, skipped, groundOnly, ignored);
        // Keeps the nearest hit over all regions. On equal distances the region earlier in
        // `loadedRegions` wins.
        if (hit.distance < out.distance) {
            out.distance = hit.distance;
            out.point = WorldVec3(region, hit.point);
            out.surface = hit.surface;
        }
    }
}

// Returns the entity from the first region in `loadedRegions` order that yields one. Entities of
// different regions are not compared by distance.
Entity* World::PickEntity(const WorldRay& ray) const
{
    for (Region* region : loadedRegions) {
        const Ray local = RayIn(*region, ray);
        if (!RayMeetsBox(*region, local))
            continue;
        if (const Level* level = region->GetLevel(false)) {
            if (Entity* entity = level->PickEntity(local))
                return entity;
        }
    }
    return nullptr;
}

// Same region order and early exit as the unfiltered pick; the filter is applied by the level, so
// a region whose entities are all refused does not end the search.
Entity* World::PickEntity(const WorldRay& ray, const FilterFunction& filter) const
{
    for (Region* region : loadedRegions) {
        const Ray local = RayIn(*region, ray);
        if (!RayMeetsBox(*region, local))
            continue;
        if (const Level* level = region->GetLevel(false)) {
            if (Entity* entity = level->PickEntity(local, filter))
                return entity;
        }
    }
    return nullptr;
}

// One vector is handed to each level in turn and is not cleared here.
void World::PickEntities(const WorldRay& ray, std::vector<Entity*>& out) const
{
    for (Region* region : loadedRegions) {
        const Ray local = RayIn(*region, ray);
        if (!RayMeetsBox(*region, local))
            continue;
        if (const Level* level = region->GetLevel(false))
            level->PickEntities(local, out, true);
    }
}

// Walks `regions` rather than `loadedRegions` because the answer is an index into `regions`. Gives
// -1 when the ray meets nothing.
int World::PickRegion(const WorldRay& ray) const
{
    float best = kInfinity;
    int answer = -1;
    for (size_t i = 0; i < regions.size(); ++i) {
        Region* region = regions[i].get();
        if (region == nullptr || !region->IsLevelLoaded())
            continue;
        const Level* level = region->GetLevel(false);
        if (level == nullptr)
            continue;
        const Ray local = RayIn(*region, ray);
        float distance = kInfinity;
        // A grid level is measured by its region's box, a terrain level by its actual surface. A
        // level with neither keeps an infinite distance and cannot be chosen.
        if (level->GetGridRegion() != nullptr) {
            distance = region->GetBoundingBox().GetIntersection(local);
        } else if (const TerrainBase* terrain = level->GetTerrain()) {
            Intersection hit;
            terrain->GetIntersection(local, hit, PhysicsSurface::None);
            distance = hit.distance;
        }
        if (distance < best) {
            best = distance;
            answer = static_cast<int>(i);
        }
    }
    return answer;
}

// Stops at the first region whose trace returns a portal, in `loadedRegions` order, so portals of
// later regions are not compared with it. `t` is reset here, whatever the caller passed in.
Portal* World::TraceRayAgainstPortals(const WorldRay& ray, float& t, bool twoSided) const
{
    t = kInfinity;
    for (Region* region : loadedRegions) {
        const Ray local = RayIn(*region, ray);
        if (!RayMeetsBox(*region, local, t))
            continue;
        if (Portal* portal = region->TraceSegmentAgainstPortals(local, t, twoSided))
            return portal;
    }
    return nullptr;
}

void World::GetAllIntersections(const WorldRay& ray, std::vector<Entity*>& out, bool alternate,
                                float maxDistance) const
{
    if (ray.GetRegion() == nullptr)
        return;
    for (Region* region : loadedRegions) {
        const Ray local = RayIn(*region, ray);
        // With a `maxDistance` of 50, a box entered at 49 is searched and one entered at exactly
        // 50 is not.
        if (!RayMeetsBox(*region, local, maxDistance))
            continue;
        if (const Level* level = region->GetLevel(false))
            level->GetAllIntersections(local, out, alternate, maxDistance);
    }
}

// Squared length of the shorter of two routes: straight across the region offsets, or through a
// single portal that joins the two regions directly. Chains of portals are not followed, and
// points in the same region are measured without looking at portals.
float World::GetDistanceSquared(const WorldVec3& a, const WorldVec3& b) const
{
    Region* from = a.GetRegion();
    Region* to = b.GetRegion();
    if (from == nullptr || to == nullptr)
        return kInfinity;
    if (from == to)
        return (a.GetRegionPosition() - b.GetRegionPosition()).LengthSquared();
    // Brings `b` into the frame of `a`, so the two float positions can be subtracted.
    float best = (from->GetRelativePosition(b) - a.GetRegionPosition()).LengthSquared();
    for (int i = 0; i < from->GetNumPortals(); ++i) {
        Portal* portal = from->GetPortal(i);
        if (portal == nullptr || portal->GetConnectedRegionId() != to->GetId())
            continue;
        Coords transform;
        Region* other = nullptr;
        if (!portal->GetBackToFrontCoords(transform, other))
            continue;
        // Maps `b` from behind the portal to where it appears from the region of `a`. If the
        // straight offset is (30, 0, 0) and the mapped one (3, 4, 0), the squares are 900 and 25,
        // and 25 is kept.
        const float through = (transform.TransformPoint(b.GetRegionPosition()) - a.GetRegionPosition()).LengthSquared();
        if (through < best)
            best = through;
    }
    return best;
}

float World::GetDistance(const WorldVec3& a, const WorldVec3& b) const
{
    // The root of infinity is infinity, so a position without a region still reads as infinitely
    // far.
    return std::sqrt(GetDistanceSquared(a, b));
}

// Chooses between the straight and one-portal routes as GetDistanceSquared does, so the two must
// stay in step. The result is not normalised: its length is the distance between the points.
Vec3 World::GetDirection(const WorldVec3& from, const WorldVec3& to) const
{
    Region* source = from.GetRegion();
    Region* target = to.GetRegion();
    // Without both regions there is no frame to answer in.
    if (source == nullptr || target == nullptr)
        return Vec3();
    if (source == target)
        return to.GetRegionPosition() - from.GetRegionPosition();
    Vec3 best = source->GetRelativePosition(to) - from.GetRegionPosition();
    for (int i = 0; i < source->GetNumPortals(); ++i) {
        Portal* portal = source->GetPortal(i);
        if (portal == nullptr || portal->GetConnectedRegionId() != target->GetId())
            continue;
        Coords transform;
        Region* other = nullptr;
        if (!portal->GetBackToFrontCoords(transform, other))
            continue;
        const Vec3 through = transform.TransformPoint(to.GetRegionPosition()) - from.GetRegionPosition();
        // A portal route must be strictly shorter; on a tie the straight vector stays.
        if (through.LengthSquared() < best.LengthSquared())
            best = through;
    }
    return best;
}

float World::GetNearestFloorHeight(const WorldVec3& position) const
{
    const Vec3& p = position.GetRegionPosition();
    WorldIntersection hit;
    // Casting down from above the point also finds a floor slightly over it. The direction has
    // length 1, so the distance converts straight to height: for y = 10 the ray starts at 12.5,
    // and a hit after 2 gives 10.5. The cast has no lower limit.
    GetIntersection(WorldRay(WorldVec3(position.GetRegion(), Vec3(p.x, p.y + kFloorReach, p.z)), Vec3(0, -1, 0)), hit,
                    static_cast<PhysicsSurface>(0), false);
    if (hit.IsHit())
        return (p.y + kFloorReach) - hit.distance;
    // Tried only when nothing was hit below. `hit` can be reused because GetIntersection resets
    // its distance first. For y = 10 the ray starts at 7.5, and a hit after 4 gives 11.5.
    GetIntersection(WorldRay(WorldVec3(position.GetRegion(), Vec3(p.x, p.y - kFloorReach, p.z)), Vec3(0, 1, 0)), hit,
                    static_cast<PhysicsSurface>(0), false);
    if (hit.IsHit())
        return (p.y - kFloorReach) + hit.distance;
    // Callers must test for a finite height before using it.
    return -kInfinity;
}

// `x`, `z` and the returned height are all in the frame of `region`, even when the ground belongs
// to another region.
float World::GetHighestTerrainHeight(Region* region, float x, float z) const
{
    if (region == nullptr)
        return kNoTerrainHeight;
    std::vector<Region*> candidates;
    // A box with no width and endless height is a vertical line, so it selects the regions over or
    // under the point whatever their height.
    GetRegionsInBox(candidates, ABBox(Vec3(x, 0, z), Vec3(0, kInfinity, 0)), region);
    if (candidates.empty())
        return kNoTerrainHeight;
    float best = -kInfinity;
    for (Region* candidate : candidates) {
        const Level* level = candidate->GuaranteedGetLevel(false);
        if (level == nullptr)
            continue;
        // Subtracting the offset enters the candidate's frame and adding `d.y` comes back. With x
        // = 100, d.x = 64 and d.y = 8, the ground is sampled at 36, and a height of 5 there counts
        // as 13.
        const Vec3 d = candidate->GetOffsetRelativeTo(*region);
        float h = -kInfinity;
        if (const TerrainBase* terrain = level->GetTerrain())
            h = terrain->GetHeightInterpolated(x - d.x, z - d.z) + d.y;
        else if (const GridRegion* gridRegion = level->GetGridRegion())
            h = gridRegion->GetGroundHeight(x - d.x, z - d.z) + d.y;
        if (h > best)
            best = h;
    }
    // Still minus infinity when no candidate had a level with terrain or a grid.
    return best;
}

} // namespace GAME
