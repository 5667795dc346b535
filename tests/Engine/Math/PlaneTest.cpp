/*
 * Checks where a ray meets a plane and how a plane mirrors a placement. A plane is a normal and an
 * offset, with points on it satisfying normal dot p + offset = 0, so the plane y = 2 has offset
 * -2.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Ray.h"

namespace GAME {
namespace {

TEST(PlaneTest, RayMeetsThePlaneOnlyAheadOfItsOrigin)
{
    // The plane y = 2.
    const Plane plane(Vec3(0, 1, 0), -2.0f);
    struct Case
    {
        const char* name;
        Ray ray;
        float expected;
    };
    // The distance is counted in lengths of the direction vector: at 0.5 per step the slanted ray
    // needs 4 steps to climb 2. Starting on the plane gives 0, not a miss.
    const Case cases[] = {
        {"straight up from below", Ray(Vec3(1, 0, 1), Vec3(0, 1, 0)), 2.0f},
        {"slanted", Ray(Vec3(0, 0, 0), Vec3(0, 0.5f, 0)), 4.0f},
        {"from above, heading up", Ray(Vec3(0, 3, 0), Vec3(0, 1, 0)), kNoHitDistance},
        {"parallel", Ray(Vec3(0, 0, 0), Vec3(1, 0, 0)), kNoHitDistance},
        {"starting on it", Ray(Vec3(5, 2, 5), Vec3(0, -1, 0)), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plane.GetIntersection(c.ray), c.expected) << c.name;
}

TEST(PlaneTest, ReflectedPlacementMirrorsOriginAndAxes)
{
    // The plane y = 1 mirrors a placement standing at height 3 looking along
    // +Y and +Z.
    const Plane plane(Vec3(0, 1, 0), -1.0f);
    const Coords placement(Vec3(1, 0, 0), Vec3(0, 0.6f, 0.8f), Vec3(0, -0.8f, 0.6f), Vec3(2, 3, 4));
    // The origin is 2 above the plane and lands 2 below it, at y = -1. Axes are directions, so the
    // offset does not move them and just their y parts change sign.
    const Coords mirrored = plane.ReflectCoords(placement);
    EXPECT_EQ(mirrored.origin, Vec3(2, -1, 4));
    EXPECT_EQ(mirrored.xAxis, Vec3(1, 0, 0));
    EXPECT_EQ(mirrored.yAxis, Vec3(0, -0.6f, 0.8f));
    EXPECT_EQ(mirrored.zAxis, Vec3(0, 0.8f, 0.6f));
}

} // namespace
} // namespace GAME
