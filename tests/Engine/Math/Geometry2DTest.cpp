/*
 * Checks the 2D geometry helpers against small inputs worked out by hand: line and segment
 * crossings, point to segment distance, circle crossings and convex hulls. Results come back
 * through reference arguments, so several tests fill those with a marker such as (9, 9) or -9
 * first and can then tell a written result from one left alone. Table rows carry a name that is
 * printed on failure. Most comparisons are exact, which works because the inputs give results a
 * float holds exactly.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Intersection.h"
#include "Engine/Math/Vec2.h"

namespace GAME {
namespace {

TEST(Lines2DTest, CrossingParallelAndCoincidentLines)
{
    Vec2 point(9, 9);
    float s = 9.0f, t = 9.0f;
    // A line is a start point and a direction, not two points: (0, 0) + 2 * (1, 0) and (2, -1) +
    // 0.5 * (0, 2) both give (2, 0), hence s = 2 and t = 0.5.
    ASSERT_EQ(LineRelation2D::Crossing, IntersectLines2D({0, 0}, {1, 0}, {2, -1}, {0, 2}, point, s, t));
    EXPECT_EQ(Vec2(2, 0), point);
    EXPECT_EQ(2.0f, s);
    EXPECT_EQ(0.5f, t);

    point = Vec2(9, 9);
    EXPECT_EQ(LineRelation2D::Parallel, IntersectLines2D({0, 0}, {1, 0}, {0, 1}, {2, 0}, point, s, t));
    EXPECT_EQ(LineRelation2D::Coincident, IntersectLines2D({0, 0}, {1, 0}, {5, 0}, {-3, 0}, point, s, t));
    EXPECT_EQ(Vec2(9, 9), point) << "no crossing point is reported for parallel lines";
    // Nearly parallel within the relative tolerance counts as parallel.
    EXPECT_EQ(LineRelation2D::Parallel, IntersectLines2D({0, 0}, {1, 0}, {0, 1}, {1, 0.0001f}, point, s, t));
}

TEST(Lines2DTest, SegmentsCrossOnlyInsideBothAndNeverAtSharedEnds)
{
    const struct { Vec2 a0, a1, b0, b1; bool crosses; const char* name; } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "an X"},
        {{0, 0}, {2, 0}, {1, 0}, {1, 3}, true, "one segment starts on the other"},
        {{0, 0}, {2, 2}, {2, 2}, {4, 0}, false, "shared end point"},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "overlapping on one line"},
        {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false, "the lines cross beyond both segments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.crosses, SegmentsIntersect2D(c.a0, c.a1, c.b0, c.b1)) << c.name;

    float s = 0.0f, t = 0.0f;
    // Segments take end points instead of directions. They meet at (1, 0), which is 1/4 of the way
    // along the first and 1/4 along the second.
    ASSERT_TRUE(SegmentsIntersect2D({0, 0}, {4, 0}, {1, -1}, {1, 3}, s, t));
    EXPECT_EQ(0.25f, s);
    EXPECT_EQ(0.25f, t);
}

TEST(Lines2DTest, PointToSegmentDistanceClampsToTheNearestEnd)
{
    // The point (2, 1) projects to t = 2 on the first segment; clamped to 1, the distance is
    // measured to (1, 0) and is sqrt(2).
    const struct { Vec2 a, b, p; float distance, t; const char* name; } cases[] = {
        {{0, 0}, {1, 0}, {2, 1}, 1.4142135f, 1.0f, "beyond the far end"},
        {{0, 0}, {1, 0}, {0.5f, 2}, 2.0f, 0.5f, "above the middle"},
        {{0, 0}, {1, 0}, {-3, 4}, 5.0f, 0.0f, "before the start"},
        {{4, 4}, {4, 4}, {7, 8}, 5.0f, 0.0f, "ends that coincide are one point"},
    };
    for (const auto& c : cases) {
        float t = -9.0f;
        EXPECT_FLOAT_EQ(c.distance, PointToSegmentDistance(c.a, c.b, c.p, t)) << c.name;
        EXPECT_FLOAT_EQ(c.t, t) << c.name;
    }
}

TEST(Circles2DTest, CrossingPointsStartOnTheLeft)
{
    Vec2 first, second;
    // With centres 8 apart the crossings lie 4 along the line between them and sqrt(25 - 16) = 3
    // to either side.
    ASSERT_TRUE(IntersectCircles2D({0, 0}, 5, {8, 0}, 5, first, second));
    EXPECT_EQ(Vec2(4, 3), first);
    EXPECT_EQ(Vec2(4, -3), second);

    // Looking from the second centre to the first swaps the sides.
    ASSERT_TRUE(IntersectCircles2D({8, 0}, 5, {0, 0}, 5, first, second));
    EXPECT_EQ(Vec2(4, -3), first);

    ASSERT_TRUE(IntersectCircles2D({0, 0}, 1, {2, 0}, 1, first, second));
    EXPECT_EQ(Vec2(1, 0), first) << "touching circles meet once";
    EXPECT_EQ(Vec2(1, 0), second);

    first = second = Vec2(9, 9);
    EXPECT_FALSE(IntersectCircles2D({0, 0}, 1, {3, 0}, 1, first, second)) << "too far apart";
    EXPECT_FALSE(IntersectCircles2D({0, 0}, 5, {1, 0}, 1, first, second)) << "one inside the other";
    EXPECT_FALSE(IntersectCircles2D({1, 1}, 2, {1, 1}, 2, first, second)) << "the same circle";
    EXPECT_EQ(Vec2(9, 9), first);
}

TEST(ConvexHull2DTest, UpperChainThenLowerChainEndingLeftmost)
{
    // A square with an inner point, a point on the bottom edge and a repeated corner.
    const std::vector<Vec2> points = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {1, 0}, {2, 2}};
    // The old entry must be gone afterwards: the hull replaces what the vector held.
    std::vector<Vec2> hull = {{7, 7}};
    ComputeConvexHull2D(points, hull);
    // The upper chain runs left to right and the lower chain back again, so the order is clockwise
    // and (0, 0) comes last. Inner, repeated and mid-edge points are dropped.
    const std::vector<Vec2> expected = {{0, 2}, {2, 2}, {2, 0}, {0, 0}};
    EXPECT_EQ(expected, hull);

    // Box corners as the path finder hands them over: duplicates in x and y.
    const std::vector<Vec2> diamond = {{0, -3}, {3, 0}, {0, 3}, {-3, 0}, {0, 0}, {1, 1}};
    ComputeConvexHull2D(diamond, hull);
    EXPECT_EQ((std::vector<Vec2>{{0, 3}, {3, 0}, {0, -3}, {-3, 0}}), hull);

    ComputeConvexHull2D({}, hull);
    EXPECT_TRUE(hull.empty());
}

} // namespace
} // namespace GAME
