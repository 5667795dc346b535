#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ABBox.h"
#include "Engine/Core/Frustum.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {
namespace {

const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));

// Two 100-unit cubes side by side: "near" spans world x -50..50, "far" x 50..150
// and z -100..0.
class WorldTest : public ::testing::Test {
protected:
    World world;
    Region* nearRegion = world.GetRegion(world.AddRegion("near.lvl", IntVec3(0, 0, 0), kCube, RegionId(1, 0, 0, 0)));
    Region* farRegion = world.GetRegion(world.AddRegion("far.lvl", IntVec3(100, 0, -50), kCube, RegionId(2, 0, 0, 0)));
};

TEST_F(WorldTest, AddRegionAppendsRegionsThatAreFoundByIndexAndById)
{
    ASSERT_EQ(2, world.GetNumRegions());
    EXPECT_EQ("near.lvl", nearRegion->GetName());
    EXPECT_EQ(0, nearRegion->GetIndex());
    EXPECT_EQ(1, farRegion->GetIndex());
    EXPECT_EQ(&world, farRegion->GetWorld());
    EXPECT_EQ(IntVec3(100, 0, -50), farRegion->GetOffsetFromWorld());
    EXPECT_EQ(kCube.halfExtents, farRegion->GetBoundingBox().halfExtents);

    EXPECT_EQ(farRegion, world.GetRegionById(RegionId(2, 0, 0, 0)));
    EXPECT_EQ(1, world.GetRegionIndex(RegionId(2, 0, 0, 0)));
    EXPECT_EQ(1, world.GetRegionIndex(farRegion));

    EXPECT_EQ(nullptr, world.GetRegion(-1));
    EXPECT_EQ(nullptr, world.GetRegion(2));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId(3, 0, 0, 0)));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId()));
    EXPECT_EQ(-1, world.GetRegionIndex(RegionId(3, 0, 0, 0)));
    EXPECT_EQ(-1, world.GetRegionIndex(nullptr));
}

TEST_F(WorldTest, RegionAddedWithTheInvalidIdGetsAUniqueOneThatFindsIt)
{
    const int first = world.AddRegion("a", IntVec3(), kCube, RegionId());
    const int second = world.AddRegion("b", IntVec3(), kCube, RegionId());
    const RegionId idA = world.GetRegion(first)->GetId();
    const RegionId idB = world.GetRegion(second)->GetId();
    EXPECT_FALSE(idA.IsInvalid());
    EXPECT_NE(idA, idB);
    EXPECT_EQ(world.GetRegion(first), world.GetRegionById(idA));
    EXPECT_EQ(world.GetRegion(second), world.GetRegionById(idB));
}

TEST_F(WorldTest, RelativePositionAddsTheOffsetDifference)
{
    EXPECT_EQ(Vec3(101, 2, -47), nearRegion->GetRelativePosition(WorldVec3(farRegion, Vec3(1, 2, 3))));
    EXPECT_EQ(Vec3(-99, 2, 53), farRegion->GetRelativePosition(WorldVec3(nearRegion, Vec3(1, 2, 3))));
    EXPECT_EQ(Vec3(1, 2, 3), farRegion->GetRelativePosition(WorldVec3(farRegion, Vec3(1, 2, 3))));
    EXPECT_EQ(Vec3(0, 0, 0), farRegion->GetRelativePosition(WorldVec3(nullptr, Vec3(1, 2, 3))));
}

TEST_F(WorldTest, OffsetDifferenceOfDistantRegionsDoesNotOverflow)
{
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    Region* east = world.GetRegion(world.AddRegion("east", IntVec3(maxInt, 0, 0), kCube, RegionId()));
    Region* west = world.GetRegion(world.AddRegion("west", IntVec3(minInt, 0, 0), kCube, RegionId()));
    EXPECT_FLOAT_EQ(4294967295.0f, east->GetOffsetRelativeTo(*west).x);
    EXPECT_FLOAT_EQ(-4294967295.0f, west->GetOffsetRelativeTo(*east).x);
}

