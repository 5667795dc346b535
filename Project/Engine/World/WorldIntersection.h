#pragma once

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Ray.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// The result of a ray query across regions: the distance to the hit, the point
// hit and the surface hit. Empty (no hit, no region) until a query fills it.
struct WorldIntersection
{
    float distance = kNoHitDistance;
    WorldVec3 point;
    PhysicsSurface surface = PhysicsSurface::None;

    bool IsHit() const { return distance < kNoHitDistance; }
};

} // namespace GAME
