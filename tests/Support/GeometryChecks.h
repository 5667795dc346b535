#pragma once

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

inline void ExpectVec3Near(const Vec3& expected, const Vec3& actual, const char* what = "",
                           float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// A placement turned `radians` about `axis` (any length) and moved to `origin`.
inline Coords Turned(const Vec3& axis, float radians, const Vec3& origin)
{
    Coords placement = Coords::FromAxisAngle(axis.Unit(), radians);
    placement.origin = origin;
    return placement;
}

} // namespace GAME
