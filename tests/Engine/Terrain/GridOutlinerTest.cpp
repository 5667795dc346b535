// Grids of blocked and open cells turned into outlines and triangles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Terrain/GridOutliner.h"

namespace GAME {
namespace {

using Segments = std::vector<GridOutliner::Segment>;

// Twice the signed area in the ground plane: positive counter-clockwise.
float DoubleArea(const Vec3& a, const Vec3& b, const Vec3& c)
{
    // The height y is ignored. For (0, 0), (1, 0), (0, 1) it gives 1, twice the area of 0.5; with
    // the last two swapped it gives -1.
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// The blocked cell lies right of the edge (x right, y up).
bool IsOnTheRight(const OutlineEdge& edge, float cx, float cy)
{
    // For an edge from (0, 0) to (1, 0) the point (0, -1) gives -1 and lies on the right. A point
    // on the line gives 0 and does not count as right.
    return DoubleArea(edge.start, edge.end, Vec3(cx, 0, cy)) < 0.0f;
}

TEST(GridOutliner, AnOpenStripIsOneRectangleOfTwoTriangles)
{
    const uint8_t cells[2] = {0, 0};
    GridOutliner outliner;
    std::vector<OutlineEdge> edges;
    outliner.TraceBoundaryEdges(edges, cells, 2, 1);
    // The strip's outline is two unit edges along each long side and one at each end; the line
    // between the two open cells is no boundary.
    ASSERT_EQ(edges.size(), 6u);
    for (const OutlineEdge& edge : edges)
        EXPECT_FLOAT_EQ((edge.end - edge.start).Length(), 1.0f);

    Segments segments;
    std::vector<Vec2> points;
    GridOutliner::WeldEdges(edges, segments, points);
    EXPECT_EQ(segments.size(), 6u);
    EXPECT_EQ(points.size(), 6u);
    // Only the two midpoints, at x = 0.5 on the long sides, lie on a straight line between their
    // neighbours, so six points become four corners.
    GridOutliner::MergeCollinearPoints(segments, points);
    ASSERT_EQ(segments.size(), 4u);
    ASSERT_EQ(points.size(), 4u);
    std::set<std::pair<float, float>> corners;
    for (const Vec2& p : points)
        corners.insert({p.x, p.y});
    // The outline has cell centres at whole numbers, so it runs from -0.5 to 1.5. The triangles
    // below are moved by half a cell and run from 0 to 2.
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{-0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 0.5f}, {-0.5f, 0.5f}}));

    std::vector<OutlineTriangle> triangles;
    outliner.MakeTriangles(cells, 2, 1, triangles, {}, {}, 0, 0, 0);
    ASSERT_EQ(triangles.size(), 2u);
    float area = 0.0f;
    for (const OutlineTriangle& t : triangles)
    {
        for (const Vec3& c : t.corners)
        {
            EXPECT_TRUE(c.x == 0.0f || c.x == 2.0f) << c.x;
            EXPECT_TRUE(c.z == 0.0f || c.z == 1.0f) << c.z;
            EXPECT_EQ(c.y, -999999.0f) << "the outline knows no height";
        }
        // Handed out in the reverse of the mesher's counter-clockwise order.
        EXPECT_LT(DoubleArea(t.corners[0], t.corners[1], t.corners[2]), 0.0f);
        // Clockwise triangles have a negative area, so subtracting adds them up to the two cells.
        area -= 0.5f * DoubleArea(t.corners[0], t.corners[1], t.corners[2]);
    }
    EXPECT_FLOAT_EQ(area, 2.0f);

    outliner.MakeWireframe(edges, cells, 2, 1);
    // The edges traced before are replaced, not added to, and the diagonal shared by both
    // triangles is listed twice.
    EXPECT_EQ(edges.size(), 6u) << "three edges a triangle";
}

