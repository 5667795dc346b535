#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Lightning.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

class LightningTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record("Records/Test/Bolt.dbr", {{"Class", std::string("Lightning")}});
        Mount();
        MakeGameEngine();
    }
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }
    Lightning* Bolt(const Vec3& from, const Vec3& to)
    {
        auto* bolt = ObjectManager::Get()->CreateObjectFromFile<Lightning>("Records/Test/Bolt.dbr");
        if (bolt == nullptr)
            return nullptr;
        bolt->SetTarget(WorldVec3(region, from), WorldVec3(region, to));
        world.AddEntity(bolt, WorldCoords::Translation(WorldVec3(region, to)), false);
        return bolt;
    }
};

// The bolt covers its way at its speed; asked to, it waits at the target
// until released, then fades and leaves the world.
TEST_F(LightningTest, ABoltTravelsWaitsAtItsTargetWhenAskedAndGoesWhenReleased)
{
    const float way = Lightning::kSpeed * 0.5f;
    Lightning* bolt = Bolt(Vec3(0, 0, 0), Vec3(way, 0, 0));
    ASSERT_NE(bolt, nullptr);
    bolt->DoSetPauseAtTarget();
    const uint32_t id = bolt->GetObjectId();
    static_cast<Entity*>(bolt)->Update(250);
    EXPECT_NEAR(bolt->GetProgress(), 0.5f, 1e-4f);
    EXPECT_FALSE(bolt->HasReachedTarget());
    static_cast<Entity*>(bolt)->Update(260);
    EXPECT_TRUE(bolt->HasReachedTarget());
    for (int frame = 0; frame < 5; ++frame)
        static_cast<Entity*>(bolt)->Update(200);
    EXPECT_TRUE(bolt->IsPaused()) << "it waits at the target";
    ObjectManager::Get()->DestroyPendingObjects(100);
    ASSERT_NE(ObjectManager::Get()->GetObject<Lightning>(id), nullptr);

    bolt->SetPause(false);
    for (int frame = 0; frame < 5 && ObjectManager::Get()->GetObject<Lightning>(id) != nullptr; ++frame) {
        static_cast<Entity*>(bolt)->Update(Lightning::kFadeMs / 2);
        ObjectManager::Get()->DestroyPendingObjects(100);
    }
    EXPECT_EQ(ObjectManager::Get()->GetObject<Lightning>(id), nullptr);
}

// A bolt with no way to go has arrived at once.
TEST_F(LightningTest, ABoltWithoutAWayHasArrived)
{
    Lightning* bolt = Bolt(Vec3(3, 0, 3), Vec3(3, 0, 3));
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->HasReachedTarget());
}

} // namespace
} // namespace GAME
