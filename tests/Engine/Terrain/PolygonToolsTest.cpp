// The ground-plane polygon tools: point and triangle tests, ear clipping and
// the edge flips toward a Delaunay triangulation.
#include <algorithm>
#include <cmath>
#include <string>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Terrain/PolygonTools.h"

namespace GAME {
namespace {

// The normal is fixed to straight up, so tests built on this helper vary position and height
// alone.
PlanarGraphVertex V(float x, float y, float height = 0.0f)
{
    return PlanarGraphVertex(Vec2(x, y), height, Vec3(0, 1, 0));
}

// Corner order is kept, so the caller decides the orientation, and heights are left at 0. A test
// that needs heights builds its vertices with V directly.
VertexTriangle T(const Vec2& a, const Vec2& b, const Vec2& c)
{
    return VertexTriangle{{V(a.x, a.y), V(b.x, b.y), V(c.x, c.y)}};
}

// SignedDoubleArea gives twice the area, hence the half. The sign stays: positive means
// counter-clockwise, so a test for a result above 0 checks orientation and rejects slivers without
// area at once.
float Area(const VertexTriangle& t)
{
    return 0.5f * SignedDoubleArea(t.corners[0].position, t.corners[1].position, t.corners[2].position);
}

// A set makes the comparison independent of which corner comes first and of orientation, which is
// why tests check Area separately. Floats are compared exactly, and coinciding corners collapse
// into one entry.
std::set<std::pair<float, float>> Corners(const VertexTriangle& t)
{
    std::set<std::pair<float, float>> out;
    for (const PlanarGraphVertex& v : t.corners)
        out.insert({v.position.x, v.position.y});
    return out;
}

TEST(PolygonTools, PointAndTriangleTests)
{
    const VertexTriangle unit = T({0, 0}, {4, 0}, {0, 4});
    // The points differ in how they treat the border: the strict test accepts the first row alone,
    // the inclusive one accepts the first three.
    const struct { Vec2 p; bool strictly; const char* name; } points[] = {
        {{1, 1}, true, "inside"},
        {{2, 0}, false, "on an edge"},
        {{0, 0}, false, "a corner"},
        {{3, 3}, false, "outside"},
    };
    for (const auto& c : points)
    {
        EXPECT_EQ(c.strictly, IsPointStrictlyInsideTriangle(unit, c.p)) << c.name;
        // The inclusive result is derived from the row's name: each row not called "outside" must
        // pass. Renaming that row, or adding another outside point under a different name, changes
        // what is expected here.
        EXPECT_EQ(c.strictly || std::string(c.name) != "outside",
                  IsPointInTriangle(0, 0, 4, 0, 0, 4, c.p.x, c.p.y))
            << c.name << ": the inclusive test";
    }
    // A triangle without area has nothing inside, wherever the point is.
    EXPECT_FALSE(IsPointStrictlyInsideTriangle(T({0, 0}, {2, 2}, {4, 4}), Vec2(1, 1)));
    // Here all three corners coincide with the tested point, so even a point equal to the whole
    // triangle does not count as inside.
    EXPECT_FALSE(IsPointStrictlyInsideTriangle(T({1, 1}, {1, 1}, {1, 1}), Vec2(1, 1)));

    EXPECT_TRUE(IsTriangleLeftOfLine(unit, Vec2(0, -1), Vec2(10, -1)));
    // The corners (4, 0) and (0, 4) lie on the line itself, so the origin alone decides: the cross
    // product of (-4, 4) and (-4, 0) is 16, which is positive and therefore left. Reversing the
    // line below turns it into -16.
    EXPECT_TRUE(IsTriangleLeftOfLine(unit, Vec2(4, 0), Vec2(0, 4))) << "corners on the line are skipped";
    EXPECT_FALSE(IsTriangleLeftOfLine(unit, Vec2(0, 4), Vec2(4, 0))) << "the origin lies right of it";

    EXPECT_FLOAT_EQ(SignedDoubleArea({0, 0}, {2, 0}, {0, 3}), 6.0f);
    // Unlike SignedDoubleArea, this is the plain area: a 2 x 2 square gives 4, not 8. The sign
    // again follows the vertex order.
    EXPECT_FLOAT_EQ(PolygonSignedArea({V(0, 0), V(2, 0), V(2, 2), V(0, 2)}), 4.0f);
    EXPECT_FLOAT_EQ(PolygonSignedArea({V(0, 2), V(2, 2), V(2, 0), V(0, 0)}), -4.0f);

    // With a step of 0.5, 0.26 is 0.52 steps and goes up to 0.5, while 1.1 is 2.2 steps and goes
    // down to 1.0. The value -0.25 lies exactly halfway between -0.5 and 0 and must land on 0.
    VertexTriangle snapped = T({0.26f, 1.1f}, {-0.25f, 0.74f}, {2, 2});
    SnapTriangleToGrid(snapped, 0.5);
    EXPECT_EQ(snapped.corners[0].position, Vec2(0.5f, 1.0f));
    EXPECT_EQ(snapped.corners[1].position, Vec2(0.0f, 0.5f));

    std::set<std::pair<unsigned, unsigned>> edges;
    // The key stores the smaller index first, so both directions of an edge fall on one entry.
    // Without that, an edge shared by two triangles would be counted twice.
    MakeEdgeKey(edges, 5, 2);
    MakeEdgeKey(edges, 2, 5);
    EXPECT_EQ(edges, (std::set<std::pair<unsigned, unsigned>>{{2, 5}}));
}

TEST(PolygonTools, TrianglesOverlapOnlyThroughTheirInteriors)
{
    const VertexTriangle big = T({0, 0}, {6, 0}, {0, 6});
    // The nested case has no crossing edges, so it needs a point-inside test. The crossing case
    // has the corner (3, 2) inside the big triangle, since 3 + 2 is below 6.
    const struct { VertexTriangle other; bool overlap; const char* name; } cases[] = {
        {T({6, 0}, {0, 6}, {6, 6}), false, "shares an edge from the other side"},
        {T({1, 1}, {2, 1}, {1, 2}), true, "nested inside"},
        {T({6, 0}, {8, 0}, {8, 2}), false, "touches at a corner"},
        {T({-1, 2}, {3, 2}, {-1, 3}), true, "edges cross"},
        {T({10, 10}, {12, 10}, {10, 12}), false, "far away"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.overlap, TrianglesOverlap(big, c.other)) << c.name;
        // Swapping matters for the nested case: there the containing triangle is once the first
        // argument and once the second.
        EXPECT_EQ(c.overlap, TrianglesOverlap(c.other, big)) << c.name << ", swapped";
    }
}

TEST(PolygonTools, EarClippingGivesCounterClockwiseTriangles)
{
    std::vector<VertexTriangle> out;
    // Clockwise square: two counter-clockwise triangles covering it.
    TriangulatePolygon({V(0, 0), V(0, 2), V(2, 2), V(2, 0)}, out);
    ASSERT_EQ(out.size(), 2u);
    for (const VertexTriangle& t : out)
        EXPECT_GT(Area(t), 0.0f);
    EXPECT_FLOAT_EQ(Area(out[0]) + Area(out[1]), 4.0f);

    // Emptied so that the size check below counts the triangles of this polygon alone.
    out.clear();
    TriangulatePolygon({V(0, 0, 1), V(3, 0, 2), V(0, 3, 3)}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Corners(out[0]), (std::set<std::pair<float, float>>{{0, 0}, {3, 0}, {0, 3}}));
    // The heights 1, 2 and 3 add up to 6 in whatever order the corners come out, so the check does
    // not depend on where the triangle starts.
    float heights = 0.0f;
    for (const PlanarGraphVertex& v : out[0].corners)
        heights += v.height;
    EXPECT_EQ(heights, 6.0f) << "whole vertices are carried";

    out.clear();
    TriangulatePolygon({V(0, 0), V(1, 1)}, out);
    EXPECT_TRUE(out.empty());

    // A square that passes (2, 0) twice: the second visit must not block the
    // ears whose corner is the first. Two ears are clipped; what is left has
    // no area and is no ear.
    TriangulatePolygon({V(0, 0), V(2, 0), V(2, 0), V(2, 2), V(0, 2)}, out);
    // Five vertices would normally give three triangles. The repeated corner takes one away, yet
    // the two that remain still cover the whole square.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(Area(out[0]) + Area(out[1]), 4.0f);
}

TEST(PolygonTools, RandomStarShapedPolygonsClipIntoTrianglesThatAddUp)
{
    // The fixed seed repeats the same sequence of numbers on each run, so a failing trial number
    // can be looked up again.
    std::mt19937 random(49);
    std::uniform_real_distribution<float> radius(1.0f, 10.0f);
    std::uniform_int_distribution<int> count(3, 40);
    for (int trial = 0; trial < 200; ++trial)
    {
        // Corners at strictly increasing angles around the centre, any distance.
        const int n = count(random);
        std::vector<PlanarGraphVertex> polygon;
        for (int i = 0; i < n; ++i)
        {
            // The steps are equal, and with the minimum of three corners they are 120 degrees, at
            // 60, 180 and 300. Gaps below 180 degrees keep the centre inside and the outline free
            // of self-crossings, whatever the radii.
            const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            const float r = radius(random);
            polygon.push_back(V(r * std::cos(angle), r * std::sin(angle)));
        }
        // Odd trials run clockwise, so both input orientations are covered while the output must
        // stay counter-clockwise.
        if (trial % 2 == 1)
            std::reverse(polygon.begin(), polygon.end());
        std::vector<VertexTriangle> out;
        TriangulatePolygon(polygon, out);
        // A simple polygon of n corners splits into n - 2 triangles: 3 corners give 1, 40 give 38.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(n - 2)) << "trial " << trial;
        float area = 0.0f;
        for (const VertexTriangle& t : out)
        {
            EXPECT_GT(Area(t), 0.0f) << "trial " << trial;
            area += Area(t);
        }
        // Reversed polygons have a negative area, hence the absolute value. The tolerance is
        // relative because rounding grows with the sum: an area of 100 may be off by 0.1.
        EXPECT_NEAR(area, std::fabs(PolygonSignedArea(polygon)), 1e-3f * area) << "trial " << trial;
    }
}

TEST(PolygonTools, FlipsOnlyEdgesWhoseOppositeAnglesPassTheThreshold)
{
    // A square on its diagonal: 90 + 90 degrees is not above 181, nothing flips.
    std::vector<VertexTriangle> square = {T({0, 0}, {2, 0}, {2, 2}), T({0, 0}, {2, 2}, {0, 2})};
    // The flips work in place, so the starting state has to be copied first.
    const std::vector<VertexTriangle> before = square;
    FlipToDelaunay(square);
    for (std::size_t i = 0; i < square.size(); ++i)
        EXPECT_EQ(Corners(square[i]), Corners(before[i]));

    // A thin rhombus split along its long diagonal (-4, 0)-(4, 0) flips to the
    // short one, each triangle keeping its slot and orientation.
    std::vector<VertexTriangle> rhombus = {T({-4, 0}, {4, 0}, {0, 1}), T({4, 0}, {-4, 0}, {0, -1})};
    // The angles at (0, 1) and (0, -1) are about 152 degrees each. Their sum of about 304 is far
    // above 181, so the shared edge has to flip.
    FlipToDelaunay(rhombus);
    for (const VertexTriangle& t : rhombus)
    {
        EXPECT_EQ(Corners(t).count({0.0f, 1.0f}), 1u);
        EXPECT_EQ(Corners(t).count({0.0f, -1.0f}), 1u);
        EXPECT_GT(Area(t), 0.0f);
    }
    EXPECT_EQ(Corners(rhombus[0]).count({4.0f, 0.0f}), 1u);
    EXPECT_EQ(Corners(rhombus[1]).count({-4.0f, 0.0f}), 1u);
    EXPECT_FLOAT_EQ(Area(rhombus[0]) + Area(rhombus[1]), 8.0f);

    // A fan of thin slivers around a flattened hexagon: after the flips no
    // shared edge is left whose opposite angles exceed the threshold.
    std::vector<VertexTriangle> fan;
    // The ring is counter-clockwise and encloses 18: a 6 x 2 rectangle plus two end triangles of
    // area 3. Fanning from the first corner gives four triangles.
    const std::vector<Vec2> ring = {{-6, 0}, {-3, -1}, {3, -1}, {6, 0}, {3, 1}, {-3, 1}};
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        fan.push_back(T(ring[0], ring[i], ring[i + 1]));
    FlipToDelaunay(fan);
    float area = 0.0f;
    for (const VertexTriangle& t : fan)
    {
        EXPECT_GT(Area(t), 0.0f);
        area += Area(t);
    }
    EXPECT_FLOAT_EQ(area, 18.0f);
    // The angle at the apex between the directions to a and b, in radians. The apex must differ
    // from both, or there is no direction to normalise.
    const auto angle = [](const Vec2& apex, const Vec2& a, const Vec2& b) {
        return std::acos((a - apex).Unit().Dot((b - apex).Unit()));
    };
    for (std::size_t i = 0; i < fan.size(); ++i)
        for (std::size_t j = i + 1; j < fan.size(); ++j)
            for (int k = 0; k < 3; ++k)
                for (int m = 0; m < 3; ++m)
                {
                    const Vec2 a = fan[i].corners[k].position, b = fan[i].corners[(k + 1) % 3].position;
                    // Two counter-clockwise triangles run along their common edge in opposite
                    // directions, so the edge a-b of one has to appear as b-a in the other.
                    if (!(fan[j].corners[m].position == b && fan[j].corners[(m + 1) % 3].position == a))
                        continue;
                    const float sum = angle(fan[i].corners[(k + 2) % 3].position, a, b) +
                                      angle(fan[j].corners[(m + 2) % 3].position, a, b);
                    // The factor turns 181 degrees into about 3.159 radians, and the small addend
                    // absorbs rounding in the arc cosine.
                    EXPECT_LE(sum, 181.0f * 0.017453292f + 1e-4f) << "triangles " << i << " and " << j;
                }
}

} // namespace
} // namespace GAME
