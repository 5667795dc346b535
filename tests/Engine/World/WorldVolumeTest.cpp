/*
 * Checks the frustum, box and ray types that pair geometry in a region's own frame with that
 * region. The fixture builds a world of two regions and makes it current; the tests that cross
 * regions state a shape in near and query it with points, rays or a target region from far.
 * Expected values are the same places worked out by hand in the other frame. Null regions are
 * tried too, and give no hit, no containment or an untouched output.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldABBox.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"

namespace GAME {
namespace {

const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));

// The current world holds two 100-unit cubes side by side: "near" spans world
// x -50..50, "far" x 50..150 and z -100..0. A point (x, y, z) of near is
// (x - 100, y, z + 50) in far.
class WorldVolumeTest : public ::testing::Test {
protected:
    void SetUp() override { World::SetCurrent(&world); }

    World world;
    // Members are initialised in declaration order, so world has to stay above the regions that
    // these initialisers add to it.
    Region* nearRegion = world.GetRegion(world.AddRegion("near", IntVec3(0, 0, 0), kCube, RegionId(1, 0, 0, 0)));
    Region* farRegion = world.GetRegion(world.AddRegion("far", IntVec3(100, 0, -50), kCube, RegionId(2, 0, 0, 0)));
};

// The box x 10..60, y -5..5, z -20..0 as six inward planes.
Frustum SlabFrustum()
{
    // A point p is inside a plane when normal · p + distance >= 0: the first two planes give x -
    // 10 >= 0 and 60 - x >= 0. Plane 0 must stay the x >= 10 side, because a test below reads it
    // by index.
    Frustum f;
    f.AddPlane(Plane(Vec3(1, 0, 0), -10));
    f.AddPlane(Plane(Vec3(-1, 0, 0), 60));
    f.AddPlane(Plane(Vec3(0, 1, 0), 5));
    f.AddPlane(Plane(Vec3(0, -1, 0), 5));
    f.AddPlane(Plane(Vec3(0, 0, 1), 20));
    f.AddPlane(Plane(Vec3(0, 0, -1), 0));
    return f;
}

TEST_F(WorldVolumeTest, DefaultFrustumHasNoRegionAndNoPlanes)
{
    WorldFrustum none;
    EXPECT_EQ(nullptr, none.GetRegion());
    EXPECT_EQ(0u, none.GetRegionFrustum().GetNumPlanes());
    none.Initialize(farRegion, SlabFrustum());
    EXPECT_EQ(farRegion, none.GetRegion());
    none.GetRegionFrustum().GetPlane(0).distance = 1;
    EXPECT_EQ(1.0f, none.GetRegionFrustum().GetPlane(0).distance);
}

TEST_F(WorldVolumeTest, RelativeFrustumHoldsTheSamePointsInTheOtherFrame)
{
    const WorldFrustum frustum(nearRegion, SlabFrustum());

    Frustum same;
    frustum.GetRelativeFrustum(nearRegion, same);
    ASSERT_EQ(6u, same.GetNumPlanes());
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(SlabFrustum().GetPlane(i).normal, same.GetPlane(i).normal);
        EXPECT_EQ(SlabFrustum().GetPlane(i).distance, same.GetPlane(i).distance);
    }

    Frustum inFar;
    // The normals stay and each distance grows by normal · (100, 0, -50), near's coordinates minus
    // far's. Plane 4, z + 20 >= 0 in near, becomes z - 30 >= 0 in far.
    frustum.GetRelativeFrustum(farRegion, inFar);
    ASSERT_EQ(6u, inFar.GetNumPlanes());
    EXPECT_EQ(90.0f, inFar.GetPlane(0).distance); // x >= 10 in near is x >= -90 in far
    struct Case
    {
        Vec3 nearPoint;
        bool inside;
    };
    // The second point lies on three faces at once, x = 10, y = 5 and z = 0, so faces count as
    // inside. The first is past near's edge at x = 50 yet inside, so the region does not cut the
    // frustum off.
    const Case cases[] = {
        {Vec3(55, 0, -10), true}, {Vec3(10, 5, 0), true}, {Vec3(65, 0, -10), false}, {Vec3(20, 0, 1), false},
    };
    for (const Case& c : cases) {
        const Vec3 farPoint = farRegion->GetRelativePosition(WorldVec3(nearRegion, c.nearPoint));
        EXPECT_EQ(c.inside, inFar.ContainsPoint(farPoint)) << c.nearPoint.x << " " << c.nearPoint.z;
    }
}

TEST_F(WorldVolumeTest, RelativeFrustumLeavesTheOutputAloneWithoutARegion)
{
    Frustum untouched;
    // A marker plane: it would be gone if either call cleared the output before finding a null
    // region.
    untouched.AddPlane(Plane(Vec3(0, 1, 0), 42));
    WorldFrustum(nearRegion, SlabFrustum()).GetRelativeFrustum(nullptr, untouched);
    WorldFrustum(nullptr, SlabFrustum()).GetRelativeFrustum(farRegion, untouched);
    ASSERT_EQ(1u, untouched.GetNumPlanes());
    EXPECT_EQ(42.0f, untouched.GetPlane(0).distance);
}

TEST_F(WorldVolumeTest, BoxContainsPointsOfAnyRegionFacesIncluded)
{
    // Spans x 30..50, y -10..10 and z -20..0. The far point (-50, 10, 50) is (50, 10, 0) in near,
    // the maximum corner; (-49.5, 0, 40) is (50.5, 0, -10), half a unit outside.
    const WorldABBox box(WorldVec3(nearRegion, Vec3(40, 0, -10)), Vec3(10, 10, 10));
    EXPECT_EQ(nearRegion, box.GetRegion());
    EXPECT_EQ(Vec3(40, 0, -10), box.GetRegionBox().centre);
    EXPECT_EQ(Vec3(10, 10, 10), box.GetRegionBox().halfExtents);
    struct Case
    {
        const char* name;
        WorldVec3 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", WorldVec3(nearRegion, Vec3(40, 0, -10)), true},
        {"min corner", WorldVec3(nearRegion, Vec3(30, -10, -20)), true},
        {"corner given in far", WorldVec3(farRegion, Vec3(-50, 10, 50)), true},
        {"just past the face in far", WorldVec3(farRegion, Vec3(-49.5f, 0, 40)), false},
        {"no region", WorldVec3(nullptr, Vec3(40, 0, -10)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.point)) << c.name;
    EXPECT_FALSE(WorldABBox(WorldVec3(nullptr, Vec3()), Vec3(10, 10, 10)).Contains(WorldVec3(nearRegion, Vec3())));
}

TEST_F(WorldVolumeTest, BoxCornersFollowTheirPositionIntoTheRegionHoldingThem)
{
    // The maximum corner is (60, 5, -15) in near's frame. That is past x = 50, so GetMax returns
    // it in far as (60 - 100, 5, -15 + 50).
    const WorldABBox box(WorldVec3(nearRegion, Vec3(40, 0, -20)), Vec3(20, 5, 5));
    EXPECT_EQ(WorldVec3(nearRegion, Vec3(20, -5, -25)), box.GetMin());
    EXPECT_EQ(WorldVec3(farRegion, Vec3(-40, 5, 35)), box.GetMax());
}

TEST_F(WorldVolumeTest, RayAgainstBoxAcrossRegions)
{
    const WorldABBox box(WorldVec3(nearRegion, Vec3(40, 0, -10)), Vec3(10, 10, 10));
    struct Case
    {
        const char* name;
        WorldRay ray;
        float distance;
    };
    const float miss = kNoHitDistance;
    // In near's frame the first ray starts at (80, 0, -10) and reaches the face x = 50 after 30
    // units. The third starts at z = 10, outside the box's z range, and never enters it.
    const Case cases[] = {
        {"from far toward the box", WorldRay(WorldVec3(farRegion, Vec3(-20, 0, 40)), Vec3(-1, 0, 0)), 30},
        {"from far away from it", WorldRay(WorldVec3(farRegion, Vec3(-20, 0, 40)), Vec3(1, 0, 0)), miss},
        {"passing beside it", WorldRay(WorldVec3(farRegion, Vec3(-20, 0, 60)), Vec3(-1, 0, 0)), miss},
        {"starting inside", WorldRay(WorldVec3(nearRegion, Vec3(41, 1, -9)), Vec3(0, 1, 0)), 0},
        {"no region", WorldRay(WorldVec3(nullptr, Vec3(60, 0, -10)), Vec3(-1, 0, 0)), miss},
    };
    for (const Case& c : cases) {
        const float d = box.GetIntersection(c.ray);
        // Infinity is tested apart, because EXPECT_FLOAT_EQ allows four units in the last place
        // and would accept the largest finite float as well.
        if (std::isinf(c.distance))
            EXPECT_TRUE(std::isinf(d) && d > 0) << c.name << ": " << d;
        else
            EXPECT_FLOAT_EQ(c.distance, d) << c.name;
    }
    const WorldABBox noRegion(WorldVec3(), Vec3(10, 10, 10));
    EXPECT_EQ(miss, noRegion.GetIntersection(cases[3].ray));
}

TEST_F(WorldVolumeTest, RayAndIntersectionValues)
{
    const WorldRay ray(WorldVec3(farRegion, Vec3(1, 2, 3)), Vec3(0, 0, 1));
    EXPECT_EQ(farRegion, ray.GetRegion());
    EXPECT_EQ(Vec3(1, 2, 3), ray.GetRegionRay().origin);
    EXPECT_EQ(Vec3(0, 0, 1), ray.GetRegionRay().direction);

    const WorldIntersection empty;
    EXPECT_FALSE(empty.IsHit());
    EXPECT_TRUE(std::isinf(empty.distance) && empty.distance > 0);
    EXPECT_EQ(nullptr, empty.point.GetRegion());
    EXPECT_EQ(PhysicsSurface::None, empty.surface);
}

} // namespace
} // namespace GAME
