#pragma once

#include <cstdint>

#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// Axis-aligned box in whole world units (path-mesh spaces).
struct IntSpaceBox
{
    // Points this far outside the box still count as inside it.
    static constexpr int32_t kContainsMargin = 3;

    IntVec3 centre;
    IntVec3 halfExtents;

    constexpr IntSpaceBox() = default;
    constexpr IntSpaceBox(const IntVec3& centre_, const IntVec3& halfExtents_)
        : centre(centre_), halfExtents(halfExtents_)
    {
    }

    IntVec3 GetMin() const { return centre - halfExtents; }
    IntVec3 GetMax() const { return centre + halfExtents; }

    // |p - centre| <= half + 3 on x, y and z.
    bool Contains(const Vec3& point) const
    {
        return WithinAxis(point.x, centre.x, halfExtents.x) && WithinAxis(point.y, centre.y, halfExtents.y) &&
               WithinAxis(point.z, centre.z, halfExtents.z);
    }
    // The same on x and z only.
    bool ContainsXZ(const Vec3& point) const
    {
        return WithinAxis(point.x, centre.x, halfExtents.x) && WithinAxis(point.z, centre.z, halfExtents.z);
    }

    // Grows to the box enclosing this one and the other. Halving truncates towards
    // zero, so a merged span of odd width comes out one unit short on one side.
    void Merge(const IntVec3& otherCentre, const IntVec3& otherHalfExtents)
    {
        MergeAxis(centre.x, halfExtents.x, otherCentre.x, otherHalfExtents.x);
        MergeAxis(centre.y, halfExtents.y, otherCentre.y, otherHalfExtents.y);
        MergeAxis(centre.z, halfExtents.z, otherCentre.z, otherHalfExtents.z);
    }
    void Merge(const IntSpaceBox& other) { Merge(other.centre, other.halfExtents); }

    // The boxes overlap or touch on every axis.
    bool Intersects(const IntSpaceBox& other) const
    {
        return OverlapAxis(centre.x, halfExtents.x, other.centre.x, other.halfExtents.x) &&
               OverlapAxis(centre.y, halfExtents.y, other.centre.y, other.halfExtents.y) &&
               OverlapAxis(centre.z, halfExtents.z, other.centre.z, other.halfExtents.z);
    }

private:
    static bool WithinAxis(float p, int32_t c, int32_t h)
    {
        return Abs(p - static_cast<float>(c)) <= static_cast<float>(static_cast<int64_t>(h) + kContainsMargin);
    }
    static void MergeAxis(int32_t& c, int32_t& h, int32_t otherC, int32_t otherH)
    {
        // 64-bit so that boxes near the ends of the int range do not wrap.
        const int64_t upper = Max64(int64_t{c} + h, int64_t{otherC} + otherH);
        const int64_t lower = Min64(int64_t{c} - h, int64_t{otherC} - otherH);
        c = static_cast<int32_t>((upper + lower) / 2);
        h = static_cast<int32_t>((upper - lower) / 2);
    }
    static bool OverlapAxis(int32_t c1, int32_t h1, int32_t c2, int32_t h2)
    {
        const int64_t gap = int64_t{c1} - c2;
        return (gap < 0 ? -gap : gap) <= int64_t{h1} + h2;
    }
    static int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }
    static int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
};

} // namespace GAME
