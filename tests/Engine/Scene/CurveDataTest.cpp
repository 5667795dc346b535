/*
 * Checks a piecewise linear curve through its evaluation, rescaling, simplification and binary
 * form. Most tests put points into a curve through WithPoints, change or serialize it, then read
 * results back with GetY, GetYFast or the point list. A curve built without points of its own is
 * the line from (0, 0) to (10, 1), and several expected numbers rest on that default. The lookups
 * share a cached segment inside the curve, so the order of calls in a test can be part of what it
 * checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Scene/CurveData.h"

using namespace GAME;

namespace {

// The point list is replaced through a mutable reference, which tells the curve nothing, so
// UpdateSegmentList has to follow before the curve is evaluated.
CurveData WithPoints(std::vector<Vec2> points)
{
    CurveData curve;
    curve.GetPointList() = std::move(points);
    curve.UpdateSegmentList();
    return curve;
}

std::vector<uint8_t> Written(const CurveData& curve)
{
    BinaryWriter writer(64u);
    curve.BinaryWrite(writer);
    return writer.GetBytes();
}

// Overwrites four bytes in place and checks no bounds, so offset + 4 must not exceed the size. In
// the curve format offset 0 holds the domain and offset 4 the range.
void PutFloat(std::vector<uint8_t>& bytes, std::size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, 4); // the test machine is little-endian, as the format
}

} // namespace

// Without looping, x = 10 still belongs to the curve and gives 1, while 10.5 is past the end and
// gives 0.01. With looping x wraps by the domain of 10: 13 becomes 3 and gives 0.3, and 20 wraps
// to the start and gives 0, not 1.
TEST(CurveDataTest, EvaluatesWithAndWithoutLooping)
{
    struct Case
    {
        float x;
        bool loop;
        float y;
    };
    const Case cases[] = {
        {5.0f, false, 0.5f},  {10.0f, false, 1.0f}, {10.5f, false, 0.01f}, {0.00005f, false, 0.0f},
        {-3.0f, false, 0.0f}, {13.0f, true, 0.3f},  {17.0f, true, 0.7f},   {20.0f, true, 0.0f},
        {2.5f, true, 0.25f},
    };
    for (const Case& c : cases)
    {
        CurveData curve;
        curve.SetLoop(c.loop);
        EXPECT_NEAR(c.y, curve.GetY(c.x), 1e-5f) << c.x << (c.loop ? " looping" : "");
    }
}

TEST(CurveDataTest, CachedSegmentNeverChangesTheResult)
{
    CurveData curve = WithPoints({Vec2(0, 0), Vec2(2, 4), Vec2(6, 4), Vec2(10, 0)});
    // The order jumps back and forth, so the segment left by the previous lookup is sometimes
    // right (5 then 5.5) and sometimes ahead or behind. For x = 9 the segment from (6, 4) to (10,
    // 0) gives 4 - 3 = 1. At x = 2 two segments meet and both give 4.
    const float xs[] = {9.0f, 1.0f, 5.0f, 5.5f, 1.5f, 2.0f, 8.0f, 3.0f};
    const float ys[] = {1.0f, 2.0f, 4.0f, 4.0f, 3.0f, 4.0f, 2.0f, 4.0f};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(ys[i], curve.GetY(xs[i])) << xs[i];
        EXPECT_FLOAT_EQ(ys[i], curve.GetYFast(xs[i])) << xs[i];
    }
    EXPECT_EQ(0.0f, curve.GetYFast(10.5f));
    EXPECT_EQ(4.0f, curve.GetMaxY());

    // A copy keeps its own cache, so a shorter source cannot send it past the end.
    CurveData longer = WithPoints({Vec2(0, 0), Vec2(2, 4), Vec2(6, 4), Vec2(10, 0)});
    // This lookup leaves the cache on the third segment. The copy then shrinks the curve to one
    // segment, and x = 9 must give 0.9 from the default line.
    longer.GetY(9.0f);
    CurveData plain;
    longer.Copy(&plain);
    EXPECT_FLOAT_EQ(0.9f, longer.GetY(9.0f));
    // A null source changes nothing: the two points copied before are still there.
    longer.Copy(nullptr);
    EXPECT_EQ(2u, longer.GetPointList().size());
}

TEST(CurveDataTest, RescalesPointsToNewDomainAndRange)
{
    CurveData curve = WithPoints({Vec2(0, 0), Vec2(5, 0.5f), Vec2(10, 1)});
    // Going from domain 10 to 20 doubles each x, so the middle point moves from 5 to 10 and keeps
    // its y of 0.5.
    EXPECT_TRUE(curve.SetDomain(20.0f));
    EXPECT_EQ(Vec2(0, 0), curve.GetPointList()[0]);
    EXPECT_FLOAT_EQ(10.0f, curve.GetPointList()[1].x);
    EXPECT_EQ(20.0f, curve.GetPointList()[2].x);
    EXPECT_FLOAT_EQ(0.5f, curve.GetY(10.0f));
    EXPECT_FLOAT_EQ(0.25f, curve.GetY(5.0f));
    EXPECT_EQ(0.01f, curve.GetY(20.5f));

    // Each y is multiplied by 4 / 1, but the value past the end stays 0.01. Only the half graph
    // setting changes it, to 2, half the range of 4, and switching that off brings 0.01 back.
    EXPECT_TRUE(curve.SetRange(4.0f));
    EXPECT_FLOAT_EQ(2.0f, curve.GetPointList()[1].y);
    EXPECT_FLOAT_EQ(4.0f, curve.GetMaxY());
    EXPECT_EQ(0.01f, curve.GetPastEndY());
    curve.SetHalfGraph(true);
    EXPECT_EQ(2.0f, curve.GetPastEndY());
    curve.SetHalfGraph(false);
    EXPECT_EQ(0.01f, curve.GetPastEndY());

    curve.SetFirstLastY(3.0f, 1.0f);
    EXPECT_FLOAT_EQ(3.0f, curve.GetYFast(0.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.GetY(20.0f));

    // Scales that would make every later rescale divide by zero are refused.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_FALSE(curve.SetDomain(bad)) << bad;
        EXPECT_FALSE(curve.SetRange(bad)) << bad;
    }
    // A refused scale must leave the domain, the range and the points as they were.
    EXPECT_EQ(20.0f, curve.GetDomain());
    EXPECT_EQ(4.0f, curve.GetRange());
    EXPECT_EQ(20.0f, curve.GetPointList()[2].x);
}

TEST(CurveDataTest, SimplifyDropsOnlyNearlyCollinearPoints)
{
    // The middle point lies about 0.001 off the line between its neighbours, under the tolerance
    // of 0.01 but over the 0.0001 used below.
    CurveData loose = WithPoints({Vec2(0, 0), Vec2(1, 1.001f), Vec2(2, 2)});
    loose.Simplify(0.01f);
    EXPECT_EQ(2u, loose.GetPointList().size());
    EXPECT_EQ(1, loose.GetSegmentCount());
    // Gives exactly 1.5 only if the segments were rebuilt; the dropped point would have made it
    // 1.5005.
    EXPECT_FLOAT_EQ(1.5f, loose.GetY(1.5f));

    CurveData tight = WithPoints({Vec2(0, 0), Vec2(1, 1.001f), Vec2(2, 2)});
    tight.Simplify(0.0001f);
    EXPECT_EQ(3u, tight.GetPointList().size());

    // Several collinear runs go in one call; the bend and both ends stay.
    CurveData runs = WithPoints({Vec2(0, 0), Vec2(1, 1), Vec2(2, 2), Vec2(3, 3), Vec2(4, 2), Vec2(5, 1), Vec2(6, 0)});
    runs.Simplify(0.01f);
    EXPECT_EQ((std::vector<Vec2>{Vec2(0, 0), Vec2(3, 3), Vec2(6, 0)}), runs.GetPointList());
}

TEST(CurveDataTest, BinaryFormRoundTripsAndRejectsBadData)
{
    CurveData source = WithPoints({Vec2(0, 0.5f), Vec2(3, 2), Vec2(8, 1)});
    source.SetRange(2.0f);
    const std::vector<uint8_t> bytes = Written(source);
    // The header takes 12 bytes for domain, range and point count, and each of the three points
    // takes two floats.
    ASSERT_EQ(12u + 3u * 8u, bytes.size());

    CurveData target;
    // Looping and colour are not in the data, so values set before the read must survive it.
    target.SetLoop(true);
    target.SetColor(5);
    BinaryReader reader(bytes);
    ASSERT_TRUE(target.BinaryRead(reader));
    EXPECT_EQ(source.GetPointList(), target.GetPointList());
    EXPECT_EQ(10.0f, target.GetDomain());
    EXPECT_EQ(2.0f, target.GetRange());
    EXPECT_TRUE(target.GetLoop());
    EXPECT_EQ(5, target.GetColor());
    EXPECT_FLOAT_EQ(source.GetYFast(4.0f), target.GetY(4.0f));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> zeroDomain = bytes;
    PutFloat(zeroDomain, 0, 0.0f);
    std::vector<uint8_t> nanRange = bytes;
    PutFloat(nanRange, 4, std::numeric_limits<float>::quiet_NaN());
    std::vector<uint8_t> hugeCount = bytes;
    // Byte 11 is the top byte of the little-endian count, so 3 becomes 0x40000003. Times 8 bytes a
    // point, that wraps in 32 bits to 24, exactly the bytes present, so a size check done in 32
    // bits would let it through.
    hugeCount[11] = 0x40;
    const Case cases[] = {
        {"truncated point", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"truncated header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)},
        {"zero domain", zeroDomain},
        {"no range", nanRange},
        {"count beyond the data", hugeCount},
    };
    for (const Case& c : cases)
    {
        // A failed read must leave the new curve with its default domain and points, not with half
        // of the data.
        CurveData kept;
        BinaryReader bad(c.data);
        EXPECT_FALSE(kept.BinaryRead(bad)) << c.name;
        EXPECT_EQ(10.0f, kept.GetDomain()) << c.name;
        EXPECT_EQ((std::vector<Vec2>{Vec2(0, 0), Vec2(10, 1)}), kept.GetPointList()) << c.name;
    }

    // No points is valid data; the curve then evaluates to 0 everywhere.
    std::vector<uint8_t> empty(bytes.begin(), bytes.begin() + 12);
    // The count was 3, so clearing its lowest byte makes it 0, and the 12 header bytes are then
    // the whole data.
    empty[8] = 0;
    BinaryReader none(empty);
    CurveData hollow;
    ASSERT_TRUE(hollow.BinaryRead(none));
    EXPECT_EQ(0, hollow.GetSegmentCount());
    EXPECT_EQ(0.0f, hollow.GetY(0.0f));
    EXPECT_EQ(0.0f, hollow.GetY(4.0f));
    EXPECT_EQ(0.0f, hollow.GetYFast(4.0f));

    // One point: its y everywhere, past the end included.
    CurveData single;
    // Written by hand in file order: domain 10, range 1, count 1, then the point (3, 0.7).
    BinaryWriter onePoint(32u);
    onePoint.WriteFloat(10.0f);
    onePoint.WriteFloat(1.0f);
    onePoint.WriteUInt32(1);
    onePoint.WriteFloat(3.0f);
    onePoint.WriteFloat(0.7f);
    BinaryReader oneReader(onePoint.GetBytes());
    ASSERT_TRUE(single.BinaryRead(oneReader));
    for (float x : {0.0f, 3.0f, 8.0f, 50.0f})
        EXPECT_EQ(0.7f, single.GetY(x)) << x;
}
