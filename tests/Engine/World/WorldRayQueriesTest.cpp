#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/DirtyRect.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Ray.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Engine/World/WorldVec3.h"
#include "Support/EntityTestPeer.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An outdoor region and a cave 1000 units below it, joined by a doorway at
// z = 10 outside (facing +z) and at the cave's origin.
class WorldRayQueriesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
    }

    World world;
    WorldBuilder build{world};
    Region* outside = build.Loaded("outside", IntVec3(0, 0, 0));
    Region* cave = build.Loaded("cave", IntVec3(0, -1000, 0));
    WorldBuilder::Pair doorway = build.Link(outside, Coords::FromOrigin(Vec3(0, 0, 10)), cave, Coords());
};

TEST_F(WorldRayQueriesTest, HitBehindTheFirstPortalWinsOverACloserOneInFront)
{
    WorldBlock* porch = build.Block(outside, Vec3(0, 1, 25));  // between the eye and the doorway
    WorldBlock* inside = build.Block(cave, Vec3(0, 1, 0));     // behind the doorway
    WorldBlock* wall = build.Block(outside, Vec3(20, 1, 0));   // off to the side, no doorway on the way
    ASSERT_TRUE(porch && inside && wall);

    WorldIntersection hit;
    world.GetIntersection(WorldRay(WorldVec3(outside, Vec3(0, 1, 30)), Vec3(0, 0, -1)), hit, PhysicsSurface::None,
                          false);
    ASSERT_TRUE(hit.IsHit());
    EXPECT_NEAR(19.0f, hit.distance, 1e-4f);
    EXPECT_EQ(cave, hit.point.GetRegion());
    EXPECT_NEAR(1.0f, hit.point.GetRegionPosition().z, 1e-4f);

    // Without a portal on the way the nearest hit of the loaded regions counts.
    world.GetIntersection(WorldRay(WorldVec3(outside, Vec3(20, 1, 30)), Vec3(0, 0, -1)), hit, PhysicsSurface::None,
                          false);
    EXPECT_NEAR(29.0f, hit.distance, 1e-4f);
    EXPECT_EQ(outside, hit.point.GetRegion());
    // Nothing on the way: no hit.
    world.GetIntersection(WorldRay(WorldVec3(outside, Vec3(-20, 1, 30)), Vec3(0, 0, -1)), hit, PhysicsSurface::None,
                          false);
    EXPECT_FALSE(hit.IsHit());
}

TEST_F(WorldRayQueriesTest, PortalTraceFindsTheDoorwayFromItsFrontOnly)
{
    float t = 0.0f;
    EXPECT_EQ(doorway.front, world.TraceRayAgainstPortals(WorldRay(WorldVec3(outside, Vec3(0, 1, 30)), Vec3(0, 0, -1)),
                                                          t, false));
    EXPECT_NEAR(20.0f, t, 1e-4f);
    EXPECT_EQ(nullptr, world.TraceRayAgainstPortals(WorldRay(WorldVec3(outside, Vec3(0, 1, -30)), Vec3(0, 0, 1)), t,
                                                    false));
    EXPECT_EQ(kInfinity, t);
    EXPECT_EQ(doorway.front, world.TraceRayAgainstPortals(WorldRay(WorldVec3(outside, Vec3(0, 1, -30)), Vec3(0, 0, 1)),
                                                          t, true));
}

TEST_F(WorldRayQueriesTest, PickAnswersFromTheFirstLoadedRegionNotTheNearest)
{
    // A region overlapping the outside one, listed after it, holds the nearer block.
    Region* annex = build.Loaded("annex", IntVec3(0, 0, 30));
    WorldBlock* farther = build.Block(outside, Vec3(30, 0, -45));
    WorldBlock* nearer = build.Block(annex, Vec3(30, 0, -10));
    ASSERT_TRUE(farther && nearer);
    const WorldRay ray(WorldVec3(outside, Vec3(30, 0, 45)), Vec3(0, 0, -1));
    EXPECT_EQ(farther, world.PickEntity(ray));
    std::vector<Entity*> all;
    world.PickEntities(ray, all);
    EXPECT_EQ(2u, all.size());
    EXPECT_EQ(nullptr, world.PickEntity(WorldRay(WorldVec3(outside, Vec3(-30, 0, 45)), Vec3(0, 0, -1))));
}

TEST_F(WorldRayQueriesTest, EmptyWorldsAnswerNothing)
{
    World empty;
    WorldBuilder emptyBuild(empty);
    Region* bare = emptyBuild.Unloaded("bare", IntVec3(0, 0, 0));
    const WorldRay down(WorldVec3(bare, Vec3(0, 10, 0)), Vec3(0, -1, 0));
    EXPECT_EQ(-1, empty.PickRegion(down));
    EXPECT_EQ(nullptr, empty.PickEntity(down));
    float t = 0.0f;
    EXPECT_EQ(nullptr, empty.TraceRayAgainstPortals(down, t, true));
    // Loaded regions without terrain or grid hold no ground to pick.
    EXPECT_EQ(-1, world.PickRegion(WorldRay(WorldVec3(outside, Vec3(0, 10, 0)), Vec3(0, -1, 0))));
}

