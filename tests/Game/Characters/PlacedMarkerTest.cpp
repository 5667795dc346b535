/*
 * Checks two kinds of placed object built from records: the pause times an Apparatus draws, and
 * the radius, visibility and map entry of an AreaOfInterest. The fixture writes a record, mounts
 * it and has the ObjectManager create the object, whose getters are then compared with the
 * record's values. The rule for impossible pause ranges is also tested directly on RandomPauseInt,
 * which needs neither record nor world.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Game/Characters/Apparatus.h"
#include "Game/Characters/AreaOfInterest.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

class PlacedMarkerTest : public CharacterWorldTest
{
protected:
    template <class T>
    T* Make(const std::string& path, std::initializer_list<GameRecordWriter::Field> fields)
    {
        // The record has to be written before Mount, and Mount has to run before the object is
        // created from that path.
        records.Record(path, fields);
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<T>(path);
    }
};

TEST_F(PlacedMarkerTest, PauseTimesAreWholeMillisecondsWithinTheRecordsRange)
{
    struct Case
    {
        const char* name;
        float min, max;
        int low, high;
    };
    const Case cases[] = {
            {"Span", 1.5f, 3.0f, 1500, 3000},
            {"Reversed", 2.0f, 1.0f, 2000, 2000},   // a maximum below the minimum gives the minimum
            {"Truncated", 0.0019f, 0.0019f, 1, 1},  // 1.9 ms is 1 ms
            {"Missing", 0.0f, 0.0f, 0, 0},
    };
    // A fixed seed makes the 2000 draws per case repeatable, so the spread checks below cannot
    // pass on one run and fail on the next.
    SeedRand15(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::initializer_list<GameRecordWriter::Field> fields = {{"Class", std::string("Apparatus")},
                                                                 {"apparatusPauseTimeMin", c.min},
                                                                 {"apparatusPauseTimeMax", c.max}};
        auto* apparatus = Make<Apparatus>(std::string("Records/Test/") + c.name + ".dbr", fields);
        ASSERT_NE(apparatus, nullptr);
        EXPECT_EQ(apparatus->GetMinPauseTime(), c.low);
        // Both start at the opposite end of the range, so the first draw replaces them.
        int seenLow = c.high, seenHigh = c.low;
        for (int i = 0; i < 2000; ++i) {
            const int pause = apparatus->GetPauseTime();
            ASSERT_GE(pause, c.low);
            ASSERT_LE(pause, c.high);
            seenLow = std::min(seenLow, pause);
            seenHigh = std::max(seenHigh, pause);
        }
        // The draws spread over the range rather than sticking to one end.
        EXPECT_LT(seenLow, c.low + (c.high - c.low) / 4 + 1);
        // For 1500 to 3000 a quarter of the width is 375, so the lowest draw must be below 1876
        // and the highest above 2624. The extra 1 lets a range of a single value pass, where both
        // quarters are 0.
        EXPECT_GT(seenHigh, c.high - (c.high - c.low) / 4 - 1);
    }
}

TEST(RandomPauseIntTest, RangesTooWideOrReversedGiveTheMinimum)
{
    EXPECT_EQ(RandomPauseInt(5, 4), 5);
    EXPECT_EQ(RandomPauseInt(0, 32766), 0) << "32767 values are more than the draw covers";
    // The minimum is written as a subtraction because 2147483648 does not fit an int literal. The
    // width of this range, 4294967295, does not fit an int either.
    EXPECT_EQ(RandomPauseInt(-2147483647 - 1, 2147483647), -2147483647 - 1) << "no overflow";
    EXPECT_EQ(RandomPauseInt(9, 9), 9);
}

TEST_F(PlacedMarkerTest, AnAreaShowsOnTheDetailMapAndHidesInTheGame)
{
    // The description tag resolves to "Old Mill", which then replaces %s0 in this format, giving
    // the "- Old Mill -" expected below.
    LocalizationManager::Instance()->AddTagToMap("SimpleStringFormat=- %s0 -", "test", false);
    LocalizationManager::Instance()->AddTagToMap("tagOldMill=Old Mill", "test", false);
    auto* area = Make<AreaOfInterest>("Records/Test/Area.dbr", {{"Class", std::string("AreaOfInterest")},
                                                                 {"radius", 7.5f},
                                                                 {"AreaDescription", std::string("tagOldMill")}});
    auto* plain = Make<AreaOfInterest>("Records/Test/Plain.dbr", {{"Class", std::string("AreaOfInterest")}});
    ASSERT_NE(area, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(area->GetRadius(), 7.5f);
    EXPECT_FLOAT_EQ(plain->GetRadius(), 1.0f) << "no radius in the record";
    EXPECT_FALSE(area->IsVisible()) << "outside the editor";

    Coords placement = Coords::FromOrigin(Vec3(4, 0, 6));
    // The area is turned so that its z axis points along world +x. The map entry's direction is
    // expected to be (1, 0) in x and z, which tells the z axis from the x axis, now (0, 0, -1).
    placement.zAxis = Vec3(1, 0, 0);
    placement.xAxis = Vec3(0, 0, -1);
    ASSERT_TRUE(world.AddEntity(area, WorldCoords(region, placement), true));
    // One entry is there beforehand so that appending can be told from replacing.
    std::vector<MinimapGameNugget> nuggets(1);
    area->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 2u) << "appended after what was there";
    const MinimapGameNugget& entry = nuggets.back();
    EXPECT_EQ(entry.kind, 6);
    EXPECT_FALSE(entry.flag);
    EXPECT_EQ(entry.text, u"- Old Mill -");
    EXPECT_EQ(entry.position, area->GetCoords().GetOrigin());
    EXPECT_FLOAT_EQ(entry.direction.x, 1.0f);
    EXPECT_FLOAT_EQ(entry.direction.z, 0.0f);
    LocalizationManager::Destroy();
}

} // namespace
} // namespace GAME
