/*
 * Builds level files in memory with flat sampled ground and one raised plug, then checks that
 * physics and terrain queries see both. One fixture loads such a level directly into a region and
 * lets blocks fall on it under a controlled clock. The other writes two levels to disk and queries
 * the first while the second is loading. Expected numbers follow from the height given to the
 * level builder, with the plug 1 above it.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Levels/Level.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Streaming/StreamingFixture.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/WorldBuilder.h"
#include "Writers/LevelWriter.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

// A level file whose ground is a run-time terrain of 17 x 17 samples at
// `height`, with two layers and a plug raised 1 above it over (4..6, 4..6).
std::vector<uint8_t> PluggedLevel(float height)
{
    TerrainWriter::RunTime ground = TerrainWriter::Heights(17, 17, std::vector<float>(17 * 17, height));
    ground.layerTypes = {"", ""};
    TerrainWriter::Plug plug;
    const float h = height + 1.0f;
    // Each corner is given as x, z, height and then an upward normal. The two triangles share the
    // diagonal from (4, 4) to (6, 6) and together cover the square.
    plug.triangles.push_back({4, 4, h, 0, 1, 0, 6, 4, h, 0, 1, 0, 6, 6, h, 0, 1, 0});
    plug.triangles.push_back({4, 4, h, 0, 1, 0, 6, 6, h, 0, 1, 0, 4, 6, h, 0, 1, 0});
    plug.layers = {1};
    ground.plugs = {plug};
    LevelWriter level(13);
    level.Ground(Level::kGroundRunTimeTerrain, TerrainWriter::RunTimeTerrain(ground));
    return level.Build();
}

// Physics over a world whose one region's level was read from a file with
// run-time ground, on a fake clock.
class RunTimeGroundRestingTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in, so this wrapper is what stops
        // the set-up here if the base set-up fails.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        // The fake clock must exist before the time system starts, so that the time system begins
        // on it. TearDown goes the other way and frees the clock after the reset.
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        region = build.Loaded("ground", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        const std::vector<uint8_t> bytes = PluggedLevel(0.0f);
        ASSERT_TRUE(region->GetLevelPtr()->Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        // Confirms that the file produced the run-time ground class. Without this the resting
        // tests could pass on some other kind of ground.
        ASSERT_NE(dynamic_cast<TerrainRT*>(region->GetLevelPtr()->GetTerrain()), nullptr);
        World::SetCurrent(&world);
        physics = engine->GetPhysicsEngine();
        physics->Update(WorldVec3(region, Vec3()));
    }

    void TearDown() override
    {
        // The test world is taken down while the engine and its physics still exist, so this has
        // to come before the base TearDown.
        TearDownTestWorld(world, *physics, engine->GetWorld());
        InitializedEngineFixture::TearDown();
        ResetTimeSystem();
        clock.reset();
    }

    // Drops a block and runs the simulation until it rests; its final height.
    float Drop(const Vec3& position, const Vec3& half)
    {
        WorldBlock* body = build.Block(region, position, half);
        EXPECT_NE(body, nullptr);
        // Fatal assertions cannot be used in a function that returns a value. The height of -1000
        // makes the caller's comparison fail as well.
        if (body == nullptr)
            return -1000.0f;
        body->SetGravityEnabled(true);
        body->SetPhysicsType(PhysicsTypeRigidBody);
        UpdateTime();
        physics->Update(WorldVec3(region, Vec3()));
        // At most 600 steps of 0.02 are run, or 12 seconds of simulated time. The body's
        // simulation switches off when it comes to rest, which ends the loop early.
        for (int step = 0; step < 600 && body->IsSimulationEnabled(); ++step)
            physics->RunSimulation(0.02f, 8);
        EXPECT_FALSE(body->IsSimulationEnabled()) << "never came to rest";
        return body->GetCoords().GetOrigin().GetRegionPosition().y;
    }

    std::unique_ptr<FakeClock> clock;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    PhysicsEngine* physics = nullptr;
};

TEST_F(RunTimeGroundRestingTest, ASmallBodyOverSliversOfFourCellsRestsOnTheGround)
{
    // A box 0.3 wide centred just off a sample: its underside covers slivers
    // of the triangles of the four cells around (11, 11).
    EXPECT_NEAR(Drop(Vec3(10.95f, 2.0f, 11.05f), Vec3(0.15f, 0.15f, 0.15f)), 0.15f, 0.1f);
}

TEST_F(RunTimeGroundRestingTest, ABodyRestsOnAPlug)
{
    // The block spans 4.5 to 5.5 on both axes, wholly over the plug. It rests at 1 + 0.25; falling
    // through to the ground would give 0.25.
    EXPECT_NEAR(Drop(Vec3(5.0f, 3.0f, 5.0f), Vec3(0.5f, 0.25f, 0.5f)), 1.25f, 0.1f);
}

// A plugged level streams in on the level-loading thread while the main
// thread asks another region's run-time ground for heights, rays and contacts.
class RunTimeGroundStreamingTest : public StreamingFixture
{
};

TEST_F(RunTimeGroundStreamingTest, APluggedLevelLoadsInTheBackgroundWhileAnotherRegionIsQueried)
{
    // The two levels have different heights, so an answer taken from the wrong ground would show
    // up in the numbers.
    const std::vector<uint8_t> nearBytes = PluggedLevel(2.0f);
    const std::vector<uint8_t> farBytes = PluggedLevel(5.0f);
    WriteData("levels/near.lvl", nearBytes);
    WriteData("levels/far.lvl", farBytes);
    Region* nearRegion = AddRegion("levels/near.lvl");
    Region* farRegion = AddRegion("levels/far.lvl", IntVec3(1000, 0, 0));
    NextFrame();
    // The near region is brought in completely first, because its ground is queried while the far
    // one loads.
    world->Update({WorldFrustum(nearRegion, BoxView(Vec3(8, 0, 8), 10.0f))});
    ASSERT_TRUE(FinishPostLoad(nearRegion));
    const TerrainBase* nearGround = nearRegion->GetLevel(false)->GetTerrain();
    ASSERT_NE(nearGround, nullptr);

    NextFrame();
    world->Update({WorldFrustum(nearRegion, BoxView(Vec3(8, 0, 8), 10.0f)),
                   WorldFrustum(farRegion, BoxView(Vec3(130, 0, 0), 10.0f))});
    int queries = 0;
    // The cap keeps the test from running forever. The loop may also end after few queries or none
    // if loading is quick, so the number is recorded and not asserted.
    while (!farRegion->IsLoadingFinished() && queries < 100000)
    {
        // The point lies beside the plug in x, so the plain ground height of 2 is expected.
        EXPECT_FLOAT_EQ(nearGround->GetHeightInterpolated(3.5f, 9.25f), 2.0f);
        Intersection hit;
        nearGround->GetIntersection(Ray(Vec3(5, 10, 5), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
        // The ray starts at 10 and meets the plug at 2 + 1 = 3, hence 7. Hitting the ground under
        // the plug would give 8.
        EXPECT_FLOAT_EQ(hit.distance, 7.0f) << "the plug stands 1 above the ground";
        CollisionContact contacts[8];
        // The box reaches from 1.5 to 3.5 in height and so cuts the ground at 2, which gives the
        // contact search triangles to work on.
        nearGround->FindCollisions(OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(10, 2.5f, 10))), contacts, 8,
                                   PhysicsSurface::None);
        ++queries;
    }
    // The loop can stop at its cap with loading still under way, so the wait is needed before the
    // far level is examined.
    farRegion->WaitForLoadingToFinish();
    RecordProperty("queriesWhileLoading", queries);
    ASSERT_TRUE(farRegion->IsLoadingFinished());
    ASSERT_TRUE(FinishPostLoad(farRegion));
    const TerrainBase* farGround = farRegion->GetLevel(false)->GetTerrain();
    ASSERT_NE(farGround, nullptr);
    EXPECT_EQ(farGround->GetTerainType(), TerrainBaseTypeRunTime);
    std::vector<TerrainObject*> objects;
    farGround->GetAllObjects(objects);
    int plugs = 0;
    for (TerrainObject* object : objects)
        plugs += object->GetRTTIClassInfo().IsA(TerrainPlug::GetStaticClassInfo()) ? 1 : 0;
    EXPECT_EQ(plugs, 1);
    Intersection hit;
    farGround->GetIntersection(Ray(Vec3(5, 10, 5), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
    // The far plug stands at 5 + 1 = 6, and the ray from 10 travels 4 to reach it.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
}

} // namespace
} // namespace GAME
