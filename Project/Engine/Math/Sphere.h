#pragma once

#include "Engine/Math/Vec3.h"

namespace GAME {

struct Ray;

struct Sphere
{
    Vec3 centre;
    float radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vec3& centre_, float radius_) : centre(centre_), radius(radius_) {}

    // Distance along the ray to the sphere: 0 when the ray starts inside, the
    // no-hit value when it misses. A ray starting exactly on the surface ignores
    // the surface it starts on: it answers the far side when heading in and 0
    // when heading out.
    float GetIntersection(const Ray& ray) const;
};

} // namespace GAME
