/*
 * Checks the skills that raise monsters or objects: rings of walls, companions at the owner's
 * sides and remains left at a death. Records are written before Begin, then the skill is learned
 * and cast, stepped or activated. Walls and companions are read back through the ids the skill
 * keeps, each looked up again because the object may be gone. Tests that loop over wall settings
 * tear the fixture down and set it up again, so each round has a world of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Skills/Summons/Skill_DefensiveWall.h"
#include "Game/Skills/Summons/Skill_MonsterGenerator.h"
#include "Game/Skills/Summons/Skill_OnDeathSpawnActor.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kWallSkill = "Records/Skills/Wall.dbr";
constexpr const char* kSpawnerStone = "Records/Creatures/Stone.dbr";

class SpawnerSkillsTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        records.Record(kSpawnerStone, {{"Class", std::string("Monster")}, {"characterLife", 50.0f},
                                {"unloadedBoundingBoxExtents", 0.2f}});
    }

    // A ring holds 360 / spacing walls, so 2 rings at 45 degrees make 16. The inner distance is 2
    // and each further ring adds 1.
    void WriteWalls(int rings, float spacing)
    {
        WriteSkill(kWallSkill, "Skill_DefensiveWall",
                   {{"spawnObjects", std::vector<std::string>{kSpawnerStone}},
                    {"spawnObjectsNumberOfRings", std::vector<int>{rings}},
                    {"spawnObjectsSpacingAngle", spacing},
                    {"spawnObjectsDistanceInnerCircle", 2.0f},
                    {"spawnObjectsDistanceIncrement", 1.0f}});
    }

    // The wall's bearing about the centre in degrees, 0 to 360.
    static float Bearing(const Character& wall, const WorldVec3& centre)
    {
        const Vec3 off = wall.GetCoords().GetOrigin() - centre;
        // atan2 gets x before z, so 0 points along +z and 90 along +x. Its result runs from -180
        // to 180; a wall straight towards -x comes out as -90 and is returned as 270.
        const float degrees = std::atan2(off.x, off.z) * 57.29578f;
        return degrees < 0.0f ? degrees + 360.0f : degrees;
    }
};

TEST_F(SpawnerSkillsTest, TwoRingsOfFortyFiveDegreesRaiseSixteenWallsTheOuterRingTurnedByHalfASpacing)
{
    WriteWalls(2, 45.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_DefensiveWall>(kWallSkill);
    ASSERT_NE(skill, nullptr);
    const WorldVec3 centre = hero->GetCoords().GetOrigin();
    Cast(*skill, 0, centre);
    const std::vector<uint32_t> first = skill->GetWallIds();
    ASSERT_EQ(first.size(), 16u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto* wall = FindObject<Character>(first[i]);
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->GetTeam(), hero->GetTeam());
        const Vec3 off = wall->GetCoords().GetOrigin() - centre;
        // Indices 0 to 7 are the inner ring, since the walls are listed from the inside out. The
        // record's 2 and 3 come out stretched by the square root of 2, to about 2.83 and 4.24 from
        // the centre.
        const float expectedDistance = (i < 8 ? 2.0f : 3.0f) * 1.41421f;
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.z * off.z), expectedDistance, 0.75f) << i;
        // Inner walls sit on odd multiples of 45 less a bit; the outer ring
        // is turned by 22.5: the two rings' bearings never meet.
        const float phase = std::fmod(Bearing(*wall, centre), 45.0f);
        if (i < 8)
            EXPECT_TRUE(phase < 10.0f || phase > 35.0f) << i << " at " << Bearing(*wall, centre);
        else
            EXPECT_NEAR(phase, 22.5f, 10.0f) << i << " at " << Bearing(*wall, centre);
    }

    Cast(*skill, 0, centre);
    const std::vector<uint32_t> second = skill->GetWallIds();
    ASSERT_EQ(second.size(), 16u);
    for (const uint32_t id : second)
        EXPECT_EQ(std::count(first.begin(), first.end(), id), 0) << "the new cast replaces the old walls";
}

TEST_F(SpawnerSkillsTest, WallsDieThroughTheirControllersWhenTimedOutStoppedOrCastAgain)
{
    enum class End { TimedOut, Stopped, CastAgain };
    for (const End end : {End::TimedOut, End::Stopped, End::CastAgain}) {
        SCOPED_TRACE(static_cast<int>(end));
        // The test framework has already run SetUp once, so each round tears down first; the last
        // round's world is left to the framework's own TearDown.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        // One ring at 120 degrees gives 3 walls. Only the timed-out round sets a time to live;
        // with 0 the walls still stand after the first frames, so the stop or the new cast is what
        // ends them.
        WriteSkill(kWallSkill, "Skill_DefensiveWall",
                   {{"spawnObjects", std::vector<std::string>{kSpawnerStone}},
                    {"spawnObjectsNumberOfRings", std::vector<int>{1}},
                    {"spawnObjectsSpacingAngle", 120.0f},
                    {"spawnObjectsDistanceInnerCircle", 2.0f},
                    {"spawnObjectsTimeToLive", std::vector<float>{end == End::TimedOut ? 0.1f : 0.0f}}});
        ASSERT_NO_FATAL_FAILURE(Begin());
        auto* skill = LearnAs<Skill_DefensiveWall>(kWallSkill);
        ASSERT_NE(skill, nullptr);
        Cast(*skill, 0, hero->GetCoords().GetOrigin());
        const std::vector<uint32_t> walls = skill->GetWallIds();
        ASSERT_EQ(walls.size(), 3u);
        for (const uint32_t id : walls) {
            auto* wall = FindObject<Monster>(id);
            ASSERT_NE(wall, nullptr);
            // The walls die through their controllers, so each is given one before its end comes.
            ASSERT_NE(Attach(*wall, "ControllerAI"), nullptr);
        }
        // Two frames of 16 ms make 32, short of the 100 ms to live; the ten frames further down
        // bring it to 192, past it.
        StepFrames(2, 16);
        for (const uint32_t id : walls)
            ASSERT_TRUE(FindObject<Monster>(id)->IsAlive()) << "standing until their end";
        if (end == End::Stopped)
            skill->StopSkill(*hero);
        if (end == End::CastAgain)
            Cast(*skill, 0, hero->GetCoords().GetOrigin());
        StepFrames(10, 16);
        // A wall may already have been destroyed after dying, so a missing object is accepted as
        // well as a dead one.
        for (const uint32_t id : walls)
            if (const auto* wall = FindObject<Monster>(id); wall != nullptr) {
                EXPECT_FALSE(wall->IsAlive()) << id;
            }
        EXPECT_EQ(skill->GetWallIds().size(), end == End::CastAgain ? 3u : 0u);
    }
}

TEST_F(SpawnerSkillsTest, GroundWallsRiseAroundTheChosenPointNotTheCaster)
{
    WriteSkill(kWallSkill, "Skill_DefensiveGround",
               {{"spawnObjects", std::vector<std::string>{kSpawnerStone}},
                {"spawnObjectsNumberOfRings", std::vector<int>{1}},
                {"spawnObjectsSpacingAngle", 90.0f},
                {"spawnObjectsDistanceInnerCircle", 2.0f}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_DefensiveWall>(kWallSkill);
    ASSERT_NE(skill, nullptr);
    // The point is well away from the hero, so walls raised around the caster would fail the
    // distance check, which measures from the point. One ring at 90 degrees gives 4.
    Cast(*skill, 0, At(14, 14));
    ASSERT_EQ(skill->GetWallIds().size(), 4u);
    for (const uint32_t id : skill->GetWallIds()) {
        const auto* wall = FindObject<Character>(id);
        ASSERT_NE(wall, nullptr);
        const Vec3 off = wall->GetCoords().GetOrigin() - At(14, 14);
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.z * off.z), 2.0f * 1.41421f, 0.75f);
    }
}

TEST_F(SpawnerSkillsTest, NoSpacingOrNoRingsRaisesNothingAndCostsNothing)
{
    // A spacing of 0 or below cannot divide the circle, and no rings leaves nothing to place. In
    // each case the cast must raise no wall and start no cooldown.
    const struct
    {
        int rings;
        float spacing;
    } cases[] = {{2, 0.0f}, {0, 45.0f}, {1, -30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rings) + " rings, spacing " + std::to_string(c.spacing));
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        WriteWalls(c.rings, c.spacing);
        ASSERT_NO_FATAL_FAILURE(Begin());
        auto* skill = LearnAs<Skill_DefensiveWall>(kWallSkill);
        ASSERT_NE(skill, nullptr);
        Cast(*skill, 0, hero->GetCoords().GetOrigin());
        EXPECT_TRUE(skill->GetWallIds().empty());
        EXPECT_EQ(skill->GetCooldownRemaining(), 0);
    }
}

TEST_F(SpawnerSkillsTest, TheGeneratorKeepsACompanionOnEachSideWithEveryDrawNamingItsOneRecord)
{
    WriteSkill("Records/Skills/Generator.dbr", "Skill_MonsterGenerator",
               {{"spawnObjects", std::vector<std::string>{kSpawnerStone}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_MonsterGenerator>("Records/Skills/Generator.dbr");
    ASSERT_NE(skill, nullptr);
    const WorldVec3 owner = hero->GetCoords().GetOrigin();
    // With one record a draw that could name none would fail half the
    // spawns; every seed here must fill both sides at once.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ScopedGameSeed scoped(seed);
        // Removing both companions empties both sides, so the next frames have to draw for each
        // again under this seed. A side without a companion gives nullptr and is skipped.
        for (const int side : {0, 1})
            if (auto* companion = FindObject<Monster>(skill->GetCompanionId(side)); companion != nullptr)
                ObjectManager::Get()->DestroyObjectEx(companion, __FILE__, __LINE__);
        StepFrames(2, 16);
        const auto* first = FindObject<Monster>(skill->GetCompanionId(0));
        const auto* second = FindObject<Monster>(skill->GetCompanionId(1));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->GetLeader(), hero->GetObjectId()) << "a player's companions join it";
        const Vec3 a = first->GetCoords().GetOrigin() - owner;
        const Vec3 b = second->GetCoords().GetOrigin() - owner;
        // Offsets with opposite signs of x multiply to less than 0, whichever side is which.
        EXPECT_LT(a.x * b.x, 0.0f) << "one on each side";
        EXPECT_GT(a.z, 1.0f);
        EXPECT_GT(b.z, 1.0f);
    }
}

TEST_F(SpawnerSkillsTest, ADeathSpawnLeavesOneObjectWhereItsOwnerFellButNotAtLevelZero)
{
    constexpr const char* kRemains = "Records/Markers/Remains.dbr";
    records.Record(kRemains, {Text("Class", "Decoration")});
    WriteSkill("Records/Skills/Remains.dbr", "Skill_OnDeathSpawnActor",
               {{"spawnObjects", std::vector<std::string>{kRemains}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_OnDeathSpawnActor>("Records/Skills/Remains.dbr");
    ASSERT_NE(skill, nullptr);
    // The test has no id for what is left behind, so it counts the entities in the world that
    // carry the record's name.
    const auto stones = [&] {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        int count = 0;
        for (Object* object : objects)
            if (auto* entity = DynamicCast<Entity>(object);
                entity != nullptr && entity->IsInWorld() && std::string(entity->GetObjectName()) == kRemains)
                ++count;
        return count;
    };
    for (const unsigned level : {0u, 1u}) {
        SCOPED_TRACE("level " + std::to_string(level));
        skill->SetSkillLevel(level);
        // Counted afresh each round, so the difference shows what this activation left.
        // ActivateOnDeathNow is called directly, so the hero need not die.
        const int before = stones();
        skill->ActivateOnDeathNow(*hero);
        StepFrames(2, 16);
        EXPECT_EQ(stones() - before, level == 0 ? 0 : 1);
    }
}

} // namespace
} // namespace GAME
