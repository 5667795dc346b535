/*
 * Checks the mesher that turns points and segments into triangles, from snapping and merging
 * points up to whole random graphs. Points and segments are gathered first, tidied if wanted, and
 * then triangulated into an array that the caller must free. Small cases have counts worked out by
 * hand; larger ones go through shared geometric checks of the triangles and of how they cover the
 * outline. Both the mesher class and the free function beneath the same results are exercised, the
 * latter with raw index pairs.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Terrain/TriangulatePoints.h"
#include "Engine/Terrain/TriangulationData.h"
#include "Support/PlanarGraphChecks.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// Shortens the many vertices below; the height and normal matter only in tests that pass them.
PlanarGraphVertex V(float x, float y, float height = 0.0f, Vec3 normal = Vec3(0, 1, 0))
{
    return PlanarGraphVertex(Vec2(x, y), height, normal);
}

// Owns the array that triangulating hands out, so that a failed assertion, which returns early,
// still frees it.
struct Triangles
{
    IndexTriangle* data = nullptr;
    int count = 0;
    // Deleting null does nothing, so an empty result needs no special case.
    ~Triangles() { delete[] data; }
};

// Lists positions in index order, so triangle corners can be used directly as indices into the
// result.
std::vector<Vec2> Positions(const TriangulationData& mesher)
{
    std::vector<Vec2> out;
    for (int i = 0; i < mesher.GetNumPoints(); ++i)
        out.push_back(mesher.GetVertex(i).position);
    return out;
}

TEST(TriangulationData, SnapsToTheGridWithHalvesRoundingUp)
{
    // The expected values agree with floor(x / step + 0.5) * step: for -0.25 that is floor(0) = 0,
    // and for -0.26 it is floor(-0.02) * 0.5 = -0.5. Halves therefore go up for negative values
    // too, not away from zero.
    const struct
    {
        float in;
        float out;
    } cases[] = {{1.1f, 1.0f}, {1.2f, 1.0f}, {0.25f, 0.5f}, {-0.25f, 0.0f}, {-0.26f, -0.5f}};
    for (const auto& c : cases)
        EXPECT_EQ(SnapToGrid(Vec2(c.in, c.in), 0.5).x, c.out) << c.in;
    // A step of zero turns snapping off and leaves the value untouched.
    EXPECT_EQ(SnapToGrid(Vec2(1.1f, 2.3f), 0.0).y, 2.3f);
}

TEST(TriangulationData, PointsMergeByTheirSnappedPositionKeepingTheFirstsValues)
{
    TriangulationData mesher;
    mesher.SetGridStep(0.5);
    // Snaps to (1, 0), and the next point (1.2, 0.1) does too, so it gets index 0 and its height
    // of 9 is dropped.
    EXPECT_EQ(mesher.AddPoint(V(1.1f, 0, 7.0f, Vec3(1, 0, 0))), 0);
    EXPECT_EQ(mesher.AddPoint(V(1.2f, 0.1f, 9.0f)), 0);
    EXPECT_EQ(mesher.GetNumPoints(), 1);
    EXPECT_EQ(mesher.GetVertex(0).height, 7.0f);
    EXPECT_EQ(mesher.GetVertex(0).normal.x, 1.0f);
    // Lookup snaps as well: (0.9, -0.1) becomes (1, 0). The height of 0 does not stop the match
    // with the stored 7.
    EXPECT_EQ(mesher.FindPoint(V(0.9f, -0.1f)), 0);
    EXPECT_EQ(mesher.FindPoint(V(5, 5)), -1);

    TriangulationData exact;
    exact.AddPoint(V(1.0f, 0));
    // The closest float above 1, which shows that no tolerance is applied without a step.
    exact.AddPoint(V(std::nextafter(1.0f, 2.0f), 0));
    exact.AddPoint(V(1.0f, 0));
    EXPECT_EQ(exact.GetNumPoints(), 2) << "without a step only equal floats merge";
}

TEST(TriangulationData, ToggledSegmentsCancelInReverseAndRepeatForward)
{
    TriangulationData mesher;
    const PlanarGraphVertex a = V(0, 0), b = V(1, 0);
    mesher.AddPoint(a);
    mesher.AddPoint(b);
    // Direction matters: the reverse of a stored segment removes it, whereas the same direction
    // again adds a second copy.
    mesher.ToggleSegment(a, b);
    mesher.ToggleSegment(b, a);
    EXPECT_TRUE(mesher.GetSegments().empty());
    mesher.ToggleSegment(a, b);
    mesher.ToggleSegment(a, b);
    EXPECT_EQ(mesher.GetSegments().size(), 2u);
    // The end (9, 9) is not a known point, so the toggle is ignored.
    mesher.ToggleSegment(a, V(9, 9));
    EXPECT_EQ(mesher.GetSegments().size(), 2u);
    EXPECT_EQ(mesher.GetNumPoints(), 2) << "a toggle adds no point";
}

TEST(TriangulationData, ASquareWithItsCentreMakesFourTrianglesAndWithoutSegmentsNone)
{
    const PlanarGraphVertex corners[4] = {V(0, 0), V(2, 0), V(2, 2), V(0, 2)};
    TriangulationData mesher;
    // Adding a segment also adds its end points, and the corner shared by two sides is stored
    // once.
    for (int i = 0; i < 4; ++i)
        mesher.AddSegment(corners[i], corners[(i + 1) % 4]);
    const int centre = mesher.AddPoint(V(1, 1));
    Triangles out;
    mesher.Triangulate(out.data, out.count);
    ASSERT_EQ(out.count, 4);
    // Four triangles that each use the centre form a fan around it.
    for (int i = 0; i < out.count; ++i)
    {
        const IndexTriangle& t = out.data[i];
        EXPECT_TRUE(t.corners[0] == centre || t.corners[1] == centre || t.corners[2] == centre);
    }
    EXPECT_EQ(PlanarGraphChecks::CheckTriangles(Positions(mesher), out.data, out.count), "");

    // The same five points without segments: nothing marks an enclosed area, so no triangles are
    // kept.
    TriangulationData loose;
    for (const PlanarGraphVertex& corner : corners)
        loose.AddPoint(corner);
    loose.AddPoint(V(1, 1));
    Triangles none;
    loose.Triangulate(none.data, none.count);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.data, nullptr);

    // With no points at all the call must still set the count to zero.
    TriangulationData empty;
    empty.Triangulate(none.data, none.count);
    EXPECT_EQ(none.count, 0);
}

TEST(TriangulationData, ACrossingTakesTheNearestEndPointAndCollapsedTrianglesGo)
{
    const PlanarGraphVertex p[4] = {V(0, 0), V(2, 0), V(2, 2), V(0, 2)};
    TriangulationData mesher;
    for (int i = 0; i < 4; ++i)
        mesher.AddSegment(p[i], p[(i + 1) % 4]);
    // The two diagonals cross at (1, 1), where no point was given.
    mesher.AddSegment(p[0], p[2]);
    mesher.AddSegment(p[1], p[3]);
    Triangles out;
    mesher.Triangulate(out.data, out.count);
    // The crossing (1, 1) is equally near all four corners: it becomes point 0,
    // and the two triangles on its sides at corner 0 collapse.
    ASSERT_EQ(out.count, 2);
    // What remains is the sides 1-2 and 2-3, each joined to corner 0, which still covers the
    // square.
    for (int i = 0; i < out.count; ++i)
    {
        const IndexTriangle& t = out.data[i];
        EXPECT_TRUE(t.corners[0] == 0 || t.corners[1] == 0 || t.corners[2] == 0);
    }
    EXPECT_EQ(PlanarGraphChecks::CheckTriangles(Positions(mesher), out.data, out.count), "");
}

// Segments crossing inside an outline: each crossing becomes its nearest
// input point, which may turn a neighbouring triangle over. Only triangles
// that lose a corner go, so the rest still covers the outline once.
TEST(TriangulationData, CrossingSegmentsStillCoverTheOutlineOnce)
{
    using Points = std::vector<Vec2>;
    // The outlines are listed in ring order without repeating the first corner; the L has an
    // inward corner at (4, 4), so it is not convex.
    const Points square = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
    const Points ell = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 4), Vec2(4, 4), Vec2(4, 10), Vec2(0, 10)};
    const struct
    {
        const char* name;
        Points outline;
        // In the diagonals case these repeat outline corners. The free function gets the raw list,
        // so the repeats have indices of their own.
        Points inner; // pairs of segment ends
    } cases[] = {
        {"both diagonals", {Vec2(0, 0), Vec2(2, 0), Vec2(2, 2), Vec2(0, 2)}, {Vec2(0, 0), Vec2(2, 2), Vec2(2, 0), Vec2(0, 2)}},
        {"a plus", square, {Vec2(1, 5), Vec2(9, 5), Vec2(5, 1), Vec2(5, 9)}},
        {"three crossing", square,
         {Vec2(5.0f, 7.54f), Vec2(8.71f, 8.4f), Vec2(7.72f, 9.46f), Vec2(0.7f, 2.87f), Vec2(5.24f, 7.9f),
          Vec2(2.12f, 7.83f)}},
        {"four crossing", square,
         {Vec2(2.45f, 3.02f), Vec2(8.75f, 7.39f), Vec2(1.94f, 7.67f), Vec2(1.75f, 6.06f), Vec2(1.64f, 0.52f),
          Vec2(8.34f, 2.39f), Vec2(2.44f, 9.34f), Vec2(8.35f, 3.1f)}},
        {"four crossing, again", square,
         {Vec2(2.94f, 9.46f), Vec2(2.26f, 5.78f), Vec2(6.12f, 2.13f), Vec2(7.33f, 2.12f), Vec2(6.97f, 9.38f),
          Vec2(9.32f, 1.99f), Vec2(8.53f, 1.5f), Vec2(9.21f, 4.84f)}},
        {"crossing in an L", ell,
         {Vec2(3.95f, 4.84f), Vec2(1.04f, 0.75f), Vec2(1.33f, 5.12f), Vec2(2.7f, 7.25f), Vec2(4.17f, 2.64f),
          Vec2(0.74f, 2.95f)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Outline corners come first and segment ends after them, so the indices from n upward
        // belong to the inner segments.
        Points points = c.outline;
        points.insert(points.end(), c.inner.begin(), c.inner.end());
        std::vector<std::pair<int32_t, int32_t>> segments;
        const auto n = static_cast<int32_t>(c.outline.size());
        for (int32_t i = 0; i < n; ++i)
            segments.emplace_back(i, (i + 1) % n);
        // Steps by two because each pair of points is one segment; with n = 4 the first is 4-5 and
        // the next 6-7.
        for (int32_t i = n; i + 1 < static_cast<int32_t>(points.size()); i += 2)
            segments.emplace_back(i, i + 1);
        Triangles out;
        TriangulatePoints(points.data(), static_cast<int>(points.size()), segments.data(),
                          static_cast<int>(segments.size()), out.data, out.count);
        ASSERT_GT(out.count, 0);
        // The last argument is false here, as in the random test when it adds crossings, where
        // triangles may be turned over.
        EXPECT_EQ(PlanarGraphChecks::CheckTriangles(points, out.data, out.count, false), "");
        EXPECT_EQ(PlanarGraphChecks::CheckSignedCover(points, out.data, out.count, c.outline), "");
    }
}

TEST(TriangulationData, NonFinitePointsGiveNoTriangles)
{
    // The bad point is index 2, which no segment uses, yet it must still empty the whole result.
    const Vec2 points[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, std::numeric_limits<float>::quiet_NaN()), Vec2(1, 1)};
    const std::pair<int32_t, int32_t> segments[3] = {{0, 1}, {1, 3}, {3, 0}};
    IndexTriangle* out = nullptr;
    // Starts at a wrong value, so that the call is seen to reset it.
    int count = 7;
    TriangulatePoints(points, 4, segments, 3, out, count);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(count, 0);
    // Segments naming points that do not exist are left out.
    const std::pair<int32_t, int32_t> wild[4] = {{0, 1}, {1, 3}, {3, 0}, {-4, 99}};
    // The same triangle 0, 1, 3 as above, with the bad point now finite. Point 2 lies outside it
    // and adds no triangle.
    const Vec2 fine[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(5, 5), Vec2(1, 1)};
    TriangulatePoints(fine, 4, wild, 4, out, count);
    EXPECT_EQ(count, 1);
    // The array belongs to the caller once the call returns.
    delete[] out;
}

TEST(TriangulationData, WeldingAndShortSegmentsTidyTheGraph)
{
    TriangulationData mesher;
    // Points 0 and 1 lie 0.004 apart. The next segment reuses point 0 and adds point 2 at x = 3,
    // and the third adds point 3 a mere 0.00001 further on.
    mesher.AddSegment(V(0, 0, 1.0f), V(0.004f, 0, 1.0f));
    mesher.AddSegment(V(0, 0, 1.0f), V(3, 0, 1.0f));
    mesher.AddSegment(V(3, 0), V(3.00001f, 0));
    // Drops only the segment of length 0.00001; the one of length 0.004 is long enough to stay.
    mesher.RemoveShortSegments();
    ASSERT_EQ(mesher.GetSegments().size(), 2u);
    // Points 0 and 1 move to their middle, x = 0.002, and the segment between them disappears. The
    // indices are kept, so the remaining segment still ends at point 2.
    mesher.WeldPoints();
    ASSERT_EQ(mesher.GetSegments().size(), 1u);
    EXPECT_FLOAT_EQ(mesher.GetVertex(0).position.x, 0.002f);
    EXPECT_FLOAT_EQ(mesher.GetVertex(1).position.x, 0.002f);
    EXPECT_EQ(mesher.GetSegments()[0], (std::pair<int32_t, int32_t>(0, 2)));
}

TEST(TriangulationData, TheDebugFileIsWrittenByteForByte)
{
    TempFolder folder;
    TriangulationData mesher;
    // These values are exact in binary, so their twenty decimals have no rounding digits.
    mesher.AddSegment(V(0.5f, -1.0f), V(2.0f, 0.25f));
    const std::string path = folder.Path("mesh.txt");
    mesher.WriteDebugFile(path);
    // Binary mode keeps the line ends as written, which a comparison byte for byte needs.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "# Positions\n# --------------------\n"
                          "# 0.50000000000000000000 -1.00000000000000000000\n"
                          "# 2.00000000000000000000 0.25000000000000000000\n\n"
                          "# Segments\n# --------------------\n# 0 1\n\n"
                          "# GNUPLOT data\n\n"
                          "0.50000000000000000000 -1.00000000000000000000\n"
                          "2.00000000000000000000 0.25000000000000000000\n\n");
    mesher.WriteDebugFile(folder.Path("missing/folder/mesh.txt")); // writes nothing
    EXPECT_FALSE(std::ifstream(folder.Path("missing/folder/mesh.txt")).good());
}

// An outline around the origin: a star with every angle gap below a half
// turn (so the origin sees every edge), or convex (all corners on a circle).
// Inner points lie in a disk around the origin that the outline encloses.
bool RandomOutline(std::mt19937& random, bool convex, std::vector<Vec2>& outline, std::vector<Vec2>& inner)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Gives 3 to 14 corners.
    const int corners = 3 + static_cast<int>(random() % 12);
    std::vector<float> angles;
    for (int i = 0; i < corners; ++i)
        angles.push_back(6.2831853f * unit(random));
    // Sorted angles put the corners in ring order around the origin, so the outline does not cross
    // itself.
    std::sort(angles.begin(), angles.end());
    for (int i = 0; i < corners; ++i)
    {
        // The last corner is measured against the first one a full turn later, so the gap across
        // the start is checked too.
        const float next = i + 1 < corners ? angles[static_cast<std::size_t>(i) + 1] : angles[0] + 6.2831853f;
        // The limit of 3.0 stays just below half a turn, about 3.14, and the lower limit keeps
        // neighbouring corners from nearly coinciding. The caller skips a refused outline.
        if (next - angles[static_cast<std::size_t>(i)] > 3.0f || next - angles[static_cast<std::size_t>(i)] < 0.01f)
            return false;
    }
    outline.clear();
    for (float angle : angles)
    {
        // A star's corners lie 20 to 50 from the origin.
        const float radius = convex ? 30.0f : 20.0f + 30.0f * unit(random);
        outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    // The disk the outline surely holds: nearer than every edge line.
    float reach = 1e9f;
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        // Twice the area of the triangle formed by the origin and the edge, divided by the edge's
        // length, is the distance from the origin to the edge's line.
        reach = std::min(reach, std::fabs(a.x * b.y - a.y * b.x) / length);
    }
    // The margin keeps inner points clear of the edges.
    reach *= 0.9f;
    inner.clear();
    const int count = static_cast<int>(random() % 8);
    // Draws from the enclosing square and keeps only points inside the disk, so the loop runs
    // until enough have been accepted.
    while (static_cast<int>(inner.size()) < count)
    {
        const Vec2 p(reach * (2.0f * unit(random) - 1.0f), reach * (2.0f * unit(random) - 1.0f));
        if (p.x * p.x + p.y * p.y < reach * reach)
            inner.push_back(p);
    }
    // Refuses outlines that pass very close to the origin, where the inner points would be
    // squeezed together.
    return reach > 1.0f;
}

TEST(TriangulationDataProperty, RandomGraphsCoverTheirOutlineOnce)
{
    // The fixed seed repeats the same graphs on every run, so a reported round number can be
    // looked up again.
    std::mt19937 random(1234);
    int checked = 0;
    for (int round = 0; round < 400; ++round)
    {
        // Odd rounds use a convex outline and may add crossing segments; even rounds use a star
        // with loose inner points only.
        const bool crossings = round % 2 == 1;
        std::vector<Vec2> outline, inner;
        if (!RandomOutline(random, crossings, outline, inner))
            continue;
        ++checked;
        TriangulationData mesher;
        const std::size_t n = outline.size();
        // The outline goes in first, so its corners take the lowest indices in ring order.
        for (std::size_t i = 0; i < n; ++i)
            mesher.AddSegment(V(outline[i].x, outline[i].y), V(outline[(i + 1) % n].x, outline[(i + 1) % n].y));
        for (const Vec2& p : inner)
            mesher.AddPoint(V(p.x, p.y));
        // Two segments need four points, and with fewer nothing could cross. An odd point left
        // over stays loose.
        if (crossings && inner.size() >= 4)
            for (std::size_t k = 0; k + 1 < inner.size(); k += 2)
                mesher.AddSegment(V(inner[k].x, inner[k].y), V(inner[k + 1].x, inner[k + 1].y));
        Triangles out;
        mesher.Triangulate(out.data, out.count);
        // Read back from the mesher, because the triangles index its points and not the outline
        // and inner lists.
        const std::vector<Vec2> points = Positions(mesher);
        ASSERT_EQ(PlanarGraphChecks::CheckTriangles(points, out.data, out.count, !crossings), "") << round;
        ASSERT_EQ(PlanarGraphChecks::CheckInside(points, out.data, out.count, outline), "") << round;
        ASSERT_EQ(PlanarGraphChecks::CheckSignedCover(points, out.data, out.count, outline, 31), "") << round;
        // The strict check also takes the segments, so it runs only where none of them can cross
        // another.
        if (!crossings)
        {
            EXPECT_GT(out.count, 0) << round;
            ASSERT_EQ(PlanarGraphChecks::CheckCover(points, out.data, out.count, outline, mesher.GetSegments()), "")
                << round;
        }
    }
    // Refused outlines are skipped silently, so this makes sure that enough rounds were really
    // tested.
    EXPECT_GT(checked, 50);
}

} // namespace
} // namespace GAME
