#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "Engine/Levels/Level.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldGrid.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

constexpr unsigned kMaxFrustumCorners = 64;
// Frusta with more corners are too spread for the grid to narrow them.
constexpr unsigned kMaxGridCorners = 11;
constexpr int kConnectedHops = 8;
constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;

Vec3 ToVec3(const IntVec3& v)
{
    return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The region's box in `source`'s frame.
ABBox BoxRelativeTo(const Region& region, const Region& source)
{
    const ABBox& box = region.GetBoundingBox();
    return ABBox(box.centre + region.GetOffsetRelativeTo(source), box.halfExtents);
}

// Whether the frustum's volume is bounded, so that its corners span it: no
// direction leads from inside to infinity. Such a direction would lie along
// the line where two planes meet (or along every plane's face).
bool IsBounded(const Frustum& frustum)
{
    const unsigned count = frustum.GetNumPlanes();
    if (count < 4)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = i + 1; j < count; ++j) {
            const Vec3 along = frustum.GetPlane(i).normal.Cross(frustum.GetPlane(j).normal);
            const float length = along.Length();
            if (!(length > 1e-6f))
                continue;
            for (const float sign : {1.0f, -1.0f}) {
                const Vec3 direction = along * (sign / length);
                bool escapes = true;
                for (unsigned k = 0; k < count && escapes; ++k)
                    escapes = frustum.GetPlane(k).normal.Dot(direction) >= -1e-6f;
                if (escapes)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grid

ABBox World::ComputeRegionsBox() const
{
    ABBox all;
    bool first = true;
    for (const auto& region : regions) {
        if (!region)
            continue;
        const ABBox& box = region->GetBoundingBox();
        const ABBox placed(box.centre + ToVec3(region->GetOffsetFromWorld()), box.halfExtents);
        if (first) {
            all = placed;
            first = false;
            continue;
        }
        Vec3 corners[8];
        placed.GetCorners(corners);
        all.AddPoints(corners, 8);
    }
    return all;
}

void World::CreateWorldGrid()
{
    grid.reset();
    // Over the regions themselves: the world box may be one a map without
    // minimaps left from the world before, and a grid over it would lose
    // regions.
    const ABBox span = ComputeRegionsBox();
    const Vec3& centre = span.centre;
    const Vec3& half = span.halfExtents;
    grid = std::make_unique<WorldGrid>(centre.x - half.x, centre.z - half.z, 2.0f * half.x, 2.0f * half.z);
    for (const auto& region : regions) {
        if (!region)
            continue;
        const ABBox& box = region->GetBoundingBox();
        const Vec3 offset = ToVec3(region->GetOffsetFromWorld());
        grid->AddRegion(region.get(), box.centre.x - box.halfExtents.x + offset.x,
                        box.centre.z - box.halfExtents.z + offset.z, 2.0f * box.halfExtents.x,
                        2.0f * box.halfExtents.z);
    }
}

// ---------------------------------------------------------------------------------------------
// Regions

Region* World::GetRegionContainingPoint(Region* source, const Vec3& point) const
{
    if (source == nullptr)
        return nullptr;
    const WorldVec3 position(source, point);
    if (grid) {
        const Vec3 offset = ToVec3(source->GetOffsetFromWorld());
        std::set<Region*> candidates;
        grid->GetRegions(point.x + offset.x, point.z + offset.z, 0.0f, 0.0f, candidates);
        // The lowest index wins, as without the grid, whatever the set's order.
        Region* found = nullptr;
        for (Region* candidate : candidates) {
            if (!candidate->GetBoundingBox().Contains(candidate->GetRelativePosition(position)))
                continue;
            if (found == nullptr || candidate->GetIndex() < found->GetIndex())
                found = candidate;
        }
        return found;
    }
    for (const auto& region : regions) {
        if (region && region->GetBoundingBox().Contains(region->GetRelativePosition(position)))
            return region.get();
    }
    return nullptr;
}

Region* World::GetRegionContainingPoint(const IntVec3& point) const
{
    for (const auto& region : regions) {
        if (!region)
            continue;
        const IntVec3& offset = region->GetOffsetFromWorld();
        // In 64 bits: points and offsets far apart cannot overflow.
        const Vec3 local(static_cast<float>(static_cast<int64_t>(point.x) - offset.x),
                         static_cast<float>(static_cast<int64_t>(point.y) - offset.y),
                         static_cast<float>(static_cast<int64_t>(point.z) - offset.z));
        if (region->GetBoundingBox().Contains(local))
            return region.get();
    }
    return nullptr;
}

void World::GetRegionsInBox(std::vector<Region*>& out, const ABBox& box, Region* region) const
{
    if (region == nullptr)
        return;
    auto test = [&](Region* candidate) {
        if (candidate->GetBoundingBox().Intersects(
                ABBox(box.centre + region->GetOffsetRelativeTo(*candidate), box.halfExtents)))
            out.push_back(candidate);
    };
    if (grid) {
        const Vec3 offset = ToVec3(region->GetOffsetFromWorld());
        std::set<Region*> candidates;
        grid->GetRegions(box.centre.x - box.halfExtents.x + offset.x, box.centre.z - box.halfExtents.z + offset.z,
                         2.0f * box.halfExtents.x, 2.0f * box.halfExtents.z, candidates);
        for (Region* candidate : candidates)
            test(candidate);
        return;
    }
    for (const auto& candidate : regions) {
        if (candidate)
            test(candidate.get());
    }
}

void World::GetRegionsInFrustum(std::vector<Region*>& out, Region* region, const Frustum& frustum,
                                bool requireConnected) const
{
    if (region == nullptr)
        return;
    auto test = [&](Region* candidate) {
        const ABBox moved = BoxRelativeTo(*candidate, *region);
        if (frustum.IntersectsABBox(moved) && frustum.IntersectsABBoxExact(moved) &&
            (!requireConnected || AreRegionsConnected(region, candidate, kConnectedHops)))
            out.push_back(candidate);
    };
    Vec3 corners[kMaxFrustumCorners];
    const unsigned count = Frustum::GetVertices(corners, kMaxFrustumCorners, frustum);
    // The corners stand for the volume only when it is bounded (a view with no
    // far plane reaches past them).
    if (grid && count >= 1 && count <= kMaxGridCorners && IsBounded(frustum)) {
        Vec3 low = corners[0];
        Vec3 high = corners[0];
        for (unsigned i = 1; i < count; ++i) {
            low = Vec3(std::min(low.x, corners[i].x), std::min(low.y, corners[i].y), std::min(low.z, corners[i].z));
            high = Vec3(std::max(high.x, corners[i].x), std::max(high.y, corners[i].y),
                        std::max(high.z, corners[i].z));
        }
        const Vec3 offset = ToVec3(region->GetOffsetFromWorld());
        std::set<Region*> candidates;
        grid->GetRegions(low.x + offset.x, low.z + offset.z, high.x - low.x, high.z - low.z, candidates);
        for (Region* candidate : candidates)
            test(candidate);
        return;
    }
    for (const auto& candidate : regions) {
        if (candidate)
            test(candidate.get());
    }
}

void World::GetLoadedRegionsInFrustum(std::vector<const Region*>& out, Region* source, const Frustum& frustum,
                                      bool neighboursOnly) const
{
    if (source == nullptr)
        return;
    for (const Region* region : loadedRegions) {
        if (neighboursOnly && !source->IsNeighbor(region))
            continue;
        if (frustum.IntersectsABBox(BoxRelativeTo(*region, *source)))
            out.push_back(region);
    }
}

bool World::AreRegionsConnected(const Region* a, const Region* b, int maxHops)
{
    if (a == nullptr || b == nullptr)
        return false;
    if (a == b)
        return true;
    std::vector<Region*> frontier = a->GetConnectedRegions();
    std::set<const Region*> visited(frontier.begin(), frontier.end());
    for (int depth = 0;; ++depth) {
        if (depth >= maxHops)
            return false;
        if (std::find(frontier.begin(), frontier.end(), b) != frontier.end())
            return true;
        std::vector<Region*> next;
        for (const Region* member : frontier) {
            for (Region* connected : member->GetConnectedRegions()) {
                if (visited.insert(connected).second)
                    next.push_back(connected);
            }
        }
        if (next.empty())
            return false;
        frontier = std::move(next);
    }
}

void World::GetConnectedRegionSet(const Region* r, std::set<Region*>& out, int depth)
{
    if (r == nullptr)
        return;
    out.insert(const_cast<Region*>(r));
    std::vector<Region*> frontier = r->GetConnectedRegions();
    out.insert(frontier.begin(), frontier.end());
    for (int step = 0; step < depth && !frontier.empty(); ++step) {
        std::vector<Region*> next;
        for (const Region* member : frontier) {
            for (Region* connected : member->GetConnectedRegions()) {
                if (out.insert(connected).second)
                    next.push_back(connected);
            }
        }
        frontier = std::move(next);
    }
}

// ---------------------------------------------------------------------------------------------
// Entities

void World::GetEntitiesInFrustum(std::vector<Entity*>& out, const WorldFrustum& frustum, bool levelFlag,
                                 EntityListType listType, bool neighboursOnly, bool regionFlag) const
{
    Region* source = frustum.GetRegion();
    std::vector<const Region*> candidates;
    GetLoadedRegionsInFrustum(candidates, source, frustum.GetRegionFrustum(), neighboursOnly);
    for (const Region* candidate : candidates) {
        Frustum moved = frustum.GetRegionFrustum();
        moved.Transform(Coords::FromOrigin(candidate->GetOffsetRelativeTo(*source)).GetInverse());
        candidate->GetEntitiesInFrustum(out, moved, levelFlag, nullptr, listType, false, regionFlag && !neighboursOnly);
    }
}

void World::GetEntitiesInSphere(std::vector<Entity*>& out, Region* region, const Sphere& sphere, bool alternate,
                                EntityListType listType) const
{
    if (region == nullptr)
        return;
    for (Region* candidate : loadedRegions) {
        const Sphere moved(sphere.centre + region->GetOffsetRelativeTo(*candidate), sphere.radius);
        if (!candidate->GetBoundingBox().Intersects(moved))
            continue;
        if (const Level* level = candidate->GetLevel(false))
            level->GetEntitiesInSphere(out, moved, alternate, listType);
    }
}

void World::GetEntitiesInBox(std::vector<Entity*>& out, const ABBox& box, Region* region, bool loadLevels,
                             bool alternate, EntityListType listType) const
{
    std::vector<Region*> candidates;
    GetRegionsInBox(candidates, box, region);
    for (Region* candidate : candidates) {
        Level* level = loadLevels ? candidate->GuaranteedGetLevel(false)
                                  : (candidate->IsLevelLoaded() ? candidate->GetLevel(false) : nullptr);
        if (level != nullptr)
            level->GetEntitiesInBox(out, ABBox(box.centre + region->GetOffsetRelativeTo(*candidate), box.halfExtents),
                                    alternate, listType);
    }
}

void World::GetEntitiesInCone(std::vector<Entity*>& out, const WorldVec3& apex, const Vec3& direction, float angle,
                              float radius, bool alternate, EntityListType listType) const
{
    if (angle >= kFullTurn)
        angle = kFullTurn - 0.01f;
    else if (angle <= 0.0f || std::isnan(angle))
        angle = 0.01f;
    else if (angle == kHalfTurn)
        angle = kHalfTurn - 0.01f;

    Region* apexRegion = apex.GetRegion();
    GetEntitiesInSphere(out, apexRegion, Sphere(apex.GetRegionPosition(), radius), alternate, listType);

    const Vec3 axis = direction.Unit();
    const Vec3 apexPosition = apex.GetRegionPosition();
    std::vector<std::pair<float, Entity*>> kept;
    for (Entity* entity : out) {
        if (entity == nullptr || apexRegion == nullptr)
            continue;
        const WorldCoords coords = entity->GetCoords();
        Region* region = coords.GetRegion();
        if (region == nullptr)
            continue;
        const ABBox& main = entity->GetRegionBoundingBox(false);
        const Vec3 centre = main.centre + region->GetOffsetRelativeTo(*apexRegion);
        const float key = (centre - apexPosition).Unit().Dot(axis);
        const Vec3& half = entity->GetRegionBoundingBox(alternate).halfExtents;
        const float r = (half.x + half.y + half.z) * 0.33333334f;
        const bool inside = angle < kHalfTurn
                                ? IsSphereInCone(apexPosition, axis, angle * 0.5f, centre, r)
                                : !IsSphereInCone(apexPosition, axis * -1.0f, (kFullTurn - angle) * 0.5f, centre, r);
        if (inside)
            kept.emplace_back(key, entity);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.clear();
    for (const auto& [key, entity] : kept)
        out.push_back(entity);
}

// ---------------------------------------------------------------------------------------------
// Collisions

int World::FindCollisions(Entity* entity, CollisionContact* contacts, int maximum, const WorldVec3& reference,
                          EntityListType listType, PhysicsSurface skipped)
{
    if (entity == nullptr || contacts == nullptr || maximum <= 0)
        return 0;
    const Region* home = entity->GetRegion();
    if (home == nullptr)
        return 0;
    // Both boxes relative to the reference, whatever frame each began in.
    ABBox bounds = entity->GetRegionBoundingBox(false);
    bounds.centre = bounds.centre - home->GetRelativePosition(reference);
    int found = 0;
    for (Region* region : loadedRegions) {
        if (found >= maximum)
            break;
        ABBox regionBox = region->GetBoundingBox();
        regionBox.centre = regionBox.centre - region->GetRelativePosition(reference);
        if (!regionBox.Intersects(bounds))
            continue;
        Level* level = region->GetLevel(false);
        if (level == nullptr)
            continue;
        found += level->FindCollisions(entity, contacts + found, maximum - found, reference, listType, skipped);
    }
    return found;
}

int World::FindCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                          const WorldVec3& reference, EntityListType listType, PhysicsSurface skipped)
{
    if (contacts == nullptr || maximum <= 0)
        return 0;
    // The box is relative to the reference: each region sees it at the
    // reference's place in its own frame.
    const ABBox bounds = ABBox::FromOBBox(box);
    int found = 0;
    for (Region* region : loadedRegions) {
        if (found >= maximum)
            break;
        const Vec3 origin = region->GetRelativePosition(reference);
        if (!region->GetBoundingBox().Intersects(ABBox(bounds.centre + origin, bounds.halfExtents)))
            continue;
        Level* level = region->GetLevel(false);
        if (level == nullptr)
            continue;
        OBBox moved = box;
        moved.placement.origin = moved.placement.origin + origin;
        found += level->FindCollisions(entity, moved, contacts + found, maximum - found, reference, listType, skipped);
    }
    return found;
}

void World::FindCollisions(Entity* entity, std::vector<CollisionBox>& boxes, const WorldVec3& reference,
                           EntityListType listType, PhysicsSurface skipped)
{
    if (boxes.empty())
        return;
    // The boxes are given relative to the reference.
    ABBox all = boxes.front().bounds;
    for (size_t i = 1; i < boxes.size(); ++i)
        all.Merge(boxes[i].bounds);
    for (Region* region : loadedRegions) {
        const Vec3 origin = region->GetRelativePosition(reference);
        if (!region->GetBoundingBox().Intersects(ABBox(all.centre + origin, all.halfExtents)))
            continue;
        Level* level = region->GetLevel(false);
        if (level == nullptr)
            continue;
        // Each box asks the level on its own; the level's contacts come back
        // relative to the reference, as the boxes are.
        for (CollisionBox& box : boxes) {
            OBBox moved = box.box;
            moved.placement.origin = moved.placement.origin + origin;
            CollisionContact found[CollisionBox::kMaxContacts * 2];
            const int count = level->FindCollisions(entity, moved, found, static_cast<int>(std::size(found)),
                                                    reference, listType, skipped);
            for (int i = 0; i < count; ++i)
                box.AddContact(found[i]);
        }
    }
}

} // namespace GAME
