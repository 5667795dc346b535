/*
 * Checks a day and night cycle from its clock arithmetic up to its stored form. Times are hours on
 * a 24-hour circle, and the same wrapping rule underlies the day test, the sun and moon directions
 * and the order of the light setups. Lighting blends the setups around the requested time into a
 * light, a sky and a ground colour, then dims only the light near sunrise and sunset. The last
 * tests write a cycle to bytes and read it back, whole and damaged. No state is shared: each test
 * builds its own cycle, either empty or filled by SetDefault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Audio/DayNightCycle.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {
namespace {

constexpr float kHalfPi = 1.5707964f;

// A newly constructed cycle has no light setups; SetDefault is what fills in the seven that the
// chunk tests count on.
DayNightCycle DefaultCycle()
{
    DayNightCycle cycle;
    cycle.SetDefault();
    return cycle;
}

// The alpha is expected to be 1 whatever the colours are, so dimming a light to black must leave
// its alpha alone.
void ExpectColor(const Color& actual, float red, float green, float blue)
{
    EXPECT_NEAR(actual.red, red, 1e-5f);
    EXPECT_NEAR(actual.green, green, 1e-5f);
    EXPECT_NEAR(actual.blue, blue, 1e-5f);
    EXPECT_FLOAT_EQ(actual.alpha, 1.0f);
}

// Minutes count as sixtieths and PM adds twelve hours: 10:59 PM is 10 + 59/60 + 12 = 22.9833. The
// suffix may be in either case and spaces around the colon are accepted. A text without a suffix,
// or one that is no time, gives 0.
TEST(DayNightCycleClock, ClockTextsBecomeHours)
{
    struct Case
    {
        const char* text;
        float hours;
    };
    const Case cases[] = {
        {" 2:01 AM", 2.0166667f}, {"10:59 PM", 22.983334f}, {"12:30 AM", 12.5f}, {"12:30 pm", 0.5f},
        {"12:30", 0.0f},          {"garbage", 0.0f},         {" 6:00 Pm", 18.0f}, {"1 : 15 am", 1.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DayNightCycle::ClockTextToHours(c.text), c.hours, 1e-5f) << c.text;
}

// The range includes low and excludes high, so 24 becomes 0 and 23.9 + 1 becomes 0.9. Values move
// by whole range widths: 5 in 10..20 becomes 15. NaN, infinity and an empty range all give low.
TEST(DayNightCycleClock, WrapValueKeepsValuesInTheirRange)
{
    struct Case
    {
        float value, low, high, expected;
    };
    const Case cases[] = {
        {23.9f + 1.0f, 0.0f, 24.0f, 0.9f}, // an hour past 23:54
        {25.0f, 0.0f, 24.0f, 1.0f},
        {-1.0f, 0.0f, 24.0f, 23.0f},       // below low
        {-24.0f, 0.0f, 24.0f, 0.0f},       // a whole range below lands on low, not high
        {24.0f, 0.0f, 24.0f, 0.0f},        // at high
        {48.0f, 0.0f, 24.0f, 0.0f},
        {5.0f, 10.0f, 20.0f, 15.0f},       // a range that does not start at 0
        {20.0f, 10.0f, 20.0f, 10.0f},
        {10.0f, 10.0f, 20.0f, 10.0f},
        {NAN, 0.0f, 24.0f, 0.0f},
        {INFINITY, 2.0f, 24.0f, 2.0f},
        {3.0f, 5.0f, 5.0f, 5.0f},          // an empty range
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WrapValue(c.value, c.low, c.high), c.expected, 1e-5f) << c.value << " in " << c.low << ".." << c.high;
    // Only the range is checked here. Neighbouring floats at 1e30 lie far more than 24 apart, so
    // subtracting 24 would leave the value unchanged and a loop doing so would never end.
    const float far = WrapValue(1e30f, 0.0f, 24.0f);
    EXPECT_TRUE(far >= 0.0f && far < 24.0f) << far;
}

TEST(DayNightCycleTime, IsTimeBetweenIsCyclic)
{
    struct Case
    {
        float time, start, end;
        bool inside;
        float fraction;
    };
    // The fraction is the cyclic distance from start divided by the cyclic length. For 23 in 22..2
    // that is 1 / 4 = 0.25. The start counts as inside and the end does not. Outside the span the
    // fraction is still written and passes 1: 20 in 6..18 gives 14 / 12.
    const Case cases[] = {
        {12.0f, 6.0f, 18.0f, true, 0.5f},  {23.0f, 22.0f, 2.0f, true, 0.25f}, {1.0f, 22.0f, 2.0f, true, 0.75f},
        {2.0f, 22.0f, 2.0f, false, 1.0f},  {6.0f, 6.0f, 18.0f, true, 0.0f},   {20.0f, 6.0f, 18.0f, false, 14.0f / 12.0f},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that leaves the fraction unwritten fails.
        float fraction = -1.0f;
        EXPECT_EQ(DayNightCycle::IsTimeBetween(c.time, c.start, c.end, fraction), c.inside) << c.time;
        EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.time;
    }
    float fraction = 0.0f;
    // Equal ends make an empty span, not a whole day, so even the start itself is outside.
    EXPECT_FALSE(DayNightCycle::IsTimeBetween(5.0f, 5.0f, 5.0f, fraction));
}

TEST(DayNightCycleTime, DefaultCycleDayAndSunDirection)
{
    const DayNightCycle cycle = DefaultCycle();
    EXPECT_TRUE(cycle.GetIsDay(12.0f));
    EXPECT_FALSE(cycle.GetIsDay(23.5f));
    // This is 2:01 AM, the first text of the clock test, and the default cycle already counts it
    // as day.
    EXPECT_TRUE(cycle.GetIsDay(2.0166667f));

    // Noon is just before the midpoint of the day: the sun stands almost overhead.
    const Vec3 noon = cycle.GetLightDirection(12.0f, false);
    // The arcsine of y is the elevation only because the direction has length 1, which is checked
    // below.
    const float elevation = std::asin(noon.y);
    EXPECT_LT(elevation, kHalfPi);
    EXPECT_GT(elevation, kHalfPi - 0.1f);
    EXPECT_NEAR(noon.Length(), 1.0f, 1e-5f);

    // At sunrise the sun is at its minimum angle in its azimuth.
    const Vec3 sunrise = cycle.GetLightDirection(cycle.GetSunRise(), false);
    EXPECT_NEAR(std::asin(sunrise.y), cycle.GetSunMinAngle(), 1e-4f);
    // The azimuth is measured from x toward z, so atan2(z, x) recovers it from the direction.
    EXPECT_NEAR(std::atan2(sunrise.z, sunrise.x), cycle.GetSunAzimuth(), 1e-4f);

    // By night the moon rises at sunset at its own minimum angle.
    const Vec3 moonrise = cycle.GetLightDirection(cycle.GetSunSet(), false);
    // Sunset itself already belongs to the night, in line with the exclusive end of IsTimeBetween,
    // so the moon's angle applies here and not the sun's.
    EXPECT_NEAR(std::asin(moonrise.y), cycle.GetMoonMinAngle(), 1e-4f);

    // A fixed azimuth puts the light in the x-y plane.
    EXPECT_FLOAT_EQ(cycle.GetLightDirection(8.0f, true).z, 0.0f);
}

// With a day of no length the sun stays at its minimum angle at any hour. A NaN from dividing by
// that length would fail both checks.
TEST(DayNightCycleTime, EqualSunriseAndSunsetHoldTheSunStill)
{
    DayNightCycle cycle = DefaultCycle();
    cycle.SetSunRise(6.0f);
    cycle.SetSunSet(6.0f);
    const Vec3 a = cycle.GetLightDirection(1.0f, false);
    const Vec3 b = cycle.GetLightDirection(13.0f, false);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_NEAR(std::asin(a.y), cycle.GetSunMinAngle(), 1e-5f);
}

TEST(DayNightCycleSetups, AddKeepsTimeOrderAndWraps)
{
    DayNightCycle cycle;
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // The returned value is the index the setup ends up at, which callers need because sorting can
    // put it anywhere in the list.
    EXPECT_EQ(cycle.AddLightSetup(10.0f, red, red, red), 0u);
    // Hour 25 wraps to 1 and so goes in front of the setup at 10, which moves to index 1.
    EXPECT_EQ(cycle.AddLightSetup(25.0f, green, green, green), 0u);
    EXPECT_FLOAT_EQ(cycle.GetLightSetup(0).time, 1.0f);
    // An equal time goes after the existing setup.
    EXPECT_EQ(cycle.AddLightSetup(10.0f, blue, blue, blue), 2u);
    // The order is now green at 1, red at 10, blue at 10.
    EXPECT_EQ(cycle.GetLightSetup(2).lightColor, blue);

    // Moving a setup past its successor re-sorts it; staying in place keeps it.
    EXPECT_EQ(cycle.SetLightSetupTime(0, 12.0f), 2u);
    // Green moved from 1 to 12, leaving red, blue, green. Indices held from before such a call may
    // refer to other setups afterwards.
    EXPECT_EQ(cycle.GetLightSetup(2).lightColor, green);
    EXPECT_EQ(cycle.SetLightSetupTime(0, 9.5f), 0u);
    EXPECT_FLOAT_EQ(cycle.GetLightSetup(0).time, 9.5f);

    cycle.RemoveLightSetup(0);
    // An index past the end is ignored when removing, and when reading it gives a setup with time
    // 0.
    cycle.RemoveLightSetup(99);
    EXPECT_EQ(cycle.GetNumLightSetups(), 2u);
    EXPECT_FLOAT_EQ(cycle.GetLightSetup(99).time, 0.0f);
}

TEST(DayNightCycleLighting, NoSetupsGiveBlack)
{
    DayNightCycle cycle;
    Color light, sky, ground;
    cycle.GetLighting(12.0f, light, sky, ground);
    ExpectColor(light, 0, 0, 0);
    ExpectColor(sky, 0, 0, 0);
    ExpectColor(ground, 0, 0, 0);
}

TEST(DayNightCycleLighting, OneSetupAlwaysGivesItsColoursDimmedAtTheChangeover)
{
    DayNightCycle cycle;
    cycle.SetSunRise(6.0f);
    cycle.SetSunSet(18.0f);
    cycle.AddLightSetup(8.0f, Color(0.8f, 0.6f, 0.4f, 1), Color(0.1f, 0.2f, 0.3f, 1), Color(0.3f, 0.2f, 0.1f, 1));
    // These hours all lie at least two hours from sunrise and sunset, where no dimming shows. A
    // single setup has nothing to blend with, so its colours hold all day.
    for (float time : {0.0f, 8.0f, 12.0f, 23.9f})
    {
        Color light, sky, ground;
        cycle.GetLighting(time, light, sky, ground);
        ExpectColor(light, 0.8f, 0.6f, 0.4f);
        ExpectColor(sky, 0.1f, 0.2f, 0.3f);
        ExpectColor(ground, 0.3f, 0.2f, 0.1f);
    }
    // Exactly at sunrise the light is black, the ambient colours are not.
    Color light, sky, ground;
    cycle.GetLighting(6.0f, light, sky, ground);
    ExpectColor(light, 0, 0, 0);
    ExpectColor(sky, 0.1f, 0.2f, 0.3f);
    // Half an hour after sunset the light is at a quarter: ((cos(pi/2) + 1) / 2)^2.
    cycle.GetLighting(18.5f, light, sky, ground);
    // The factor is 0.5 squared, so 0.8, 0.6 and 0.4 become 0.2, 0.15 and 0.1.
    ExpectColor(light, 0.2f, 0.15f, 0.1f);
}

TEST(DayNightCycleLighting, DefaultCycleAtSetupTimesAndAcrossMidnight)
{
    const DayNightCycle cycle = DefaultCycle();
    Color light, sky, ground;
    // 9:00 AM is far from sunrise and sunset: exactly the setup's colours.
    cycle.GetLighting(9.0f, light, sky, ground);
    // The blend passes through the setups themselves, so at a setup's own time its neighbours have
    // no influence.
    ExpectColor(light, 0.94f, 0.82f, 0.65f);
    ExpectColor(sky, 0.52f, 0.56f, 0.64f);
    ExpectColor(ground, 0.45f, 0.29f, 0.18f);

    // Between 11:10 PM and 1:00 AM both ends are the same night colours, so
    // the spline over the four night-bounded setups stays within [0, 1] and
    // the ambient colours are defined across midnight.
    cycle.GetLighting(23.9f, light, sky, ground);
    for (float channel : {sky.red, sky.green, sky.blue, ground.red, ground.green, ground.blue})
    {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
    }
    Color lightAfter, skyAfter, groundAfter;
    cycle.GetLighting(0.1f, lightAfter, skyAfter, groundAfter);
    // The two times are only 0.2 hours apart across midnight, so a larger difference would mean a
    // jump where the day wraps.
    EXPECT_NEAR(sky.blue, skyAfter.blue, 0.05f);
}

TEST(DayNightCycleLighting, InterpolatesSmoothlyBetweenSetups)
{
    DayNightCycle cycle;
    cycle.SetSunRise(0.0f);
    cycle.SetSunSet(0.0f);
    const Color black(0, 0, 0, 1), white(1, 1, 1, 1);
    // Four setups six hours apart place both sampled times exactly halfway between two of them.
    cycle.AddLightSetup(0.0f, black, black, black);
    cycle.AddLightSetup(6.0f, black, black, black);
    cycle.AddLightSetup(12.0f, white, white, white);
    cycle.AddLightSetup(18.0f, white, white, white);
    Color light, sky, ground;
    // Halfway from 6 to 12 with P0 = P1 = 0 and P2 = P3 = 1: 0.5.
    cycle.GetLighting(9.0f, light, sky, ground);
    ExpectColor(sky, 0.5f, 0.5f, 0.5f);
    // After the last setup the day wraps back toward the first.
    cycle.GetLighting(21.0f, light, sky, ground);
    // The setups around 21:00 are the white one at 18 and the black one at 0, reached by wrapping,
    // with 12 and 6 as the outer points. It mirrors the first case and gives 0.5 again.
    ExpectColor(sky, 0.5f, 0.5f, 0.5f);
}

TEST(DayNightCycleChunk, WriteThenReadRestoresTheCycle)
{
    DayNightCycle cycle = DefaultCycle();
    cycle.SetMoonAzimuth(1.25f);
    BinaryWriter writer(64u);
    cycle.Write(writer);
    // The fixed part takes 32 bytes, its last four being the setup count, and each setup takes 40:
    // 312 bytes for the default seven.
    ASSERT_EQ(writer.GetSize(), 32u + 7u * 40u);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "DNC");
    EXPECT_EQ(bytes[3], 2);

    DayNightCycle loaded;
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(loaded.Read(reader));
    // Read must consume exactly what Write produced, or data stored after the chunk would be read
    // from the wrong place.
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(loaded.GetNumLightSetups(), 7u);
    EXPECT_FLOAT_EQ(loaded.GetMoonAzimuth(), 1.25f);
    EXPECT_FLOAT_EQ(loaded.GetSunRise(), cycle.GetSunRise());
    for (unsigned index = 0; index < 7; ++index)
    {
        EXPECT_FLOAT_EQ(loaded.GetLightSetup(index).time, cycle.GetLightSetup(index).time);
        EXPECT_EQ(loaded.GetLightSetup(index).groundColor, cycle.GetLightSetup(index).groundColor);
    }
}

TEST(DayNightCycleChunk, BadChunksFailAndLeaveNoSetups)
{
    DayNightCycle source = DefaultCycle();
    BinaryWriter writer(64u);
    source.Write(writer);
    const std::vector<uint8_t> good = writer.GetBytes();

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        unsigned setups;
    };
    // The fixed part alone with its count set to zero is a complete chunk, so this case must
    // succeed.
    std::vector<uint8_t> emptyList(good.begin(), good.begin() + 32);
    emptyList[28] = emptyList[29] = emptyList[30] = emptyList[31] = 0;
    std::vector<uint8_t> badTag = good;
    badTag[0] = 'X';
    std::vector<uint8_t> badVersion = good;
    badVersion[3] = 3;
    // One missing byte spoils only the seventh setup, yet the six before it must not be kept
    // either.
    std::vector<uint8_t> shortSetups(good.begin(), good.end() - 1);
    std::vector<uint8_t> hugeCount = good;
    // The count now claims 4294967295 setups while only 280 bytes follow.
    hugeCount[28] = hugeCount[29] = hugeCount[30] = hugeCount[31] = 0xff;
    const Case cases[] = {
        {"count 0", emptyList, true, 0},
        {"bad tag", badTag, false, 0},
        {"bad version", badVersion, false, 0},
        {"cut setups", shortSetups, false, 0},
        {"huge count", hugeCount, false, 0},
        {"cut fixed part", std::vector<uint8_t>(good.begin(), good.begin() + 31), false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts from seven setups, so a count of 0 afterwards shows that a failed Read drops the
        // old ones too.
        DayNightCycle cycle = DefaultCycle();
        BinaryReader reader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_EQ(cycle.Read(reader), c.ok) << c.what;
        EXPECT_EQ(cycle.GetNumLightSetups(), c.setups) << c.what;
    }
}

TEST(DayNightCycleSectorDataTest, StartsWithTheDefaultCycleAndReadsItsChunk)
{
    DayNightCycleSectorData data;
    EXPECT_EQ(data.GetName(), "New Sector Style");
    EXPECT_EQ(data.GetDayNightCycle().GetNumLightSetups(), 7u);
    EXPECT_FLOAT_EQ(data.GetAlphaColor().alpha, 0.5f);

    // The written data holds no setups while the object reading it starts with seven, so ending at
    // 0 proves that Read replaced the default cycle.
    data.GetDayNightCycle().Clear();
    BinaryWriter writer(64u);
    data.Write(writer);
    DayNightCycleSectorData loaded;
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(loaded.Read(reader));
    EXPECT_EQ(loaded.GetDayNightCycle().GetNumLightSetups(), 0u);
}

} // namespace
} // namespace GAME
