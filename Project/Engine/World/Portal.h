#pragma once

#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Triangle.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class Frustum;
class GraphicsPrimitiveDrawer;
class Region;
struct Ray;

// One side of an opening between two regions (a cave mouth, say). Each side
// lives in its own region's portal list and names the other side by that
// region's id and that portal's id; nothing else links them. The opening is a
// small triangle mesh placed in the region, with a choke point at its bottom
// that is made to meet the partner's, so composing both placements carries
// space from one region into the other.
class Portal
{
public:
    // Open, casting shadows, a new unique id, identity placement and choke
    // point, no partner.
    Portal();
    virtual ~Portal();

    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    const UniqueId& GetId() const { return id; }
    void SetId(const UniqueId& newId) { id = newId; }
    Region* GetRegion() const { return region; }
    void SetRegion(Region* newRegion) { region = newRegion; }

    // The placement in the region; setting it re-registers the portal with
    // the path finder.
    const Coords& GetCoords() const { return coords; }
    void SetCoords(const Coords& placement);

    // The opening in the portal's own space. Sets the local box (padded by 0.1
    // each way), the region box and the choke point at the box's bottom centre.
    void SetTriangles(const std::vector<Triangle>& newTriangles);
    const std::vector<Triangle>& GetTriangles() const { return triangles; }
    const ABBox& GetLocalBoundingBox() const { return localBox; }
    const OBBox& GetRegionBoundingBox() const { return regionBox; }
    const Coords& GetLocalChokePoint() const { return localChokePoint; }
    void SetLocalChokePoint(const Coords& chokePoint) { localChokePoint = chokePoint; }
    // This region with placement x choke point.
    WorldCoords GetChokePoint() const;

    const RegionId& GetConnectedRegionId() const { return connectedRegionId; }
    void SetConnectedRegionId(const RegionId& regionId) { connectedRegionId = regionId; }
    const UniqueId& GetConnectedPortalId() const { return connectedPortalId; }
    void SetConnectedPortalId(const UniqueId& portalId) { connectedPortalId = portalId; }
    // Looked up by id in the region's world (cached while the id matches).
    Region* GetConnectedRegion();
    // The partner; loads the connected region's level on the calling thread
    // when needed, since its portals live in it.
    Portal* GetConnectedPortal();

    bool GetIsOpen() const { return isOpen; }
    void SetIsOpen(bool open) { isOpen = open; }
    bool GetCastsShadows() const { return castsShadows; }
    void SetCastsShadows(bool casts) { castsShadows = casts; }

    // The transform from this region's space into the connected region's,
    // and back. False, leaving the outputs alone, without a partner.
    bool GetFrontToBackCoords(Coords& out, Region*& outRegion);
    bool GetBackToFrontCoords(Coords& out, Region*& outRegion);

    // The exact oriented-box test of the region box.
    bool TestIntersection(const Frustum& frustum) const;
    // Through the first triangle, placed in the region; a portal without
    // triangles has no plane and nothing is in front of it.
    Plane GetPlane() const;
    bool IsFrontFacing(const Vec3& point) const;
    // Distance along the ray (region space) to the opening, +infinity for
    // none; one-sided unless asked, a ray from behind passes.
    float GetIntersection(const Ray& ray, bool twoSided) const;
    void Render(GraphicsPrimitiveDrawer& drawer, const Coords& view) const;

private:
    void UpdateRegionBox();

    UniqueId id;
    ABBox localBox;
    OBBox regionBox;
    std::vector<Triangle> triangles;
    Coords localChokePoint;
    Region* region = nullptr;
    Coords coords;
    Region* cachedConnectedRegion = nullptr;
    RegionId connectedRegionId;
    UniqueId connectedPortalId;
    bool isOpen = true;
    bool castsShadows = true;
};

} // namespace GAME