TEST_F(WorldTest, RegionContainingPointSearchesEveryRegionInTheSourceFrame)
{
    struct Case
    {
        const char* name;
        Region* source;
        Vec3 point;
        Region* expected;
    };
    const Case cases[] = {
        {"inside the source", nearRegion, Vec3(10, 0, 10), nearRegion},
        {"inside the other region", nearRegion, Vec3(120, 0, -60), farRegion},
        {"given from the other frame", farRegion, Vec3(-100, 0, 50), nearRegion},
        {"on a shared face the first wins", nearRegion, Vec3(50, 0, -10), nearRegion},
        {"on the far face of the far box", nearRegion, Vec3(150, 50, -100), farRegion},
        {"outside every box", nearRegion, Vec3(0, 51, 0), nullptr},
        {"null source", nullptr, Vec3(0, 0, 0), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, world.GetRegionContainingPoint(c.source, c.point)) << c.name;
}

TEST_F(WorldTest, UnloadDestroysEveryRegionAndForgetsTheirIds)
{
    world.Unload();
    EXPECT_EQ(0, world.GetNumRegions());
    EXPECT_EQ(nullptr, world.GetRegion(0));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId(1, 0, 0, 0)));
    EXPECT_EQ(nullptr, world.GetFileName());

    // The emptied world takes new regions from index 0 on.
    const int index = world.AddRegion("again.lvl", IntVec3(), kCube, RegionId(2, 0, 0, 0));
    EXPECT_EQ(0, index);
    EXPECT_EQ(world.GetRegion(0), world.GetRegionById(RegionId(2, 0, 0, 0)));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId(1, 0, 0, 0)));
}

TEST_F(WorldTest, RegionsHoldNoLevelSoQueriesFindNothing)
{
    EXPECT_FALSE(nearRegion->IsLevelLoaded());
    EXPECT_EQ(nullptr, nearRegion->GetLevel(false));
    EXPECT_EQ(nullptr, nearRegion->GetLevel(true));

    // What the caller collected before stays.
    int earlier = 0;
    std::vector<Entity*> entities{reinterpret_cast<Entity*>(&earlier)};
    world.GetEntitiesInFrustum(entities, WorldFrustum(nearRegion, Frustum()), false, EntityListInitialized, false,
                               true);
    EXPECT_EQ(1u, entities.size());
}

TEST_F(WorldTest, CurrentWorldIsClearedWhenThatWorldIsDestroyed)
{
    World::SetCurrent(&world);
    EXPECT_EQ(&world, World::GetCurrent());
    {
        World other;
        EXPECT_EQ(&world, World::GetCurrent()); // another world going away leaves it
    }
    EXPECT_EQ(&world, World::GetCurrent());
    {
        World replacement;
        World::SetCurrent(&replacement);
    }
    EXPECT_EQ(nullptr, World::GetCurrent());
}

TEST(WorldShiftFrustumTest, MovesEveryPlaneByTheShift)
{
    Frustum in;
    in.AddPlane(Plane(Vec3(1, 0, 0), 5));
    in.AddPlane(Plane(Vec3(0, 0, -1), 2));
    Frustum out;
    World::ShiftFrustum(in, Vec3(3, 7, -4), out);
    ASSERT_EQ(2u, out.GetNumPlanes());
    EXPECT_EQ(Vec3(1, 0, 0), out.GetPlane(0).normal);
    EXPECT_EQ(2.0f, out.GetPlane(0).distance);
    EXPECT_EQ(Vec3(0, 0, -1), out.GetPlane(1).normal);
    EXPECT_EQ(-2.0f, out.GetPlane(1).distance);
    // The moved volume holds the moved points.
    EXPECT_TRUE(out.ContainsPoint(Vec3(-2, 0, -2)));
    EXPECT_FALSE(out.ContainsPoint(Vec3(-2.5f, 0, -2)));
}

TEST(WorldShiftFrustumTest, KeepsAllSixtyFourPlanes)
{
    Frustum in;
    for (unsigned i = 0; i < Frustum::kMaxPlanes; ++i)
        ASSERT_TRUE(in.AddPlane(Plane(Vec3(0, 1, 0), static_cast<float>(i))));
    Frustum out;
    World::ShiftFrustum(in, Vec3(0, 1, 0), out);
    ASSERT_EQ(Frustum::kMaxPlanes, out.GetNumPlanes());
    EXPECT_EQ(62.0f, out.GetPlane(63).distance);
}

} // namespace
} // namespace GAME