TEST_F(WorldRayQueriesTest, DistanceAndDirectionTakeThePortalWhenShorter)
{
    const WorldVec3 porch(outside, Vec3(0, 0, 12));
    const WorldVec3 cellar(cave, Vec3(0, 0, -2)); // 4 units away through the doorway, 1000 by the offsets
    EXPECT_NEAR(4.0f, world.GetDistance(porch, cellar), 1e-4f);
    EXPECT_NEAR(4.0f, world.GetDistance(cellar, porch), 1e-4f);
    const Vec3 direction = world.GetDirection(porch, cellar);
    EXPECT_NEAR(0.0f, direction.y, 1e-4f);
    EXPECT_NEAR(-4.0f, direction.z, 1e-4f);

    // Without the partner the offsets are the only way.
    cave->DestroyPortal(doorway.back);
    EXPECT_NEAR(std::sqrt(1000.0f * 1000.0f + 14.0f * 14.0f), world.GetDistance(porch, cellar), 1e-2f);
    EXPECT_NEAR(-1000.0f, world.GetDirection(porch, cellar).y, 1e-3f);

    const WorldVec3 here(outside, Vec3(3, 4, 0));
    EXPECT_EQ(5.0f, world.GetDistance(WorldVec3(outside, Vec3()), here));
    EXPECT_EQ(kInfinity, world.GetDistance(WorldVec3(), here));
    EXPECT_EQ(kInfinity, world.GetDistance(here, WorldVec3()));
}

TEST_F(WorldRayQueriesTest, FloorIsFoundWithinReachAboveOrBelow)
{
    ASSERT_TRUE(build.Block(outside, Vec3(30, 0, 0), Vec3(1, 0.1f, 1)));
    const struct
    {
        float y, floor;
    } cases[] = {
        {2.0f, 0.1f},   // the top, found looking down
        {-2.7f, -0.1f}, // the bottom, found looking up
        {9.0f, 0.1f},   // the rays are not limited to the reach, only raised or lowered by it
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.floor, world.GetNearestFloorHeight(WorldVec3(outside, Vec3(30, c.y, 0))), 1e-4f) << c.y;
    EXPECT_EQ(-kInfinity, world.GetNearestFloorHeight(WorldVec3(outside, Vec3(-30, 0, 0)))); // over nothing
}

TEST_F(WorldRayQueriesTest, APositionWithoutAPathMeshUnderItTakesTheWorldsFloor)
{
    ASSERT_TRUE(build.Block(outside, Vec3(30, 0, 0), Vec3(1, 0.1f, 1)));
    World* previous = World::GetCurrent();
    World::SetCurrent(&world);
    WorldVec3 above(outside, Vec3(30, 2, 0));
    EXPECT_TRUE(above.PutOnFloor());
    EXPECT_NEAR(0.1f, above.GetRegionPosition().y, 1e-4f);
    WorldVec3 overNothing(outside, Vec3(-30, 2, 0));
    EXPECT_FALSE(overNothing.PutOnFloor());
    EXPECT_EQ(2.0f, overNothing.GetRegionPosition().y);
    World::SetCurrent(previous);
}

TEST_F(WorldRayQueriesTest, TerrainHeightOverEmptySpaceAndOverRegionsWithoutTerrain)
{
    EXPECT_EQ(-9999999.0f, world.GetHighestTerrainHeight(nullptr, 0, 0));
    EXPECT_EQ(-9999999.0f, world.GetHighestTerrainHeight(outside, 5000, 0));
    EXPECT_EQ(-kInfinity, world.GetHighestTerrainHeight(outside, 0, 0));
    world.CreateWorldGrid();
    EXPECT_EQ(-9999999.0f, world.GetHighestTerrainHeight(outside, 5000, 0));
    EXPECT_EQ(-kInfinity, world.GetHighestTerrainHeight(outside, 0, 0));
}

TEST_F(WorldRayQueriesTest, TerrainHeightIsTheHighestGroundOfTheRegionsOverThePoint)
{
    // A hill raised 10 whose ground stands 5 above its origin, and a crypt 30
    // up whose grid floor is at its origin; both overlap the outside.
    Region* hill = build.Loaded("hill", IntVec3(0, 10, 0));
    hill->GetLevelPtr()->NewTerrain(17, 17);
    Terrain* ground = hill->GetLevelPtr()->GetEditableTerrain();
    ASSERT_NE(ground, nullptr);
    for (uint32_t x = 0; x < 17; ++x)
        for (uint32_t z = 0; z < 17; ++z)
            ground->SetBaseHeight(x, z, 5.0f);
    ground->AddDirtyRect(DirtyRect(0, 0, 17, 17));
    ground->ProcessDirtyRects();
    EXPECT_FLOAT_EQ(15.0f, world.GetHighestTerrainHeight(outside, 8, 8));
    EXPECT_FLOAT_EQ(5.0f, world.GetHighestTerrainHeight(hill, 8, 8)) << "in the hill's own frame";

    Region* crypt = build.Loaded("crypt", IntVec3(200, 30, 0));
    crypt->GetLevelPtr()->NewGrid(2, 2, 2);
    ASSERT_NE(crypt->GetLevelPtr()->GetGridRegion(), nullptr);
    EXPECT_FLOAT_EQ(30.0f, world.GetHighestTerrainHeight(outside, 208, 8));
    EXPECT_FLOAT_EQ(1030.0f, world.GetHighestTerrainHeight(cave, 208, 8)) << "the crypt is 1030 above the cave";
    world.CreateWorldGrid();
    EXPECT_FLOAT_EQ(15.0f, world.GetHighestTerrainHeight(outside, 8, 8));
    EXPECT_FLOAT_EQ(30.0f, world.GetHighestTerrainHeight(outside, 208, 8));
}

} // namespace
} // namespace GAME
