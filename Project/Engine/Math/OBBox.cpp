/*
 * Builds boxes from axis-aligned ones and answers corner, random point and ray queries in terms of
 * the placement's axes. Random points are made in the box's own frame and then carried out of it,
 * whereas the ray test projects the ray onto the axes.
 */
#include "Engine/Math/OBBox.h"

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Ray.h"

namespace GAME {

Vec3 OBBox::RandomPointInside() const
{
    auto along = [](float halfExtent) {
        float value = -halfExtent;
        // A half extent of 0.5 gives 1000 steps, so values run from -0.5 to 0.499. With no whole
        // step the axis stays at -halfExtent and draws nothing, which also avoids a modulo by
        // zero.
        const int steps = static_cast<int>(2.0f * halfExtent * 1000.0f);
        if (steps != 0)
            value += static_cast<float>(Rand15() % steps) * 0.001f;
        return value;
    };
    // Separate statements fix the draw order as x, y, z; the order of evaluating constructor
    // arguments in parentheses is unspecified.
    const float x = along(halfExtents.x);
    const float y = along(halfExtents.y);
    const float z = along(halfExtents.z);
    return placement.TransformPoint(Vec3(x, y, z));
}

OBBox OBBox::FromABBox(const ABBox& box)
{
    return OBBox(box.halfExtents, Coords::FromOrigin(box.centre));
}

OBBox OBBox::FromTransformedABBox(const Coords& placement, const ABBox& box)
{
    Coords moved = placement;
    moved.origin = placement.TransformPoint(box.centre);
    return OBBox(box.halfExtents, moved);
}

void OBBox::GetCorners(Vec3 corners[8]) const
{
    const Vec3 x = placement.xAxis * halfExtents.x;
    const Vec3 y = placement.yAxis * halfExtents.y;
    const Vec3 z = placement.zAxis * halfExtents.z;
    const Vec3& o = placement.origin;
    corners[0] = o - x - y - z;
    corners[1] = o + x - y - z;
    corners[2] = o + x - y + z;
    corners[3] = o - x - y + z;
    corners[4] = o - x + y - z;
    corners[5] = o + x + y - z;
    corners[6] = o + x + y + z;
    corners[7] = o - x + y + z;
}

float OBBox::GetIntersection(const Ray& ray) const
{
    // Slabs in the box's frame; below this |axis . direction| a ray counts as
    // parallel to the slab.
    constexpr float kParallel = 0.0001f;
    const Vec3* axes[3] = {&placement.xAxis, &placement.yAxis, &placement.zAxis};
    const Vec3 toCentre = placement.origin - ray.origin;
    float nearT = -kNoHitDistance;
    float farT = kNoHitDistance;
    int slabsHoldingOrigin = 0;

    for (int i = 0; i < 3; ++i) {
        const float h = halfExtents[i];
        const float e = axes[i]->Dot(toCentre);
        const float f = axes[i]->Dot(ray.direction);
        if (Abs(e) < h)
            ++slabsHoldingOrigin;
        if (Abs(f) > kParallel) {
            // With e = 3, h = 1 and f = 1 the crossings are 4 and 2, swapped so that t1 is the
            // entry.
            float t1 = (e + h) / f;
            float t2 = (e - h) / f;
            if (t1 > t2) {
                const float swap = t1;
                t1 = t2;
                t2 = swap;
            }
            nearT = Max(nearT, t1);
            farT = Min(farT, t2);
            if (nearT > farT || farT < 0.0f)
                return kNoHitDistance;
        } else if (e < -h || e > h) {
            return kNoHitDistance;
        }
    }
    if (slabsHoldingOrigin == 3)
        return 0.0f;
    // nearT is 0 for a start on the entry face, so the exit answers.
    return nearT > 0.0f ? nearT : farT;
}

} // namespace GAME
