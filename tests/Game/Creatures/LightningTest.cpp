/*
 * Checks how lightning bolts take shape, age and disappear, and how a torch light colours itself,
 * using records the fixture writes. Bolt() creates a bolt from a record, gives it both ends and
 * places it in the world, after which its geometry can be read at once. Time passes when a test
 * calls Step(), which moves the bolt's own clock. A finished bolt first goes on the object
 * manager's deleted list and is gone for good after DestroyPendingObjects(), so tests keep its id
 * and look that up. Shapes and tendrils come from the shared Rand15 generator, which tests seed
 * where the outcome depends on it.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/PerlinNoise.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kOneSecondBolt = "Records/Test/Bolt.dbr";
constexpr const char* kSkyBolt = "Records/Test/SkyBolt.dbr";
constexpr const char* kBranchingBolt = "Records/Test/BranchingBolt.dbr";
constexpr const char* kNoBolt = "Records/Test/NoBolt.dbr";

class LightningTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        // timeMin and timeMax are equal, so the life drawn between them is one second whatever the
        // generator gives. The marks in milliseconds used further down depend on this.
        const std::vector<GameRecordWriter::Field> timed = {{"Class", std::string("Lightning")},
                                                            {"numberOfBolts", 1},
                                                            {"timeMin", 1.0f},
                                                            {"timeMax", 1.0f},
                                                            {"Red256", 255},
                                                            {"Width", 2.0f}};
        records.Record(kOneSecondBolt, timed);
        // The sky and branching records are copies of the timed one plus a single flag, so a
        // difference in behaviour can come from that flag alone.
        auto sky = timed;
        sky.push_back({"fromSky", true});
        records.Record(kSkyBolt, sky);
        auto branching = timed;
        branching.push_back({"generateTendrils", true});
        records.Record(kBranchingBolt, branching);
        records.Record(kNoBolt, {{"Class", std::string("Lightning")}});
        records.Record("Records/Test/Torch.dbr", {{"Class", std::string("LightTorch")}});
        Mount();
        MakeGameEngine();
    }
    void TearDown() override
    {
        // The current world is a global pointer to this fixture's world, so it is cleared before
        // the base teardown begins; otherwise it would outlast what it points to.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }
    Lightning* Bolt(const char* record, const Vec3& from, const Vec3& to)
    {
        auto* bolt = ObjectManager::Get()->CreateObjectFromFile<Lightning>(record);
        if (bolt == nullptr)
            return nullptr;
        // The ends are set before the bolt enters the world. Tests read GetLines() as soon as this
        // returns, without a step in between.
        bolt->SetTarget(WorldVec3(region, from), WorldVec3(region, to));
        world.AddEntity(bolt, WorldCoords::Translation(WorldVec3(region, from)), false);
        return bolt;
    }
    static Lightning* Find(uint32_t id) { return ObjectManager::Get()->GetObject<Lightning>(id); }
    // The milliseconds go to this one bolt and the fixture's clock stays put. A test that wants
    // several bolts to age has to step them one by one.
    static void Step(Lightning* bolt, int ms) { static_cast<Entity*>(bolt)->Update(ms); }
    // Every bolt alive, tendrils included.
    static std::vector<Lightning*> AllBolts()
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        std::vector<Lightning*> bolts;
        // A bolt whose life is over stays in the object list until DestroyPendingObjects() runs,
        // so those already on the deleted list are left out. The pointers hold until that call;
        // take a new list after it.
        for (Object* object : objects)
            if (auto* bolt = DynamicCast<Lightning>(object);
                bolt != nullptr && !ObjectManager::Get()->IsObjectOnDeletedList(object))
                bolts.push_back(bolt);
        return bolts;
    }
    static int CountBolts() { return static_cast<int>(AllBolts().size()); }
};

// Segments under 2 units are not split; longer ways are split four times.
TEST_F(LightningTest, ABoltHasTwoPointsOverAShortWayAndSeventeenOverALongOne)
{
    struct Case
    {
        float length;
        std::size_t points;
    };
    // Over 40 units four halvings give 16 segments and so 17 points. Over 3 units one halving
    // leaves pieces of about 1.5, which are under 2, so it stops at 3 points. At 1.5 there is no
    // split and the two ends remain.
    for (const Case& c : {Case{1.5f, 2u}, Case{40.0f, 17u}, Case{3.0f, 3u}}) {
        SCOPED_TRACE(c.length);
        Lightning* bolt = Bolt(kOneSecondBolt, Vec3(0, 0, 0), Vec3(c.length, 0, 0));
        ASSERT_NE(bolt, nullptr);
        const auto& line = bolt->GetLines();
        ASSERT_EQ(line.size(), 1u);
        ASSERT_EQ(line[0].size(), c.points);
        EXPECT_EQ(line[0].front(), Vec3(0, 0, 0));
        EXPECT_EQ(line[0].back(), Vec3(c.length, 0, 0)) << "it ends on the target";
        EXPECT_EQ(bolt->GetBolts()[0].endMs, 1000);
    }
    Lightning* bolt = Bolt(kOneSecondBolt, Vec3(0, 0, 0), Vec3(1.5f, 0, 0));
    ASSERT_NE(bolt, nullptr);
    // Red256 of 255 has to read as full red, so the scale divides by 255; dividing by 256 would
    // give 0.996 and fail here.
    EXPECT_FLOAT_EQ(bolt->GetBaseColor().red, 1.0f);
    EXPECT_FLOAT_EQ(bolt->GetWidth(), 2.0f);
    EXPECT_FLOAT_EQ(bolt->GetTextureLength(), 0.0f) << "an absent key reads 0";
}

TEST_F(LightningTest, AStrikeFromTheSkyStartsTwentyUnitsAboveItsTarget)
{
    // The start point given here has no effect on a sky bolt: its source is the target raised by
    // 20, (10, 1 + 20, 10). A target height of 1 instead of 0 shows that the height counts from
    // the target.
    Lightning* bolt = Bolt(kSkyBolt, Vec3(3, 0, 3), Vec3(10, 1, 10));
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetTendrilSrc().GetRegionPosition(), Vec3(10, 21, 10));
    // Line points are relative to the bolt's source, so the target 20 units below it reads (0,
    // -20, 0) and not its place in the region.
    EXPECT_EQ(bolt->GetLines()[0].back(), Vec3(0, -20, 0));
}

// With a life of 1000 ms the top runs from 0 to 1 over the first 250 ms and the bottom from 0 to 1
// over the last 250. At 125 ms the top is 125 / 250 = 0.5; at 875 ms the bottom is (875 - 750) /
// 250 = 0.5. The fade is the gap between the two.
TEST_F(LightningTest, ABoltGrowsForAQuarterOfItsLifeShrinksInTheLastAndThenDestroysItself)
{
    Lightning* bolt = Bolt(kOneSecondBolt, Vec3(0, 0, 0), Vec3(10, 0, 0));
    ASSERT_NE(bolt, nullptr);
    const uint32_t id = bolt->GetObjectId();
    EXPECT_FALSE(bolt->HasReachedTarget());
    struct Mark
    {
        int atMs;
        float top;
        float bottom;
    };
    int now = 0;
    for (const Mark& m : {Mark{125, 0.5f, 0.0f}, Mark{250, 1.0f, 0.0f}, Mark{750, 1.0f, 0.0f},
                          Mark{875, 1.0f, 0.5f}}) {
        SCOPED_TRACE(m.atMs);
        // Marks are absolute times while Step() takes a difference, so the steps are 125, 125, 500
        // and 125 ms.
        Step(bolt, m.atMs - now);
        now = m.atMs;
        EXPECT_NEAR(bolt->GetTopPercent(), m.top, 1e-4f);
        EXPECT_NEAR(bolt->GetBottomPercent(), m.bottom, 1e-4f);
        EXPECT_NEAR(bolt->GetFadeMultiplier(0), m.top - m.bottom, 1e-4f);
        EXPECT_EQ(bolt->HasReachedTarget(), m.atMs >= 250);
    }
    Step(bolt, 125);
    ObjectManager::Get()->DestroyPendingObjects(100);
    EXPECT_EQ(Find(id), nullptr) << "gone once its second is over";

    // A record without bolts goes at its first update.
    Lightning* none = Bolt(kNoBolt, Vec3(0, 0, 0), Vec3(10, 0, 0));
    ASSERT_NE(none, nullptr);
    const uint32_t noneId = none->GetObjectId();
    EXPECT_TRUE(none->GetLines().empty());
    Step(none, 16);
    ObjectManager::Get()->DestroyPendingObjects(100);
    EXPECT_EQ(Find(noneId), nullptr);
}

TEST_F(LightningTest, ArrivalIsATravelAbove0Point9999)
{
    Lightning* bolt = Bolt(kOneSecondBolt, Vec3(0, 0, 0), Vec3(10, 0, 0));
    ASSERT_NE(bolt, nullptr);
    // The comparison is strict: exactly 0.9999 has not arrived yet. Setting the percentages
    // directly avoids depending on how a step rounds.
    bolt->SetTopBottomPercent(0.9999f, 0.0f);
    EXPECT_FALSE(bolt->HasReachedTarget());
    bolt->SetTopBottomPercent(0.99995f, 0.0f);
    EXPECT_TRUE(bolt->HasReachedTarget());
}

// The shape follows from the generator's state when the bolt is made: the
// seed drawn then reseeds it.
TEST_F(LightningTest, TheSameGeneratorStateMakesTheSameBolt)
{
    std::vector<std::vector<Vec3>> shapes;
    for (int i = 0; i < 2; ++i) {
        // Making a bolt moves the generator on, so it is seeded again in each round; seeding once
        // before the loop would give two different shapes.
        SeedRand15(42);
        Lightning* bolt = Bolt(kOneSecondBolt, Vec3(0, 0, 0), Vec3(30, 0, 0));
        ASSERT_NE(bolt, nullptr);
        shapes.push_back(bolt->GetLines()[0]);
    }
    EXPECT_EQ(shapes[0], shapes[1]);
    // Another seed has to change the shape, or the equality above would also hold for a bolt that
    // ignores the generator.
    SeedRand15(43);
    Lightning* other = Bolt(kOneSecondBolt, Vec3(0, 0, 0), Vec3(30, 0, 0));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetLines()[0], shapes[0]);
}

// Each new point index the front reaches throws a tendril one time in four;
// tendrils share the parent's clock and throw none of their own.
TEST_F(LightningTest, TendrilsAppearAtAQuarterOfTheNewIndexesAndNeverBranch)
{
    int tendrils = 0;
    int indexes = 0;
    for (int run = 0; run < 40; ++run) {
        // Seeds 1 to 40 make the runs differ from one another while the total stays the same every
        // time the test is run.
        SeedRand15(static_cast<unsigned>(run + 1));
        Lightning* bolt = Bolt(kBranchingBolt, Vec3(0, 0, 0), Vec3(40, 0, 0));
        ASSERT_NE(bolt, nullptr);
        // Counted after the parent is made, so the difference to the later count is tendrils
        // alone.
        const int before = CountBolts();
        // Twenty-five steps of 10 ms cover the growth quarter. The front crosses 16 segments in
        // 250 ms, about 0.64 of one per step, so a step reaches at most one new index.
        for (int ms = 0; ms < 250; ms += 10)
            Step(bolt, 10);
        indexes += 17; // 0 to 16
        const int after = CountBolts();
        tendrils += after - before;
        for (Lightning* tendril : AllBolts()) {
            if (tendril != bolt) {
                EXPECT_FALSE(tendril->GetGenerateTendrils());
            }
        }
        // Let everything live out its second.
        for (int ms = 250; ms <= 1000; ms += 250)
            for (Lightning* any : AllBolts())
                Step(any, 250);
        ObjectManager::Get()->DestroyPendingObjects(100);
        ASSERT_EQ(CountBolts(), 0) << "tendrils end with their parent";
    }
    // 40 runs of 17 indexes make 680 chances, of which a quarter is 170. The bounds allow between
    // 102 and 238 tendrils, wide enough for chance but too narrow for one in two or one in ten.
    const double rate = static_cast<double>(tendrils) / indexes;
    EXPECT_GT(rate, 0.15);
    EXPECT_LT(rate, 0.35);
}

TEST_F(LightningTest, ATorchFlickersFromTheNoiseAtItsOwnPhase)
{
    auto* torch = ObjectManager::Get()->CreateObjectFromFile<LightTorch>("Records/Test/Torch.dbr");
    ASSERT_NE(torch, nullptr);
    world.AddEntity(torch, WorldCoords::Translation(WorldVec3(region, Vec3(1, 0, 1))), false);
    static_cast<Entity*>(torch)->Update(16);
    const float phase = torch->GetPhase();
    EXPECT_GE(phase, 0.0f);
    EXPECT_LE(phase, 1000.0f);
    for (int frame = 0; frame < 3; ++frame) {
        // The clock moves before the update, so the torch and the expected value below read the
        // same game time.
        clock.Advance(137);
        static_cast<Entity*>(torch)->Update(137);
        const float t = static_cast<float>(GetGameTime()) * 0.001f + phase;
        // A fast flicker of weight 0.25 rides on a slow one brought to (n + 1) / 2, over a floor
        // of 0.5. With both noises at 0 this gives 0 + 0.5 + 0.5 = 1, hence the colour (1, 0.5,
        // 0.16).
        const float c = PerlinNoise1D(t * 10.0f) * 0.25f + (PerlinNoise1D(t + 3.1415927f) + 1.0f) * 0.5f + 0.5f;
        const Color& colour = torch->GetColor();
        EXPECT_FLOAT_EQ(colour.red, c);
        EXPECT_FLOAT_EQ(colour.green, c * 0.5f);
        EXPECT_FLOAT_EQ(colour.blue, c * 0.16f);
        EXPECT_FLOAT_EQ(colour.alpha, 1.0f);
    }
}

} // namespace
} // namespace GAME
