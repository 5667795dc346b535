#pragma once

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

struct WorldRay;

// An axis-aligned box in its centre's region.
struct WorldABBox
{
    WorldVec3 centre;
    Vec3 halfExtents;

    WorldABBox() = default;
    WorldABBox(const WorldVec3& centre_, const Vec3& halfExtents_) : centre(centre_), halfExtents(halfExtents_) {}

    Region* GetRegion() const { return centre.GetRegion(); }
    // The box in its region's frame.
    ABBox GetRegionBox() const { return ABBox(centre.GetRegionPosition(), halfExtents); }

    // The corners, each reached from the centre with WorldVec3::Translate, so a
    // corner may lie in a neighbouring region.
    WorldVec3 GetMin() const;
    WorldVec3 GetMax() const;

    // Faces included; false without a region on either side.
    bool Contains(const WorldVec3& point) const;
    // Distance along the ray to the box (0 when the ray starts inside); the no-hit
    // value when it misses or either has no region.
    float GetIntersection(const WorldRay& ray) const;
};

} // namespace GAME
