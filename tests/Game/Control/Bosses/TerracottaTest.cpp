#include <string>

#include <gtest/gtest.h>

#include "Game/Control/Bosses/ControllerTerracotta.h"
#include "ScriptedBossScene.h"

namespace GAME {
namespace {

class TerracottaTest : public ScriptedBossSceneTest
{
protected:
    // A soldier facing +z that sees no farther than 1, so only the anger
    // the test gives counts.
    Monster* SpawnSoldier(const Vec3& at, float marchRange = -1.0f)
    {
        Fields fields{{"ViewDistance", 1.0f}};
        if (marchRange >= 0.0f)
            fields.push_back({"MarchRange", marchRange});
        return SpawnBoss("Monster", "ControllerTerracotta", at, fields);
    }
    static ControllerTerracotta* TerracottaOf(const Monster& soldier)
    {
        return DynamicCast<ControllerTerracotta>(ControllerOf(soldier));
    }
    static void Hate(const Monster& soldier, const Character& enemy)
    {
        TerracottaOf(soldier)->GetAngerManager().AddAnger(enemy.GetObjectId(), 100.0f, false);
    }
    static bool Fighting(const Monster& soldier)
    {
        const std::string state = StateOf(soldier);
        return state != "Startup" && state != "AttackMarch";
    }
};

TEST_F(TerracottaTest, DistancesCountAlongTheFacingOnly)
{
    Monster* soldier = SpawnSoldier(Vec3(10, 0, 10));
    ASSERT_NE(soldier, nullptr);
    const ControllerTerracotta* controller = TerracottaOf(*soldier);
    EXPECT_FLOAT_EQ(controller->GetAttackRange(), 2.0f);
    EXPECT_FLOAT_EQ(controller->GetMarchRange(), 0.0f);
    struct Case
    {
        Vec3 at;
        float ahead;
    };
    const Case cases[] = {{Vec3(10, 0, 14), 4.0f}, {Vec3(12, 0, 13), 3.0f}, {Vec3(13, 0, 10), 0.0f},
                          {Vec3(10, 0, 6), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
        Character* other = SpawnHero(c.at);
        ASSERT_NE(other, nullptr);
        EXPECT_NEAR(controller->GetForwardDistance(other->GetObjectId()), c.ahead, 1e-4f);
    }
    EXPECT_EQ(controller->GetForwardDistance(0), 0.0f) << "no character";
}

// Where the hated enemy stands decides at the first update: marching,
// fighting at once (the generic return passes on to the fight), or
// standing.
TEST_F(TerracottaTest, AStandingSoldierMarchesFightsOrWaitsByItsEnemysForwardDistance)
{
    struct Case
    {
        const char* name;
        float marchRange;
        Vec3 enemyOffset;
        const char* first;  // "fight" or a state
        const char* second;
    };
    const Case cases[] = {
            {"no march range, close ahead", -1.0f, Vec3(0, 0, 1.5f), "fight", "fight"},
            {"no march range, beside", -1.0f, Vec3(1.5f, 0, 0), "fight", "fight"},
            {"no march range, far ahead", -1.0f, Vec3(0, 0, 3.0f), "Startup", "Startup"},
            {"march range, ahead within it", 6.0f, Vec3(0, 0, 5.0f), "AttackMarch", "AttackMarch"},
            {"march range, ahead beyond it", 6.0f, Vec3(0, 0, 7.0f), "Startup", "Startup"},
            {"march range, behind", 6.0f, Vec3(0, 0, -3.0f), "AttackMarch", "fight"},
    };
    // One column each, far enough apart that no soldier walks into another.
    float x = -1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 3.0f;
        Monster* soldier = SpawnSoldier(Vec3(x, 0, 10), c.marchRange);
        Character* enemy = SpawnHero(Vec3(x, 0, 10) + c.enemyOffset);
        ASSERT_TRUE(soldier && enemy);
        ASSERT_EQ(StateOf(*soldier), "Startup");
        Hate(*soldier, *enemy);
        for (const char* expected : {c.first, c.second}) {
            StepFrames(1, 50);
            if (std::string(expected) == "fight")
                EXPECT_TRUE(Fighting(*soldier)) << StateOf(*soldier);
            else
                EXPECT_EQ(StateOf(*soldier), expected);
        }
    }
}

// A marching soldier walks 5 ahead; when the walk ends short of its enemy
// it steps another 5; once the enemy is within the attack range it fights.
TEST_F(TerracottaTest, AMarchingSoldierStepsFiveAheadUntilItsEnemyIsClose)
{
    Monster* soldier = SpawnSoldier(Vec3(10, 0, 1), 30.0f);
    Character* enemy = SpawnHero(Vec3(10, 0, 19));
    ASSERT_TRUE(soldier && enemy);
    Hate(*soldier, *enemy);
    StepFrames(1, 50);
    ASSERT_EQ(StateOf(*soldier), "AttackMarch");
    WorldVec3 goal = Goal(*soldier);
    ASSERT_NE(goal.GetRegion(), nullptr);
    EXPECT_NEAR(goal.GetRegionPosition().z, 6.0f, 0.01f);
    EXPECT_NEAR(goal.GetRegionPosition().x, 10.0f, 0.01f);

    const int arrived = StepUntil([&] { return Goal(*soldier).GetRegionPosition().z > 7.0f; }, 200);
    ASSERT_LT(arrived, 200) << "no second step";
    EXPECT_EQ(StateOf(*soldier), "AttackMarch");
    EXPECT_NEAR(Goal(*soldier).GetRegionPosition().z - soldier->GetCoords().GetOrigin().GetRegionPosition().z, 5.0f,
                0.5f);

    enemy->TeleportToLocation(WorldCoords(region, Coords::FromOrigin(soldier->GetCoords().GetOrigin().GetRegionPosition() +
                                                             Vec3(0, 0, 1.0f))));
    // The first anger has been forgiven by now.
    Hate(*soldier, *enemy);
    StepFrames(1, 50);
    EXPECT_TRUE(Fighting(*soldier)) << StateOf(*soldier);
}

} // namespace
} // namespace GAME
