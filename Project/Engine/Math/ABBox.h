#pragma once

#include "Engine/Math/Vec3.h"

namespace GAME {

class Frustum;
struct OBBox;
struct Ray;
struct Sphere;

// Axis-aligned box spanning centre - halfExtents to centre + halfExtents.
// A zero half extent is a flat (or point) box; its faces still count as inside.
struct ABBox
{
    Vec3 centre;
    Vec3 halfExtents;

    constexpr ABBox() = default;
    constexpr ABBox(const Vec3& centre_, const Vec3& halfExtents_) : centre(centre_), halfExtents(halfExtents_) {}

    // The box around an oriented box.
    static ABBox FromOBBox(const OBBox& box);

    Vec3 GetMin() const { return centre - halfExtents; }
    Vec3 GetMax() const { return centre + halfExtents; }

    // Faces included; a NaN coordinate counts as outside.
    bool Contains(const Vec3& point) const;

    // Grows to the smallest box enclosing this one and the other.
    void Merge(const Vec3& otherCentre, const Vec3& otherHalfExtents);
    void Merge(const ABBox& other) { Merge(other.centre, other.halfExtents); }

    // Grows to enclose the points (the box itself stays enclosed). Nothing happens
    // for a null array or a count of 0.
    void AddPoints(const Vec3* points, unsigned count);

    // The four lower (y-) corners (-,-,-), (+,-,-), (+,-,+), (-,-,+), then the four
    // upper corners in the same order.
    void GetCorners(Vec3 corners[8]) const;

    // Distance along the ray to the box: 0 when the ray starts inside (faces
    // included), the no-hit value when it misses.
    float GetIntersection(const Ray& ray) const;

    // Overlap tests; touching counts as overlapping.
    bool Intersects(const ABBox& other) const;
    bool Intersects(const Sphere& sphere) const;
    bool Intersects(const OBBox& box) const;

    // Against every plane of the frustum: 0 outside (the corner farthest along
    // some plane's normal is behind it), 1 intersecting (some plane's nearest
    // corner is behind it), 2 inside. A frustum without planes gives 0.
    int ClassifyFrustum(const Frustum& frustum) const;
};

} // namespace GAME
