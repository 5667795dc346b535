/*
 * Places a triangle opening in a region and builds the transforms that carry space through it to a
 * partner portal. SetTriangles derives the local box and choke point from the mesh, and the
 * placement turns that box into the region box used for the frustum test and as the first stage of
 * ray tests. The partner is looked up by region id and then portal id when a transform is asked
 * for, which can load the connected level.
 */
#include "Engine/World/Portal.h"

#include <algorithm>
#include <limits>

#include "Engine/Math/Frustum.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

// The padding around the opening's corners, so that a flat opening still has
// a box with volume.
constexpr float kBoxPadding = 0.1f;

} // namespace

Portal::Portal()
{
    id.Generate();
    UpdateRegionBox();
}

Portal::~Portal()
{
    // A portal can be destroyed when no path finder exists, so that is checked before it is
    // fetched.
    if (PathFinder::HasInstantiated())
        PathFinder::Get()->RemovePortal(this);
}

void Portal::SetCoords(const Coords& placement)
{
    // The portal is taken out while it still has its old placement and box, and goes back in once
    // both are new.
    PathFinder::Get()->RemovePortal(this);
    coords = placement;
    UpdateRegionBox();
    PathFinder::Get()->AddPortal(this);
}

void Portal::UpdateRegionBox()
{
    // Derived from the placement and the local box, so it must be rebuilt whenever either changes.
    regionBox = OBBox::FromTransformedABBox(coords, localBox);
}

void Portal::SetTriangles(const std::vector<Triangle>& newTriangles)
{
    triangles = newTriangles;
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted infinite bounds let the first corner replace both.
    Vec3 lowest(inf, inf, inf);
    Vec3 highest(-inf, -inf, -inf);
    for (const Triangle& triangle : triangles) {
        for (const Vec3& corner : triangle.corners) {
            lowest = Vec3(std::min(lowest.x, corner.x), std::min(lowest.y, corner.y), std::min(lowest.z, corner.z));
            highest =
                Vec3(std::max(highest.x, corner.x), std::max(highest.y, corner.y), std::max(highest.z, corner.z));
        }
    }
    // Untouched bounds would add +infinity to -infinity and give a NaN centre.
    if (triangles.empty()) {
        // No opening: an empty box at the portal's origin.
        lowest = Vec3();
        highest = Vec3();
    }
    localBox.centre = (lowest + highest) * 0.5f;
    // Corners spanning (-2, 0, 0) to (2, 3, 0) give centre (0, 1.5, 0) and half extents (2.1, 1.6,
    // 0.1).
    localBox.halfExtents = (highest - lowest) * 0.5f + Vec3(kBoxPadding, kBoxPadding, kBoxPadding);
    UpdateRegionBox();
    const Vec3& c = localBox.centre;
    // The padding counts here: in that example the choke point lies at y = 1.5 - 1.6 = -0.1. This
    // overwrites one given through SetLocalChokePoint, so such a call must come after
    // SetTriangles.
    localChokePoint = Coords::FromOrigin(Vec3(c.x, c.y - localBox.halfExtents.y, c.z));
}

WorldCoords Portal::GetChokePoint() const
{
    return WorldCoords(region, coords * localChokePoint);
}

Region* Portal::GetConnectedRegion()
{
    // A changed id makes the cached region miss, and a failed lookup is tried again on the next
    // call.
    if (cachedConnectedRegion != nullptr && cachedConnectedRegion->GetId() == connectedRegionId)
        return cachedConnectedRegion;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr)
        world = World::GetCurrent();
    cachedConnectedRegion = world != nullptr ? world->GetRegionById(connectedRegionId) : nullptr;
    return cachedConnectedRegion;
}

Portal* Portal::GetConnectedPortal()
{
    Region* connected = GetConnectedRegion();
    if (connected == nullptr)
        return nullptr;
    // The partner lives in the connected level: it must exist to be found.
    connected->GuaranteedGetLevel(false);
    return connected->GetPortal(connectedPortalId);
}

bool Portal::GetFrontToBackCoords(Coords& out, Region*& outRegion)
{
    const Portal* partner = GetConnectedPortal();
    if (partner == nullptr)
        return false;
    // Read from right to left: region to portal space, to choke space, then out through the
    // partner's choke point and placement. With plain offsets, a portal at (10, 0, 0), its partner
    // at (50, 5, 0) and equal choke points, (12, 0, 0) becomes (2, 0, 0) and then (52, 5, 0).
    out = ((partner->coords * partner->localChokePoint) * localChokePoint.GetInverse()) * coords.GetInverse();
    // GetConnectedPortal has just refreshed this cache, so it is the partner's region.
    outRegion = cachedConnectedRegion;
    return true;
}

bool Portal::GetBackToFrontCoords(Coords& out, Region*& outRegion)
{
    const Portal* partner = GetConnectedPortal();
    if (partner == nullptr)
        return false;
    // The exact inverse of the front-to-back product, with the two portals' roles swapped.
    out = ((coords * localChokePoint) * partner->localChokePoint.GetInverse()) * partner->coords.GetInverse();
    outRegion = cachedConnectedRegion;
    return true;
}

bool Portal::TestIntersection(const Frustum& frustum) const
{
    return frustum.IntersectsOBBoxExact(regionBox);
}

Plane Portal::GetPlane() const
{
    Plane plane;
    if (triangles.empty())
        return plane;
    const Triangle& first = triangles.front();
    // The corner order of the first triangle decides which side is the front.
    plane.SetFromPoints(first.corners[0], first.corners[1], first.corners[2]);
    return coords * plane;
}

bool Portal::IsFrontFacing(const Vec3& point) const
{
    // Without an opening there is no front to face.
    if (triangles.empty())
        return false;
    // A point lying exactly on the plane does not count as in front.
    return GetPlane().GetSignedDistance(point) > 0.0f;
}

float Portal::GetIntersection(const Ray& ray, bool twoSided) const
{
    if (!(regionBox.GetIntersection(ray) < kNoHitDistance))
        return kNoHitDistance;
    if (!twoSided && !IsFrontFacing(ray.origin))
        return kNoHitDistance;
    // Moving the ray into portal space once spares transforming each triangle.
    const Coords inverse = coords.GetInverse();
    const Ray local(inverse.TransformPoint(ray.origin), inverse.TransformVector(ray.direction));
    float nearest = kNoHitDistance;
    for (const Triangle& triangle : triangles) {
        const float distance = IntersectRayTriangle(local, triangle.corners[0], triangle.corners[1], triangle.corners[2]);
        if (distance < nearest)
            nearest = distance;
    }
    return nearest;
}

void Portal::Render(GraphicsPrimitiveDrawer& drawer, const Coords& view) const
{
    const Coords toView = view * coords;
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    for (const Triangle& triangle : triangles) {
        // Corners go out in reverse order, which flips the winding of the stored triangles.
        drawer.SetVertex(toView.TransformPoint(triangle.corners[2]));
        drawer.SetVertex(toView.TransformPoint(triangle.corners[1]));
        drawer.SetVertex(toView.TransformPoint(triangle.corners[0]));
    }
    drawer.End();
}

} // namespace GAME
