#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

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
        physics->RemoveAllEntities();
        std::vector<Object*> remaining;
        ObjectManager::Get()->GetObjectList(remaining);
        world.Unload();
        for (Object* object : remaining)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        World::SetCurrent(engine->GetWorld());
        InitializedEngineFixture::TearDown();
        ResetTimeSystem();
        clock.reset();
    }

    std::unique_ptr<FakeClock> clock;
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

} // namespace
} // namespace GAME
