#pragma once

#include <limits>

#include "Engine/Math/Vec3.h"

namespace GAME {

// The distance every ray test answers when nothing is hit.
inline constexpr float kNoHitDistance = std::numeric_limits<float>::infinity();

// A half line. The direction is expected to be a unit vector, so that the
// distances the ray tests answer are lengths.
struct Ray
{
    Vec3 origin;
    Vec3 direction;

    constexpr Ray() = default;
    constexpr Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(direction_) {}

    Vec3 GetPoint(float t) const { return origin + direction * t; }
};

} // namespace GAME
