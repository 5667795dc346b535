/*
 * Answers corner, containment and ray queries by working from the centre, so a point or ray in
 * another region is first turned into an offset from the box.
 */
#include "Engine/World/WorldABBox.h"

#include "Engine/Math/Ray.h"
#include "Engine/World/WorldRay.h"

namespace GAME {

WorldVec3 WorldABBox::GetMin() const
{
    WorldVec3 corner = centre;
    corner.Translate(-halfExtents, false);
    return corner;
}

WorldVec3 WorldABBox::GetMax() const
{
    WorldVec3 corner = centre;
    corner.Translate(halfExtents, false);
    return corner;
}

bool WorldABBox::Contains(const WorldVec3& point) const
{
    // Without a region the difference is infinite and fails every comparison.
    const Vec3 d = point - centre;
    for (int i = 0; i < 3; ++i) {
        // The negated range test also turns away a NaN component.
        if (!(d[i] >= -halfExtents[i] && d[i] <= halfExtents[i]))
            return false;
    }
    return true;
}

float WorldABBox::GetIntersection(const WorldRay& ray) const
{
    if (ray.GetRegion() == nullptr || centre.GetRegion() == nullptr)
        return kNoHitDistance;
    // Shifts the ray so the box can sit at zero.
    const Ray local(ray.origin - centre, ray.direction);
    return ABBox(Vec3(), halfExtents).GetIntersection(local);
}

} // namespace GAME
