/*
 * Checks a ground-plane outline: its orientation and area, its leftmost vertex, point containment,
 * and the joining of a hole into it by a bridge. Outline builds the polygons from coordinate
 * pairs, and Points reduces a result to its positions so that whole vertex sequences can be
 * compared. Vertex order carries meaning throughout: it decides the sign of the area and where a
 * merged hole is inserted.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "Engine/Terrain/SimplePolygon.h"

using namespace GAME;

namespace {

// Vertices are added in the order given, so the list itself sets the orientation and the indices
// the tests refer to.
SimplePolygon Outline(std::initializer_list<std::pair<float, float>> points)
{
    SimplePolygon polygon;
    for (const auto& [x, y] : points)
        polygon.AddVertex(x, y);
    return polygon;
}

// Counter-clockwise 10 x 10 square.
SimplePolygon Square() { return Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

// Only positions are compared this way; what a vertex carries besides has to be checked on its
// own.
std::vector<Vec2> Points(const SimplePolygon& polygon)
{
    std::vector<Vec2> points;
    for (const SimplePolygon::Vertex& vertex : polygon.GetVertices())
        points.push_back(vertex.GetPoint());
    return points;
}

} // namespace

TEST(SimplePolygonTest, OrientationAndAreaFollowTheVertexOrder)
{
    EXPECT_GT(SignedTriangleArea2(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)), 0.0f);
    // The result is twice the area, positive for counter-clockwise: swapping two corners of the
    // unit triangle gives 0 * 0 - 1 * 1 = -1.
    EXPECT_EQ(-1.0f, SignedTriangleArea2(Vec2(0, 0), Vec2(0, 1), Vec2(1, 0)));

    SimplePolygon square = Square();
    // The sign is opposite to that of SignedTriangleArea2: here clockwise is positive.
    EXPECT_FLOAT_EQ(-100.0f, square.GetClockwiseArea());
    EXPECT_FALSE(square.IsClockwise());
    square.Reverse();
    EXPECT_FLOAT_EQ(100.0f, square.GetClockwiseArea());
    EXPECT_TRUE(square.IsClockwise());
    // Reversing turns the whole list round, so the former last vertex is now the first.
    EXPECT_EQ(Vec2(0, 10), square.GetVertex(0).GetPoint());

    // A reflex vertex elsewhere does not fool the test at the leftmost corner.
    const SimplePolygon notched = Outline({{0, 0}, {10, 0}, {5, 3}, {10, 10}, {0, 10}});
    EXPECT_FALSE(notched.IsClockwise());

    SimplePolygon empty;
    // With no vertices there is no valid index, and -1 says so. Callers have to check it before
    // using the result as an index.
    EXPECT_EQ(-1, empty.GetLeftmostVertex());
    EXPECT_FALSE(empty.IsClockwise());
    EXPECT_EQ(0.0f, empty.GetClockwiseArea());
    EXPECT_FALSE(empty.ContainsPoint(Vec2(0, 0)));
}

TEST(SimplePolygonTest, LeftmostVertexTakesTheFirstOnTies)
{
    // Vertices 1 and 2 both have x = 0, and the lower index wins.
    EXPECT_EQ(1, Outline({{5, 0}, {0, 0}, {0, 5}, {5, 5}}).GetLeftmostVertex());
    EXPECT_EQ(3, Outline({{5, 0}, {6, 0}, {6, 5}, {-1, 5}}).GetLeftmostVertex());
}

TEST(SimplePolygonTest, ContainsPointForEitherOrientation)
{
    struct Case
    {
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {Vec2(5, 5), true},    {Vec2(0.5f, 9.5f), true}, {Vec2(15, 5), false},
        {Vec2(-1, -1), false}, {Vec2(5, 10.5f), false},
    };
    SimplePolygon square = Square();
    // The first pass runs counter-clockwise and the second clockwise, with the same expected
    // answers.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const Case& c : cases)
            EXPECT_EQ(c.inside, square.ContainsPoint(c.point)) << c.point.x << ", " << c.point.y << " pass " << pass;
        square.Reverse();
    }
    // Inside the notch of a concave outline is outside it.
    const SimplePolygon u = Outline({{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}});
    EXPECT_FALSE(u.ContainsPoint(Vec2(4.5f, 6)));
    EXPECT_TRUE(u.ContainsPoint(Vec2(1.5f, 6)));

    SimplePolygon cleared = Square();
    cleared.Clear();
    EXPECT_EQ(0, cleared.GetVertexCount());
}

TEST(SimplePolygonTest, MergeHoleBridgesFromTheFirstClearCorner)
{
    // Clockwise, as a hole in a counter-clockwise outline is given.
    SimplePolygon hole = Outline({{4, 4}, {4, 6}, {6, 6}, {6, 4}});
    // A copy of the corner (6, 6) gets values in its first and last checked slots, and the hole is
    // then rebuilt around it. This shows whether merging moves whole vertices or just positions.
    SimplePolygon::Vertex tagged = hole.GetVertex(2);
    tagged.carried[0] = 7.0f;
    tagged.carried[3] = -2.5f;
    hole = SimplePolygon({hole.GetVertex(0), hole.GetVertex(1), tagged, hole.GetVertex(3)});

    SimplePolygon outer = Square();
    // The result is the index of the first inserted hole vertex. The outline grows from 4 to 10
    // vertices: four for the hole, plus one repeat of each end of the bridge.
    EXPECT_EQ(1, outer.MergeHole(hole));
    const std::vector<Vec2> expected = {Vec2(0, 0), Vec2(4, 4), Vec2(4, 6), Vec2(6, 6), Vec2(6, 4),
                                        Vec2(4, 4), Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
    EXPECT_EQ(expected, Points(outer));
    // The tagged vertex was at index 2 of the hole, and the hole starts at 1, so it lands at 3.
    EXPECT_EQ(7.0f, outer.GetVertex(3).carried[0]);
    EXPECT_EQ(-2.5f, outer.GetVertex(3).carried[3]);
    // The joined outline encloses the square minus the hole.
    EXPECT_FLOAT_EQ(-96.0f, outer.GetClockwiseArea());

    // The hole starts at its leftmost vertex, whatever its first index.
    SimplePolygon rotated = Square();
    // Of the two vertices at x = 4 the first in the list is (4, 6), at index 1, so the walk round
    // the hole begins and ends there.
    EXPECT_EQ(1, rotated.MergeHole(Outline({{6, 6}, {4, 6}, {4, 4}, {6, 4}})));
    EXPECT_EQ(Vec2(4, 6), rotated.GetVertex(1).GetPoint());
    EXPECT_EQ(Vec2(6, 6), rotated.GetVertex(4).GetPoint());
    EXPECT_EQ(Vec2(4, 6), rotated.GetVertex(5).GetPoint());
}

TEST(SimplePolygonTest, MergeHoleSkipsBlockedAndOutsideCorners)
{
    // A spike from the left edge blocks the bridge from (0, 0); the next corner
    // that sees the hole is (0, 10).
    SimplePolygon spiked = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {5, 3}, {0, 4}});
    const SimplePolygon hole = Outline({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
    // The bridge leaves from index 3, so the hole starts at 4. The corners (10, 0) and (10, 10),
    // both right of the hole's start, are passed over as well.
    EXPECT_EQ(4, spiked.MergeHole(hole));
    // Seven outline vertices, four of the hole and two repeats make 13. The second copy of (4, 4)
    // is at 8, followed by that of (0, 10) at 9.
    EXPECT_EQ(13, spiked.GetVertexCount());
    EXPECT_EQ(Vec2(4, 4), spiked.GetVertex(4).GetPoint());
    EXPECT_EQ(Vec2(0, 10), spiked.GetVertex(9).GetPoint());

    struct Case
    {
        const char* name;
        SimplePolygon hole;
    };
    const Case unchanged[] = {
        {"hole left of every vertex", Outline({{-5, 4}, {6, 4}, {6, 6}})},
        {"empty hole", SimplePolygon()},
    };
    for (const Case& c : unchanged)
    {
        SimplePolygon outer = Square();
        // When nothing is merged the result is the outline's vertex count, which is one past its
        // last index.
        EXPECT_EQ(4, outer.MergeHole(c.hole)) << c.name;
        EXPECT_EQ(Points(Square()), Points(outer)) << c.name;
    }
    SimplePolygon empty;
    // The same rule for an empty outline gives 0, even though the hole has vertices.
    EXPECT_EQ(0, empty.MergeHole(hole));
}
