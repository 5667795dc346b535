/*
 * Turns a grid of cells into the outline around its zero cells and then into triangles. Boundary
 * edges are traced cell by cell, welded into shared points and index pairs, thinned where they run
 * straight, and triangulated; MakeWireframe gives the triangles' sides, MakeTriangles the
 * triangles themselves with extra outlines and points mixed in. The order matters: merging finds
 * straight runs through shared point indices, which exist only after welding. Tracing replaces the
 * grid that GetCell reads, so the four step functions use whichever grid was set last.
 */
#include "Engine/Terrain/GridOutliner.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "Engine/Math/MathUtil.h"
#include "Engine/Terrain/TriangulatePoints.h"
#include "Engine/Terrain/TriangulationData.h"

namespace GAME {

namespace {

// Height of the outline's own points: the outline knows none.
constexpr float kUnknownHeight = -999999.0f;
// Smallest cosine between two segments that still counts as straight, about 8 degrees of bend.
constexpr float kStraight = 0.99f;

// The cast drops the fraction, so (0.5, 0, 1.5) gives 500001 and close points may share a hash,
// which PositionEqual then tells apart. The step through int64_t is needed because converting a
// negative double straight to unsigned is undefined.
struct PositionHash
{
    std::size_t operator()(const Vec3& p) const
    {
        const double key = static_cast<double>(p.y) * 1000.0 + static_cast<double>(p.x) * 1000000.0 + p.z;
        return static_cast<std::size_t>(static_cast<uint32_t>(static_cast<int64_t>(key)));
    }
};

struct PositionEqual
{
    bool operator()(const Vec3& a, const Vec3& b) const { return a == b; }
};

// The plane's y becomes z; WeldEdges reverses this when it stores position.z as y.
Vec3 InPlane(const Vec2& p)
{
    return Vec3(p.x, 0.0f, p.y);
}

struct PointRecord
{
    int32_t first = -1;
    int32_t second = -1;
    bool removed = false;
    int32_t newIndex = -1;
};

struct SegmentRecord
{
    int32_t points[2] = {0, 0};
    bool removed = false;
};

int32_t OtherEnd(const SegmentRecord& segment, int32_t point)
{
    return segment.points[0] == point ? segment.points[1] : segment.points[0];
}

} // namespace

// Keeps the pointer without copying, so the cells must outlive every later GetCell.
void GridOutliner::SetGrid(const uint8_t* newCells, int newWidth, int newHeight)
{
    cells = newCells;
    width = newWidth;
    height = newHeight;
}

// Outside the grid, or without one, a cell reads as 1, so zero regions are closed off at the
// border. Rows are stored one after another: with width 10, cell (3, 2) is at 2 * 10 + 3 = 23.
uint8_t GridOutliner::GetCell(int x, int y) const
{
    if (cells == nullptr || x < 0 || y < 0 || x >= width || y >= height)
        return 1;
    return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void GridOutliner::TraceBoundaryEdges(std::vector<OutlineEdge>& edges, const uint8_t* newCells, int newWidth,
                                      int newHeight)
{
    SetGrid(newCells, newWidth, newHeight);
    edges.clear();
    const auto add = [&](float x0, float y0, float x1, float y1) {
        edges.push_back(OutlineEdge{Vec3(x0, 0.0f, y0), Vec3(x1, 0.0f, y1), 0});
    };
    // Starts one cell outside on each side, because the border cells there read as nonzero and
    // emit the edges that close zero cells at the grid's rim. A grid of one zero cell yields four
    // edges, a unit square from -0.5 to 0.5.
    for (int x = -1; x <= width; ++x)
        for (int y = -1; y <= height; ++y)
        {
            if (GetCell(x, y) == 0)
                continue;
            // Cell centres lie at whole coordinates. Each edge runs with the nonzero cell on its
            // right, taking x to the right and y up, so the edges around a region follow one
            // direction.
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (GetCell(x, y + 1) == 0)
                add(fx - 0.5f, fy + 0.5f, fx + 0.5f, fy + 0.5f);
            if (GetCell(x, y - 1) == 0)
                add(fx + 0.5f, fy - 0.5f, fx - 0.5f, fy - 0.5f);
            if (GetCell(x + 1, y) == 0)
                add(fx + 0.5f, fy + 0.5f, fx + 0.5f, fy - 0.5f);
            if (GetCell(x - 1, y) == 0)
                add(fx - 0.5f, fy - 0.5f, fx - 0.5f, fy + 0.5f);
        }
}

void GridOutliner::WeldEdges(const std::vector<OutlineEdge>& edges, std::vector<Segment>& segments,
                             std::vector<Vec2>& points)
{
    std::unordered_map<Vec3, int32_t, PositionHash, PositionEqual> indices(100);
    const auto indexOf = [&](const Vec3& position) {
        // The next free index is proposed, and an existing entry is left alone, so a point is
        // appended only when first seen.
        const auto [found, added] = indices.emplace(position, static_cast<int32_t>(points.size()));
        if (added)
            points.emplace_back(position.x, position.z);
        return found->second;
    };
    for (const OutlineEdge& edge : edges)
    {
        const int32_t start = indexOf(edge.start);
        const int32_t end = indexOf(edge.end);
        segments.emplace_back(start, end);
    }
}

// Drops points where two segments run straight on. The record's second segment takes over the far
// end of the first, which is marked removed: segments (0, 1) and (1, 2) become (0, 2). Nothing is
// erased until the end, so indices and references stay valid while the loop runs.
void GridOutliner::MergeCollinearPoints(std::vector<Segment>& segments, std::vector<Vec2>& points)
{
    std::vector<PointRecord> pointRecords(points.size());
    std::vector<SegmentRecord> segmentRecords(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        const int32_t ends[2] = {segments[i].first, segments[i].second};
        segmentRecords[i].points[0] = ends[0];
        segmentRecords[i].points[1] = ends[1];
        for (int32_t end : ends)
        {
            if (end < 0 || static_cast<std::size_t>(end) >= points.size())
                continue;
            PointRecord& record = pointRecords[static_cast<std::size_t>(end)];
            if (record.first == -1)
                record.first = static_cast<int32_t>(i);
            else
                record.second = static_cast<int32_t>(i);
        }
    }

    for (std::size_t i = 0; i < pointRecords.size(); ++i)
    {
        PointRecord& record = pointRecords[i];
        // An open outline's end: nothing to join it to.
        if (record.removed || record.first < 0 || record.second < 0 || record.first == record.second)
            continue;
        const auto point = static_cast<int32_t>(i);
        SegmentRecord& first = segmentRecords[static_cast<std::size_t>(record.first)];
        SegmentRecord& second = segmentRecords[static_cast<std::size_t>(record.second)];
        const auto at = [&](int32_t index) { return InPlane(points[static_cast<std::size_t>(index)]); };
        const Vec3 a = at(first.points[0]), b = at(first.points[1]);
        const Vec3 c = at(second.points[0]), d = at(second.points[1]);
        // The absolute value is used because the two segments may be stored in opposite
        // directions; a right-angled corner gives 0 and stays.
        if (!(Abs((c - d).Unit().Dot((a - b).Unit())) > kStraight))
            continue;
        record.removed = true;
        first.removed = true;
        const int32_t far = OtherEnd(first, point);
        if (far >= 0 && static_cast<std::size_t>(far) < pointRecords.size())
        {
            // The far point must now name the surviving segment, or a later merge there would work
            // on the removed one.
            PointRecord& farRecord = pointRecords[static_cast<std::size_t>(far)];
            if (farRecord.first == record.first)
                farRecord.first = record.second;
            else if (farRecord.second == record.first)
                farRecord.second = record.second;
        }
        for (int32_t& end : second.points)
            if (end == point)
                end = far;
    }

    std::vector<Vec2> keptPoints;
    for (std::size_t i = 0; i < pointRecords.size(); ++i)
        if (!pointRecords[i].removed)
        {
            pointRecords[i].newIndex = static_cast<int32_t>(keptPoints.size());
            keptPoints.push_back(points[i]);
        }
    // Maps old indices to new ones; -1 marks an index with no kept point, which TriangulateOutline
    // and MakeTriangles both check for.
    const auto renumber = [&](int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < pointRecords.size()
                   ? pointRecords[static_cast<std::size_t>(index)].newIndex
                   : -1;
    };
    std::vector<Segment> keptSegments;
    for (const SegmentRecord& segment : segmentRecords)
        if (!segment.removed)
            keptSegments.emplace_back(renumber(segment.points[0]), renumber(segment.points[1]));
    points.swap(keptPoints);
    segments.swap(keptSegments);
}

// One bad index gives up the whole outline, while MakeTriangles skips just that segment. Results
// are appended to what triangles already holds.
void GridOutliner::TriangulateOutline(std::vector<IndexTriangle>& triangles, const std::vector<Segment>& segments,
                                      const std::vector<Vec2>& points)
{
    if (segments.empty() || points.empty())
        return;
    const auto pointCount = static_cast<int32_t>(points.size());
    for (const Segment& segment : segments)
        if (segment.first < 0 || segment.second < 0 || segment.first >= pointCount || segment.second >= pointCount)
            return; // a segment that names no point
    IndexTriangle* found = nullptr;
    int count = 0;
    TriangulatePoints(points.data(), pointCount, segments.data(), static_cast<int>(segments.size()), found, count);
    triangles.insert(triangles.end(), found, found + count);
    // The array was handed over by TriangulatePoints; it has been copied above and is released
    // here.
    delete[] found;
}

void GridOutliner::MakeTriangleEdges(std::vector<OutlineEdge>& edges, const std::vector<Segment>& segments,
                                     const std::vector<Vec2>& points)
{
    std::vector<IndexTriangle> triangles;
    TriangulateOutline(triangles, segments, points);
    const auto at = [&](int32_t index) { return InPlane(points[static_cast<std::size_t>(index)]); };
    for (const IndexTriangle& t : triangles)
    {
        const Vec3 a = at(t.corners[0]), b = at(t.corners[1]), c = at(t.corners[2]);
        edges.push_back(OutlineEdge{a, b, 0});
        edges.push_back(OutlineEdge{a, c, 0});
        edges.push_back(OutlineEdge{b, c, 0});
    }
}

void GridOutliner::MakeWireframe(std::vector<OutlineEdge>& edges, const uint8_t* newCells, int newWidth,
                                 int newHeight)
{
    SetGrid(newCells, newWidth, newHeight);
    edges.clear();
    std::vector<OutlineEdge> boundary;
    TraceBoundaryEdges(boundary, newCells, newWidth, newHeight);
    std::vector<Segment> segments;
    std::vector<Vec2> points;
    WeldEdges(boundary, segments, points);
    MergeCollinearPoints(segments, points);
    MakeTriangleEdges(edges, segments, points);
}

// Going through positions gives points with equal coordinates one index and drops points that no
// valid segment uses. Only exact matches join.
void GridOutliner::WeldOutline(std::vector<Segment>& segments, std::vector<Vec2>& points)
{
    const auto pointCount = static_cast<int32_t>(points.size());
    std::vector<OutlineEdge> edges;
    edges.reserve(segments.size());
    for (const Segment& segment : segments)
    {
        if (segment.first < 0 || segment.second < 0 || segment.first >= pointCount || segment.second >= pointCount)
            continue; // a segment that names no point has no place in the outline
        edges.push_back(OutlineEdge{InPlane(points[static_cast<std::size_t>(segment.first)]),
                                    InPlane(points[static_cast<std::size_t>(segment.second)]), 0});
    }
    std::vector<Segment> weldedSegments;
    std::vector<Vec2> weldedPoints;
    WeldEdges(edges, weldedSegments, weldedPoints);
    segments.swap(weldedSegments);
    points.swap(weldedPoints);
}

// The grid's outline is shifted by half a cell, so cell (0, 0) covers 0 to 1 here. Extra outlines
// are moved by the offsets, while extra points are taken as they are. Results are appended to
// triangles.
void GridOutliner::MakeTriangles(const uint8_t* newCells, int newWidth, int newHeight,
                                 std::vector<OutlineTriangle>& triangles,
                                 const std::vector<std::vector<PlanarGraphVertex>>& extraOutlines,
                                 const std::vector<Vec2>& extraPoints, float offsetX, float offsetHeight, float offsetY)
{
    std::vector<OutlineEdge> boundary;
    TraceBoundaryEdges(boundary, newCells, newWidth, newHeight);
    std::vector<Segment> segments;
    std::vector<Vec2> points;
    WeldEdges(boundary, segments, points);
    MergeCollinearPoints(segments, points);

    TriangulationData mesher;
    const auto corner = [&](int32_t index) {
        const Vec2& p = points[static_cast<std::size_t>(index)];
        return PlanarGraphVertex(Vec2(p.x + 0.5f, p.y + 0.5f), kUnknownHeight, Vec3());
    };
    const auto pointCount = static_cast<int32_t>(points.size());
    for (const Segment& segment : segments)
        if (segment.first >= 0 && segment.second >= 0 && segment.first < pointCount && segment.second < pointCount)
            mesher.AddSegment(corner(segment.first), corner(segment.second));
    for (const std::vector<PlanarGraphVertex>& outline : extraOutlines)
    {
        const std::size_t n = outline.size();
        const auto moved = [&](const PlanarGraphVertex& v) {
            return PlanarGraphVertex(Vec2(v.position.x - offsetX, v.position.y - offsetY), v.height - offsetHeight,
                                     v.normal);
        };
        // The modulo joins the last vertex to the first; an empty outline never reaches it.
        for (std::size_t k = 0; k < n; ++k)
            mesher.AddSegment(moved(outline[k]), moved(outline[(k + 1) % n]));
    }
    for (const Vec2& point : extraPoints)
        mesher.AddPoint(PlanarGraphVertex(point, kUnknownHeight, Vec3()));

    IndexTriangle* found = nullptr;
    int count = 0;
    mesher.Triangulate(found, count);
    const auto at = [&](int32_t index) {
        const PlanarGraphVertex v = mesher.GetVertex(index);
        return Vec3(v.position.x, v.height, v.position.y);
    };
    for (int i = 0; i < count; ++i)
    {
        const IndexTriangle& t = found[i];
        // Corners 1 and 2 are swapped, which reverses the winding.
        triangles.push_back(OutlineTriangle{{at(t.corners[0]), at(t.corners[2]), at(t.corners[1])}});
    }
    delete[] found;
}

// For a walk along nonzero cells whose y - 1 neighbours are zero. The point is midway between the
// centres of two adjoining cells, where nonzero meets zero: from (2, 3) it is (2.5, 2) if (3, 2)
// is nonzero, else (3, 2.5) if (3, 3) is, else (2.5, 3). The diagonal cell is tested first, as it
// blocks the way whatever the straight one holds.
int GridOutliner::StepRight(int x, int y, Vec3& point) const
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (GetCell(x + 1, y - 1) != 0)
        point = Vec3(fx + 0.5f, 0.0f, fy - 1.0f);
    else if (GetCell(x + 1, y) != 0)
        point = Vec3(fx + 1.0f, 0.0f, fy - 0.5f);
    else
        point = Vec3(fx + 0.5f, 0.0f, fy);
    return x + 1;
}

// StepRight turned half round, with the zero cells on the y + 1 side: from (2, 3) the point is
// (1.5, 4), (1, 3.5) or (1.5, 3).
int GridOutliner::StepLeft(int x, int y, Vec3& point) const
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (GetCell(x - 1, y + 1) != 0)
        point = Vec3(fx - 0.5f, 0.0f, fy + 1.0f);
    else if (GetCell(x - 1, y) != 0)
        point = Vec3(fx - 1.0f, 0.0f, fy + 0.5f);
    else
        point = Vec3(fx - 0.5f, 0.0f, fy);
    return x - 1;
}

// The same walk with the zero cells on the x + 1 side: from (2, 3) the point is (3, 3.5), (2.5, 4)
// or (2, 3.5).
int GridOutliner::StepDown(int x, int y, Vec3& point) const
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (GetCell(x + 1, y + 1) != 0)
        point = Vec3(fx + 1.0f, 0.0f, fy + 0.5f);
    else if (GetCell(x, y + 1) != 0)
        point = Vec3(fx + 0.5f, 0.0f, fy + 1.0f);
    else
        point = Vec3(fx, 0.0f, fy + 0.5f);
    return y + 1;
}

// The same walk with the zero cells on the x - 1 side: from (2, 3) the point is (1, 2.5), (1.5, 2)
// or (2, 2.5). The result is the new y in all three cases.
int GridOutliner::StepUp(int x, int y, Vec3& point) const
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (GetCell(x - 1, y - 1) != 0)
        point = Vec3(fx - 1.0f, 0.0f, fy - 0.5f);
    else if (GetCell(x, y - 1) != 0)
        point = Vec3(fx - 0.5f, 0.0f, fy - 1.0f);
    else
        point = Vec3(fx, 0.0f, fy - 0.5f);
    return y - 1;
}

} // namespace GAME
