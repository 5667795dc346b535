#pragma once

#include "Engine/Math/Vec3.h"

namespace GAME {

// Three corners; the winding gives the front face (portals take their plane
// from it).
struct Triangle
{
    Vec3 corners[3];

    constexpr Triangle() = default;
    constexpr Triangle(const Vec3& a, const Vec3& b, const Vec3& c) : corners{a, b, c} {}
};

} // namespace GAME
