#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Plane.h"

namespace GAME {

struct ABBox;
struct OBBox;
struct Sphere;

// A convex volume: the points on the inside (normal . p + distance >= 0) of every
// plane. Holds at most 64 planes. A frustum without planes contains nothing: every
// test on it answers false, except IntersectsPolygon (see there).
class Frustum
{
public:
    static constexpr unsigned kMaxPlanes = 64;

    Frustum() = default;

    unsigned GetNumPlanes() const { return planeCount; }
    // Takes counts below 64 only; a larger count is ignored. Slots beyond the old
    // count keep what they held.
    void SetNumPlanes(unsigned count);
    // index < GetNumPlanes().
    const Plane& GetPlane(unsigned index) const { return planes[index]; }
    Plane& GetPlane(unsigned index) { return planes[index]; }
    // False, changing nothing, when the frustum is full.
    bool AddPlane(const Plane& plane);

    // The corners of the volume: each meeting point of three planes that lies
    // inside every plane (within 0.001), written in plane-triple order. A corner
    // where more planes meet may be written more than once. Answers the number
    // written, at most `capacity`. Assumes unit normals.
    static unsigned GetVertices(Vec3* output, unsigned capacity, const Frustum& frustum);
    // The volume swept without limit against `direction`: every point from
    // which a ray along the direction reaches the frustum (where shadow casters
    // for it may lie under a light of that direction).
    static Frustum SweepAgainstDirection(const Frustum& frustum, const Vec3& direction);

    // The face of plane `index` as a polygon: a 10000-wide square on the plane
    // clipped by every other plane of finite distance; its points appended.
    static void GetFacePolygon(std::vector<Vec3>& output, unsigned index, const Frustum& frustum);
    // Every face in plane order; answers the plane count.
    static unsigned GetFacePolygons(std::vector<Vec3>& output, const Frustum& frustum);

    // A copy with every plane pushed outwards by `value` (for unit normals).
    Frustum Offset(float value) const;
    // Moves every plane by a placement, in place.
    void Transform(const Coords& placement);
    // Six planes around a tapered box that starts at the placement's origin and
    // reaches `length` along its z axis: near, far, +X, -X, +Y, -Y sides, each
    // facing into the volume.
    void SetFromCoords(const Coords& placement, float nearWidth, float nearHeight, float farWidth, float farHeight,
                       float length);
    // Moves the volume by a vector, in place.
    void Translate(const Vec3& offset);

    // A point on a plane is inside.
    bool ContainsPoint(const Vec3& point) const;
    bool IntersectsSphere(const Sphere& sphere) const;
    // As IntersectsSphere with every plane pushed outwards by `margin`.
    bool IntersectsSphereWithMargin(const Sphere& sphere, float margin) const;

    // Coarse box tests: a box is rejected only when it lies wholly outside one
    // plane, so boxes near the frustum's edges may be accepted although outside.
    bool IntersectsABBox(const ABBox& box) const;
    bool IntersectsOBBox(const OBBox& box) const;

    // Exact box tests: true when some face of the box reaches into the frustum.
    // A frustum lying wholly inside the box touches no face and gives false.
    bool IntersectsABBoxExact(const ABBox& box) const;
    bool IntersectsOBBoxExact(const OBBox& box) const;

    // True when some part of a convex polygon lies inside. A frustum without
    // planes answers whether the polygon has any points.
    bool IntersectsPolygon(const Vec3* points, unsigned count) const;
    bool IntersectsPolygon(const std::vector<Vec3>& polygon) const;

private:
    // Clipping through a growable list: works for polygons of any size.
    bool IntersectsPolygonGeneral(const Vec3* points, unsigned count) const;
    // The six faces of a box from its corners, in the order of GetCorners.
    bool IntersectsBoxFaces(const Vec3 corners[8]) const;

    uint32_t planeCount = 0;
    Plane planes[kMaxPlanes];
};

} // namespace GAME
