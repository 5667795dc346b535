/*
 * Drives a telekinesis projectile and a terrain-following one through their states in a small
 * fight world. The fixture makes a hero as caster, a recording skill and one loaded stone; the
 * ProjectileInfo ties them together by object id, so reports of touched foes end up in the skill.
 * The tests push the stone from state to state by direct calls and hand-made CollisionData, and
 * step frames where the change needs time. Records have to be written and mounted before an object
 * is created from them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"
#include "Game/Skills/Projectiles/ProjectileTerrainFollowing.h"
#include "Support/Game/BoxTargetCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingTargetSkill.h"

namespace GAME {
namespace {

constexpr const char* kTarget = "Records/Creatures/Target.dbr";
constexpr const char* kStone = "Records/Projectiles/Stone.dbr";

class ProjectileTelekinesisTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to succeed first: a fatal failure inside it only leaves that
        // function, and the macro makes this one return too.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kTarget, {{"Class", BoxTargetCharacter::RecordClass()}, {"characterLife", 50.0f},
                                 {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kStone, {Text("Class", "ProjectileTelekinesis"), {"projectileVelocity", 10.0f},
                                {"unloadedBoundingBoxExtents", 0.5f}, Text("explosionEffect", "")});
        hero = Spawn(kHero, Vec3(2, 0, 2));
        ASSERT_NE(hero, nullptr);
        skill = DynamicCast<RecordingTargetSkill>(
            ObjectManager::Get()->CreateObjectFromClassName("RecordingTargetSkill"));
        ASSERT_NE(skill, nullptr);
        Mount();
        stone = ObjectManager::Get()->CreateObjectFromFile<ProjectileTelekinesis>(kStone);
        ASSERT_NE(stone, nullptr);
        ProjectileInfo info;
        info.skillId = skill->GetObjectId();
        info.casterId = hero->GetObjectId();
        info.launchCoords = WorldCoords::Translation(At(6, 10));
        info.targetPosition = WorldVec3(region, Vec3(14, 0.5f, 10));
        stone->LoadInfo(info, 9);
    }

    // Asks by id, because a pointer to a projectile that has been destroyed must not be touched.
    bool Exists(uint32_t id) const { return ObjectManager::Get()->GetObject(id) != nullptr; }

    Character* hero = nullptr;
    RecordingTargetSkill* skill = nullptr;
    ProjectileTelekinesis* stone = nullptr;
};

TEST_F(ProjectileTelekinesisTest, LiftedThrownAndExplodedItGoesThroughItsStates)
{
    Character* foe = Spawn(kTarget, Vec3(10, 0, 10));
    ASSERT_NE(foe, nullptr);
    ASSERT_TRUE(world.AddEntity(stone, WorldCoords::Translation(WorldVec3(region, Vec3(6, 0.5f, 10))), true));
    EXPECT_TRUE(stone->IsIdle());
    EXPECT_TRUE(stone->OccludesPathing());

    stone->ProjectileCome(hero->GetObjectId());
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateComing);
    EXPECT_FALSE(stone->HasPathObstacle());

    stone->ProjectileGo();
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateThrown);
    // The foe stands 4 units from the stone, which flies at 10 a second, so 20 frames of 50 ms
    // (about 10 units) are more than enough; the loop ends at the first report.
    for (int i = 0; i < 20 && skill->FoesReported().empty(); ++i)
        StepFrames(1, 50);
    // Everybody but the caster counts, once.
    EXPECT_EQ(skill->FoesReported(), (std::vector<uint32_t>{foe->GetObjectId()}));
    // Two more frames with the foe still close by would show a second report of the same target.
    StepFrames(2, 50);
    EXPECT_EQ(skill->FoesReported().size(), 1u);

    // Water leaves the thrown stone as it is, while a solid surface explodes it.
    CollisionData water;
    water.surface = PhysicsSurface::Water;
    stone->CollisionCallback(water);
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateThrown);
    CollisionData wall;
    wall.surface = PhysicsSurface::Stone;
    stone->CollisionCallback(wall);
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateExploded);
    // The id is read while the stone still exists: one frame takes it from exploded to finished,
    // the next destroys it.
    const uint32_t id = stone->GetObjectId();
    StepFrames(1, 50);
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateFinished);
    StepFrames(1, 50);
    EXPECT_FALSE(Exists(id));
}

TEST_F(ProjectileTelekinesisTest, AFallingStoneThatLandsLiesIdleAsAnObstacle)
{
    stone->ProjectileFall();
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateFalling);
    EXPECT_TRUE(stone->IsInUse());
    CollisionData ground;
    ground.surface = PhysicsSurface::Dirt;
    stone->CollisionCallback(ground);
    EXPECT_EQ(stone->GetState(), ProjectileTelekinesis::StateIdle);

    stone->ProjectileStop(false);
    StepFrames(2, 50);
    EXPECT_TRUE(stone->HasPathObstacle());
    // Used again, it stops blocking.
    stone->ProjectileCome(hero->GetObjectId());
    EXPECT_FALSE(stone->HasPathObstacle());
    stone->Release();
    EXPECT_TRUE(stone->IsIdle());
}

TEST_F(ProjectileTelekinesisTest, AGroundHuggerKeepsItsLaunchHeightAboveTheFloor)
{
    records.Record("Records/Projectiles/Wave.dbr", {Text("Class", "ProjectileTerrainFollowing"),
                                                    {"projectileVelocity", 10.0f}, {"projectileDistance", 8.0f}});
    Mount();
    auto* wave = ObjectManager::Get()->CreateObjectFromFile<ProjectileTerrainFollowing>("Records/Projectiles/Wave.dbr");
    ASSERT_NE(wave, nullptr);
    ProjectileInfo info;
    info.skillId = skill->GetObjectId();
    info.casterId = hero->GetObjectId();
    info.launchCoords = WorldCoords::LookIn(WorldVec3(region, Vec3(4, 0.5f, 10)), Vec3(1, 0, 0), Vec3(0, 1, 0));
    info.targetPosition = WorldVec3(region, Vec3(14, 5, 14));
    info.team = Team(1, 0);
    wave->LoadInfo(info, 2);
    // The aim becomes its own spot: it keeps its facing.
    EXPECT_EQ(wave->GetInfo().targetPosition, info.launchCoords.GetOrigin());
    wave->ProjectileGo();
    StepFrames(3, 50);
    // Three frames of 50 ms at 10 a second move it about 1.5 units, from x 4 to 5.5. The target
    // given was at z 14 and height 5, so an unchanged z of 10 and height of 0.5 show that it
    // neither turned nor climbed towards it.
    const Vec3 at = wave->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_GT(at.x, 4.5f);
    EXPECT_NEAR(at.z, 10.0f, 0.01f);
    EXPECT_NEAR(at.y, 0.5f, 0.05f);
}

} // namespace
} // namespace GAME