TEST(GridOutliner, ABlockedGridHasNothing)
{
    // The 7 shows that any value other than 0 blocks a cell, not just 1.
    const uint8_t cells[9] = {1, 1, 1, 1, 7, 1, 1, 1, 1};
    GridOutliner outliner;
    // Three stale edges are put in, so an empty result proves that the vector is cleared first.
    std::vector<OutlineEdge> edges(3);
    outliner.TraceBoundaryEdges(edges, cells, 3, 3);
    EXPECT_TRUE(edges.empty());
    outliner.MakeWireframe(edges, cells, 3, 3);
    EXPECT_TRUE(edges.empty());
    std::vector<OutlineTriangle> triangles;
    outliner.MakeTriangles(cells, 3, 3, triangles, {}, {}, 0, 0, 0);
    EXPECT_TRUE(triangles.empty());
    // Without cells the whole grid reads as blocked.
    outliner.TraceBoundaryEdges(edges, nullptr, 3, 3);
    EXPECT_TRUE(edges.empty());
}

TEST(GridOutliner, ABlockedCellInsideIsLoopedWithTheCellOnTheRight)
{
    const uint8_t cells[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    GridOutliner outliner;
    std::vector<OutlineEdge> edges;
    outliner.TraceBoundaryEdges(edges, cells, 3, 3);
    // Twelve unit edges go round the grid and four round the blocked cell.
    ASSERT_EQ(edges.size(), 16u);
    int inner = 0;
    for (const OutlineEdge& edge : edges)
    {
        // This is the largest distance of either end from the centre (1, 1) along an axis. It is
        // 0.5 for the inner loop and 1.5 for the outer one, and both are exact in floating point.
        const bool around = std::max({std::abs(edge.start.x - 1), std::abs(edge.start.z - 1), std::abs(edge.end.x - 1),
                                      std::abs(edge.end.z - 1)}) == 0.5f;
        if (around)
        {
            ++inner;
            EXPECT_TRUE(IsOnTheRight(edge, 1, 1));
        }
        else
        {
            // The outer loop: the grid's centre on its left.
            EXPECT_FALSE(IsOnTheRight(edge, 1, 1));
        }
    }
    EXPECT_EQ(inner, 4);

    Segments segments;
    std::vector<Vec2> points;
    GridOutliner::WeldEdges(edges, segments, points);
    GridOutliner::MergeCollinearPoints(segments, points);
    // Each loop is left with one segment and one point for each of its four corners.
    EXPECT_EQ(segments.size(), 8u) << "two squares";
    EXPECT_EQ(points.size(), 8u);
}

TEST(GridOutliner, CellsTouchingAtACornerKeepTheirFourSegmentsThere)
{
    const struct { uint8_t cells[4]; const char* name; } cases[] = {
        {{1, 0, 0, 1}, "falling diagonal"},
        {{0, 1, 1, 0}, "rising diagonal"},
    };
    for (const auto& c : cases)
    {
        GridOutliner outliner;
        std::vector<OutlineEdge> edges;
        outliner.TraceBoundaryEdges(edges, c.cells, 2, 2);
        Segments segments;
        std::vector<Vec2> points;
        GridOutliner::WeldEdges(edges, segments, points);
        GridOutliner::MergeCollinearPoints(segments, points);
        // The two open cells touch only here, and each brings two sides to the point. It belongs
        // to four segments, so it must not be merged away as if it were the middle of a straight
        // run.
        const auto centre = std::find(points.begin(), points.end(), Vec2(0.5f, 0.5f));
        ASSERT_NE(centre, points.end()) << c.name;
        const int index = static_cast<int>(centre - points.begin());
        int meeting = 0;
        for (const GridOutliner::Segment& s : segments)
        {
            // Merging removes points and renumbers the rest, so the indices are checked before
            // they are relied on.
            ASSERT_GE(std::min(s.first, s.second), 0) << c.name;
            ASSERT_LT(std::max(s.first, s.second), static_cast<int>(points.size())) << c.name;
            meeting += (s.first == index) + (s.second == index);
        }
        EXPECT_EQ(meeting, 4) << c.name;
    }
}

TEST(GridOutliner, MergingKeepsTheEndsOfAnOpenOutline)
{
    // A straight run and a corner: only the middle of the run goes.
    std::vector<Vec2> points = {{0, 0}, {1, 0}, {2, 0}, {2, 3}};
    Segments segments = {{0, 1}, {1, 2}, {2, 3}};
    GridOutliner::MergeCollinearPoints(segments, points);
    EXPECT_EQ(points, (std::vector<Vec2>{{0, 0}, {2, 0}, {2, 3}}));
    // With point 1 gone, the old points 2 and 3 become 1 and 2, and the two halves of the run
    // become the single segment {0, 1}.
    EXPECT_EQ(segments, (Segments{{0, 1}, {1, 2}}));

    // A lone point of one segment, and one of none.
    points = {{0, 0}, {1, 0}, {5, 5}};
    segments = {{0, 1}};
    GridOutliner::MergeCollinearPoints(segments, points);
    // A point is dropped only between two segments in line, so open ends and unused points stay.
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(segments, (Segments{{0, 1}}));
}

TEST(GridOutliner, WeldingMergesEqualPositionsAndRenumbers)
{
    std::vector<Vec2> points = {{0, 0}, {1, 0}, {0, 0}, {1, 0}};
    Segments segments = {{0, 1}, {1, 2}, {3, 0}};
    GridOutliner outliner;
    outliner.WeldOutline(segments, points);
    EXPECT_EQ(points, (std::vector<Vec2>{{0, 0}, {1, 0}}));
    // Points 2 and 3 repeat 0 and 1 and take their numbers, so {1, 2} and {3, 0} both become {1,
    // 0}. The double segment is kept.
    EXPECT_EQ(segments, (Segments{{0, 1}, {1, 0}, {1, 0}}));
}

TEST(GridOutliner, ExtraOutlinesAreMovedByTheOffsetsAndExtraPointsJoinTheTriangles)
{
    // The single cell is blocked and yields no outline of its own, so the triangles come from the
    // extra square alone.
    const uint8_t blocked = 1;
    const std::vector<std::vector<PlanarGraphVertex>> outlines = {{
        PlanarGraphVertex(Vec2(10, 20), 5, Vec3()),
        PlanarGraphVertex(Vec2(12, 20), 5, Vec3()),
        PlanarGraphVertex(Vec2(12, 22), 5, Vec3()),
        PlanarGraphVertex(Vec2(10, 22), 5, Vec3()),
    }};
    GridOutliner outliner;
    std::vector<OutlineTriangle> triangles;
    // The offsets 10, 2 and 20 are subtracted from x, height and z: (10, 20) at height 5 becomes
    // (0, 0) at height 3. The extra point (1, 1) is already in the moved space and stays where it
    // is.
    outliner.MakeTriangles(&blocked, 1, 1, triangles, outlines, {Vec2(1, 1)}, 10, 2, 20);
    ASSERT_EQ(triangles.size(), 4u) << "a fan around the extra point";
    float area = 0.0f;
    for (const OutlineTriangle& t : triangles)
    {
        int centres = 0;
        for (const Vec3& c : t.corners)
        {
            if (c.x == 1.0f && c.z == 1.0f)
            {
                ++centres;
                // The extra point carries no height, so it gets the same filler value as an
                // outline traced from cells.
                EXPECT_EQ(c.y, -999999.0f);
            }
            else
            {
                EXPECT_EQ(c.y, 3.0f);
                EXPECT_TRUE((c.x == 0 || c.x == 2) && (c.z == 0 || c.z == 2)) << c.x << ", " << c.z;
            }
        }
        // The square's centre is a corner of each of the four triangles, one for each side, and
        // together they cover 2 x 2 = 4.
        EXPECT_EQ(centres, 1);
        area -= 0.5f * DoubleArea(t.corners[0], t.corners[1], t.corners[2]);
    }
    EXPECT_FLOAT_EQ(area, 4.0f);
}

} // namespace
} // namespace GAME
