/*
 * Gathers points and segments of a planar graph, snaps them to a grid and hands the result to the
 * triangulator. Points are stored in parallel arrays of positions, heights and normals, and a map
 * from snapped position to index merges equal ones. Segments are index pairs into those arrays, so
 * points are never removed or reordered. Tidying changes coordinates or drops segments, and
 * belongs before triangulation, whose triangles refer to the same point indices.
 */
#include "Engine/Terrain/TriangulationData.h"

#include <cmath>
#include <cstdio>

#include "Engine/Core/Utility.h"
#include "Engine/Terrain/TriangulatePoints.h"
#include "Engine/Terrain/VertexWelder.h"

namespace GAME {

namespace {

// Passed to reserve, so it counts points that fit without a rehash, not raw buckets.
constexpr std::size_t kInitialBuckets = 100;

float DistanceSquared2D(const Vec2& a, const Vec2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// "%0.20f" whatever the process locale.
std::string Fixed(float value)
{
    return FixedToString(static_cast<double>(value), 20);
}

} // namespace

Vec2 SnapToGrid(const Vec2& position, double step)
{
    if (step == 0.0)
        return position;
    // With step 0.5, x = 1.3 becomes floor(2.6 + 0.5) = 3 steps, so 1.5; x = -0.25 becomes
    // floor(0.0) = 0.
    const double inverse = 1.0 / step;
    return Vec2(static_cast<float>(step * std::floor(static_cast<double>(position.x) * inverse + 0.5)),
                static_cast<float>(step * std::floor(static_cast<double>(position.y) * inverse + 0.5)));
}

std::size_t TriangulationData::PositionHash::operator()(const Vec2& p) const
{
    // The point (3.5, 2) gives 246915.5 and hashes to 246915. Points differing only in the
    // fraction of x often share a hash, and PositionEqual then tells them apart.
    const double key = static_cast<double>(p.y) * 123456.0 + static_cast<double>(p.x);
    // Truncated through 64 bits, the low 32 read as unsigned; out-of-range
    // values (and NaN) hash to 0 rather than being undefined.
    if (!(std::fabs(key) < 9.2e18))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(key));
}

TriangulationData::TriangulationData()
{
    pointMap.reserve(kInitialBuckets);
}

TriangulationData::~TriangulationData() = default;

int TriangulationData::AddPoint(const PlanarGraphVertex& vertex)
{
    const Vec2 p = SnapPoint(vertex.position);
    // The lookup uses the snapped position, the same value that is stored as the key; searching
    // with the raw position would miss merged points.
    if (auto found = pointMap.find(p); found != pointMap.end())
        return found->second;
    // The index is taken before the push, and the three arrays grow together so that one index
    // fits them all.
    const int32_t index = static_cast<int32_t>(positions.size());
    positions.push_back(p);
    heights.push_back(vertex.height);
    normals.push_back(vertex.normal);
    pointMap.emplace(p, index);
    return index;
}

int TriangulationData::FindPoint(const PlanarGraphVertex& vertex) const
{
    const auto found = pointMap.find(SnapPoint(vertex.position));
    return found != pointMap.end() ? found->second : -1;
}

void TriangulationData::AddSegment(const PlanarGraphVertex& a, const PlanarGraphVertex& b)
{
    const int32_t ia = AddPoint(a);
    const int32_t ib = AddPoint(b);
    // Duplicates are not looked for, and both ends may snap to one point, which gives a segment of
    // zero length.
    segments.emplace_back(ia, ib);
}

void TriangulationData::ToggleSegment(const PlanarGraphVertex& a, const PlanarGraphVertex& b)
{
    const int32_t ia = FindPoint(a), ib = FindPoint(b);
    if (ia == -1 || ib == -1)
        return;
    // Toggling the edges of triangles wound the same way leaves their outline, since a shared edge
    // is walked once in each direction: (1, 2) is stored, then toggling 2 to 1 erases it. A repeat
    // in the same direction is stored again.
    for (auto it = segments.begin(); it != segments.end(); ++it)
        if (it->first == ib && it->second == ia)
        {
            segments.erase(it);
            return;
        }
    segments.emplace_back(ia, ib);
}

void TriangulationData::Triangulate(IndexTriangle*& triangles, int& count)
{
    // Cleared before the early return, so the caller can delete[] the result in either case.
    triangles = nullptr;
    count = 0;
    if (positions.empty())
        return;
    CriticalSectionLock guard(lock);
    TriangulatePoints(positions.data(), static_cast<int>(positions.size()), segments.data(),
                      static_cast<int>(segments.size()), triangles, count);
}

PlanarGraphVertex TriangulationData::GetVertex(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return PlanarGraphVertex(positions[i], heights[i], normals[i]);
}

void TriangulationData::RemoveShortSegments()
{
    // Distance is measured in the plane, ignoring height. The points stay, so the remaining
    // indices keep their meaning.
    std::erase_if(segments, [&](const std::pair<int32_t, int32_t>& s) {
        return std::sqrt(DistanceSquared2D(positions[static_cast<std::size_t>(s.first)],
                                           positions[static_cast<std::size_t>(s.second)])) < kShortSegment;
    });
}

void TriangulationData::WeldPoints()
{
    std::vector<Vec3> points;
    points.reserve(positions.size());
    // Height goes into the middle coordinate, so welding measures distance in space; the loop
    // below unpacks in the same order.
    for (std::size_t i = 0; i < positions.size(); ++i)
        points.emplace_back(positions[i].x, heights[i], positions[i].y);
    VertexWelder welder;
    welder.Weld(points);
    for (std::size_t i = 0; i < positions.size() && i < points.size(); ++i)
    {
        positions[i] = Vec2(points[i].x, points[i].z);
        heights[i] = points[i].y;
    }
    // Welded points share one average, so a segment between two of them now has length 0 and goes.
    std::erase_if(segments, [&](const std::pair<int32_t, int32_t>& s) {
        const auto a = static_cast<std::size_t>(s.first), b = static_cast<std::size_t>(s.second);
        const Vec3 pa(positions[a].x, heights[a], positions[a].y), pb(positions[b].x, heights[b], positions[b].y);
        return (pa - pb).Length() < kShortSegment;
    });
}

void TriangulationData::WriteDebugFile(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    std::fputs("# Positions\n", file);
    std::fputs("# --------------------\n", file);
    for (const Vec2& p : positions)
        std::fprintf(file, "# %s %s\n", Fixed(p.x).c_str(), Fixed(p.y).c_str());
    std::fputs("\n", file);
    std::fputs("# Segments\n", file);
    std::fputs("# --------------------\n", file);
    for (const auto& s : segments)
        std::fprintf(file, "# %d %d\n", s.first, s.second);
    std::fputs("\n", file);
    std::fputs("# GNUPLOT data\n\n", file);
    for (const auto& s : segments)
    {
        const Vec2& a = positions[static_cast<std::size_t>(s.first)];
        const Vec2& b = positions[static_cast<std::size_t>(s.second)];
        // The blank line after each pair makes gnuplot draw every segment as a separate line.
        std::fprintf(file, "%s %s\n", Fixed(a.x).c_str(), Fixed(a.y).c_str());
        std::fprintf(file, "%s %s\n\n", Fixed(b.x).c_str(), Fixed(b.y).c_str());
    }
    std::fclose(file);
}

} // namespace GAME
