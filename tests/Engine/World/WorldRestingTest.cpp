#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/DescribedActor.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// What a landing rag doll leaves behind: the physics engine deletes a rag doll
// once it rests, so the test reads its record, not the rag doll.
struct LandingRecord
{
    int firstCollisions = 0;
    Vec3 bodies[2];
    bool restedAndGone = false;
};

// A rag doll that counts its first collisions and notes where its bodies lay
// when it is deleted.
class LandingRagDoll : public PhysicsRagDoll
{
public:
    LandingRagDoll(Actor* owner, LandingRecord* record) : PhysicsRagDoll(owner), record(record) {}
    ~LandingRagDoll() override
    {
        for (int body = 0; body < 2; ++body)
            record->bodies[body] = GetRigidBodyPosition(body);
        record->restedAndGone = true;
    }
    void OnFirstCollision() override { ++record->firstCollisions; }

private:
    LandingRecord* record;
};

// A leg shown as a rag doll.
class FallingLeg : public Actor
{
    GAME_DECLARE_CLASS(FallingLeg)

public:
    void CreatePhysicsObject() override
    {
        if (GetPhysicsObject() == nullptr)
            SetPhysicsObject(new LandingRagDoll(this, &landing));
    }
    LandingRagDoll* RagDoll() const { return dynamic_cast<LandingRagDoll*>(GetPhysicsObject()); }

    LandingRecord landing;
};

GAME_REGISTER_CLASS(FallingLeg, Actor)

// The physics engine over a real world (its contact queries answered by the
// regions' levels), on a fake clock.
class WorldRestingTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        region = build.Loaded("ground", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        World::SetCurrent(&world);
        physics = engine->GetPhysicsEngine();
        physics->Update(WorldVec3(region, Vec3()));
    }

    void TearDown() override
    {
        TearDownTestWorld(world, *physics, engine->GetWorld());
        InitializedEngineFixture::TearDown();
        ResetTimeSystem();
        clock.reset();
        legMesh.reset();
    }

    std::unique_ptr<FakeClock> clock;
    // Outlives the actors shown with it.
    std::unique_ptr<GraphicsMesh> legMesh;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    PhysicsEngine* physics = nullptr;
};

TEST_F(WorldRestingTest, ABodyDroppedOntoAStaticBlockComesToRestOnIt)
{
    ASSERT_TRUE(build.Block(region, Vec3(0, 0, 0), Vec3(10, 1, 10)));  // slab, top at y = 1
    WorldBlock* crate = build.Block(region, Vec3(0, 3, 0), Vec3(1, 0.5f, 1));
    WorldBlock* unsupported = build.Block(region, Vec3(50, 3, 0), Vec3(1, 0.5f, 1));
    ASSERT_TRUE(crate && unsupported);
    for (WorldBlock* body : {crate, unsupported}) {
        body->SetGravityEnabled(true);
        body->SetPhysicsType(PhysicsTypeRigidBody);
        ASSERT_TRUE(body->IsSimulationEnabled());
    }
    // The body joins the simulation with the next physics update.
    UpdateTime();
    physics->Update(WorldVec3(region, Vec3()));
    for (int step = 0; step < 600 && crate->IsSimulationEnabled(); ++step)
        physics->RunSimulation(0.02f, 8);
    EXPECT_FALSE(crate->IsSimulationEnabled()) << "never came to rest";
    EXPECT_NEAR(1.5f, crate->GetCoords().GetOrigin().GetRegionPosition().y, 0.25f);
    EXPECT_LT(unsupported->GetCoords().GetOrigin().GetRegionPosition().y, 0.0f) << "nothing held the other one";
}

TEST_F(WorldRestingTest, ARagDollLandsOnTheGroundOnceAndStirsItsGrass)
{
    region->GetLevelPtr()->NewTerrain(17, 17); // flat ground at y = 0 over x, z in 0 .. 16
    const TerrainBase* ground = region->GetLevelPtr()->GetTerrain();
    ASSERT_NE(ground, nullptr);
    legMesh = LegMesh::Create();
    const Coords placement = Coords::FromOrigin(Vec3(6.5f, 2, 6.5f));
    auto* leg = DynamicCast<FallingLeg>(ObjectManager::Get()->CreateObjectFromClassName("FallingLeg"));
    ASSERT_NE(leg, nullptr);
    ASSERT_TRUE(world.AddEntity(leg, WorldCoords(region, placement), true));
    DescribeActor(*leg, *legMesh, LegMesh::Pose(), Vec3(1, 1, 1), placement);
    leg->SetGravityEnabled(true);
    leg->SetPhysicsType(PhysicsTypeRagDoll);
    LandingRagDoll* ragDoll = leg->RagDoll();
    ASSERT_NE(ragDoll, nullptr);
    UpdateTime();
    physics->Update(WorldVec3(region, Vec3()));

    // Game time runs with the steps: impacts disturb the ground at most every 250 ms.
    for (int step = 0; step < 1500 && leg->IsSimulationEnabled(); ++step)
    {
        clock->Advance(20);
        UpdateTime();
        physics->RunSimulation(0.02f, 8);
    }
    EXPECT_FALSE(leg->IsSimulationEnabled()) << "never came to rest";
    ASSERT_TRUE(leg->landing.restedAndGone) << "a resting rag doll is let go";
    EXPECT_EQ(1, leg->landing.firstCollisions);
    for (int body = 0; body < 2; ++body)
    {
        const Vec3& at = leg->landing.bodies[body];
        EXPECT_GT(at.y, -0.5f) << "body " << body << " fell through";
        EXPECT_LT(at.y, 1.0f) << "body " << body << " never landed";
    }
    ASSERT_FALSE(ground->GetGrassDisplacements().empty()) << "the impact disturbed nothing";
    const TerrainBase::GrassDisplacement& stir = ground->GetGrassDisplacements()[0];
    EXPECT_NEAR(stir.x, 7.0f, 1.5f);
    EXPECT_NEAR(stir.z, 6.0f, 1.5f);
    EXPECT_EQ(stir.size, 1.0f);
    physics->RemoveAllEntities();
}

} // namespace
} // namespace GAME
