/*
 * Groups nearby points and replaces each by its group's average. The points are first filed in a
 * hash of unit cells, so that a search visits a few cells instead of all points. Then each point
 * not yet taken starts a group and gathers the free points near it. The input is rewritten only at
 * the end, so distances and averages use the original positions.
 */
#include "Engine/Terrain/VertexWelder.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace GAME {

namespace {

// Sets how far the cell walk reaches; the next constant is its square and must change with it.
constexpr float kWeldDistance = 0.01f;
constexpr float kWeldDistanceSquared = 0.0001f;

// A unit cell of space; the points are filed under the cell they lie in.
struct Cell
{
    int32_t x;
    int32_t y;
    int32_t z;

    bool operator==(const Cell& other) const { return x == other.x && y == other.y && z == other.z; }
};

struct CellHash
{
    std::size_t operator()(const Cell& cell) const
    {
        // Unsigned arithmetic lets negative cells wrap without undefined behaviour. Cells (0, 1,
        // 0) and (0, 0, 1000) both give 1000, and operator== separates them.
        return static_cast<uint32_t>(cell.x) * 1000000u + static_cast<uint32_t>(cell.y) * 1000u +
               static_cast<uint32_t>(cell.z);
    }
};

// Values outside the integer range (and non-numbers) share one far cell.
int32_t ToCell(float value)
{
    // Casting a float beyond the int32_t range is undefined, hence the test first; NaN fails it
    // too.
    return std::fabs(value) < 1e9f ? static_cast<int32_t>(value) : std::numeric_limits<int32_t>::min();
}

int32_t Floor(float value)
{
    return ToCell(std::floor(value));
}

int32_t Ceil(float value)
{
    return ToCell(std::ceil(value));
}

} // namespace

void VertexWelder::Weld(std::vector<Vec3>& points)
{
    const std::size_t count = points.size();
    remap.assign(count, -1);
    std::vector<bool> done(count, false);
    std::unordered_multimap<Cell, std::size_t, CellHash> cells;
    cells.reserve(count > 100 ? count : 100);
    for (std::size_t i = 0; i < count; ++i)
        cells.emplace(Cell{Floor(points[i].x), Floor(points[i].y), Floor(points[i].z)}, i);

    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (done[i])
            continue;
        done[i] = true;
        group.assign(1, i);
        const Vec3& p = points[i];
        // Points far outside the integer range cannot share a neighbour cell
        // walk; they stay alone.
        if (p.IsFinite() && std::fabs(p.x) < 1e9f && std::fabs(p.y) < 1e9f && std::fabs(p.z) < 1e9f)
        {
            // For p.x = 2.995 the walk covers cells 2 to 4, so a neighbour at 3.002 in cell 3 is
            // found.
            for (int32_t x = Floor(p.x - kWeldDistance); x <= Ceil(p.x + kWeldDistance); ++x)
                for (int32_t y = Floor(p.y - kWeldDistance); y <= Ceil(p.y + kWeldDistance); ++y)
                    for (int32_t z = Floor(p.z - kWeldDistance); z <= Ceil(p.z + kWeldDistance); ++z)
                    {
                        auto range = cells.equal_range(Cell{x, y, z});
                        for (auto it = range.first; it != range.second; ++it)
                        {
                            const std::size_t j = it->second;
                            // With x at 0, 0.008 and 0.016, the first takes the second and the
                            // third stays alone.
                            if (!done[j] && (p - points[j]).LengthSquared() < kWeldDistanceSquared)
                            {
                                done[j] = true;
                                group.push_back(j);
                            }
                        }
                    }
        }
        Vec3 sum;
        for (std::size_t member : group)
            sum += points[member];
        // Earlier calls may have left averages here, so the index counts from the current size.
        const int32_t index = static_cast<int32_t>(weldedPoints.size());
        weldedPoints.push_back(sum * (1.0f / static_cast<float>(group.size())));
        for (std::size_t member : group)
            remap[member] = index;
    }
    for (std::size_t i = 0; i < count; ++i)
        points[i] = weldedPoints[remap[i]];
}

} // namespace GAME
