#pragma once

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

struct ABBox;
struct Ray;

// Oriented box: the box of the given half extents around the placement's origin,
// along the placement's three axes.
struct OBBox
{
    Vec3 halfExtents;
    Coords placement;

    constexpr OBBox() = default;
    constexpr OBBox(const Vec3& halfExtents_, const Coords& placement_)
        : halfExtents(halfExtents_), placement(placement_)
    {
    }

    // The same box with an identity rotation at the box's centre.
    static OBBox FromABBox(const ABBox& box);
    // An axis-aligned box given in the placement's space, carried out of it.
    static OBBox FromTransformedABBox(const Coords& placement, const ABBox& box);
    static OBBox FromTransformedABBox(const ABBox& box, const Coords& placement)
    {
        return FromTransformedABBox(placement, box);
    }

    // This box carried by another placement (which stands on the left).
    OBBox Transform(const Coords& by) const { return OBBox(halfExtents, by * placement); }

    // A random point of the box on a grid of 0.001 in [-e, e) per axis, carried
    // by the placement. Draws from the shared 15-bit generator.
    Vec3 RandomPointInside() const;

    // origin +- hx X +- hy Y +- hz Z, in the order of ABBox::GetCorners.
    void GetCorners(Vec3 corners[8]) const;

    // Distance along the ray to the box: 0 when the ray starts strictly inside,
    // the no-hit value when it misses. A ray starting exactly on a face answers
    // where it leaves the box when heading in, as the sphere test does.
    float GetIntersection(const Ray& ray) const;
};

} // namespace GAME
