#pragma once

#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// A half line starting in a region; the direction is in that region's frame (and,
// as region frames differ only by translation, in every region's frame).
struct WorldRay
{
    WorldVec3 origin;
    Vec3 direction;

    WorldRay() = default;
    WorldRay(const WorldVec3& origin_, const Vec3& direction_) : origin(origin_), direction(direction_) {}

    Region* GetRegion() const { return origin.GetRegion(); }
    // The ray in its region's frame.
    Ray GetRegionRay() const { return Ray(origin.GetRegionPosition(), direction); }
};

} // namespace GAME
