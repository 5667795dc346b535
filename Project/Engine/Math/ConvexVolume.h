#pragma once

#include <vector>

#include "Engine/Math/Frustum.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

struct ABBox;

// A convex volume built around boxes: its planes in the order added, the
// wedge polygons that show its side planes and the face polygons left after
// clipping. Each operation gives its planes their own orientation;
// GetFrustum turns them all over on the way out.
class ConvexVolume
{
public:
    using Polygon = std::vector<Vec3>;

    ConvexVolume() = default;

    const std::vector<Plane>& GetPlanes() const { return planes; }
    const std::vector<Polygon>& GetWedges() const { return wedges; }
    const std::vector<Polygon>& GetFaces() const { return faces; }
    unsigned GetNumFaces() const { return static_cast<unsigned>(faces.size()); }
    void ClearFaces() { faces.clear(); }

    // Every plane negated, in order, at most 64.
    Frustum GetFrustum() const;
    // A copy of the polygon clipped by the planes (the volume's own by
    // default), kept when more than two points remain.
    void AddClippedFace(const Polygon& polygon);
    void AddClippedFace(const Polygon& polygon, const std::vector<Plane>& clippers);
    // The plane through a, b, c and a wedge a, a + 1000·unit(b − a), a + 1000·unit(c − a).
    void AddWedge(const Vec3& a, const Vec3& b, const Vec3& c);
    // The pyramid from `eye` through the box's silhouette, cut at `distance`
    // from the eye; the box lies on the planes' positive side.
    void AddBoxFromPoint(const Vec3& eye, float distance, const OBBox& box);
    // The box's silhouette planes along `direction` and the planes of its faces
    // that look along it; the box lies on their negative side.
    void AddBoxSweep(const Vec3& direction, const OBBox& box);
    // The box's six faces, each clipped by the volume.
    void AddBoxFaces(const OBBox& box);

private:
    std::vector<Plane> planes;
    std::vector<Polygon> wedges;
    std::vector<Polygon> faces;
};

// The box swept without limit against `direction`: its silhouette planes and
// the (inward, non-unit) planes of the faces that do not turn against it.
Frustum GetSweptFrustum(const ABBox& box, const Vec3& direction);

} // namespace GAME
