#include "Engine/World/WorldGrid.h"

#include <algorithm>
#include <cmath>

namespace GAME {

WorldGrid::WorldGrid(float x0_, float z0_, float width_, float depth_)
    : x0(x0_), z0(z0_), width(width_), depth(depth_)
{
    // A world under one cell still gets one, so points inside it find regions.
    const double larger = std::max(static_cast<double>(width), static_cast<double>(depth));
    double count = std::isfinite(larger) ? std::floor(larger / kMinCellSize) : 1.0;
    count = std::clamp(count, 1.0, static_cast<double>(kMaxCellsPerSide));
    cellsPerSide = static_cast<unsigned>(count);
    cells.resize(static_cast<size_t>(cellsPerSide) * cellsPerSide);
}

WorldGrid::Range WorldGrid::GetRange(float start, float extent, float origin, float size, bool closed) const
{
    Range range;
    const double n = cellsPerSide;
    // Measured from the grid's own corner so that grids away from the origin map too.
    const double span = size > 0.0f ? static_cast<double>(size) : 1.0;
    const double a = (static_cast<double>(start) - origin) / span * n;
    const double b = (static_cast<double>(start) + extent - origin) / span * n;
    if (std::isnan(a) || std::isnan(b) || b < 0.0 || a > n)
        return range;
    double lower = std::max(0.0, std::floor(a));
    // A region also enters the cell beyond a boundary its face lies on, so a
    // point on that face still finds it.
    double upper = std::min(n, closed ? std::floor(b) + 1.0 : std::ceil(b));
    // A rectangle of no size (or one lying on a cell boundary) keeps the cell
    // holding it; the grid's far edge belongs to the last cell.
    if (upper <= lower)
        upper = lower + 1.0;
    if (lower >= n) {
        lower = n - 1.0;
        upper = n;
    }
    range.begin = static_cast<unsigned>(lower);
    range.end = static_cast<unsigned>(std::min(upper, n));
    return range;
}

void WorldGrid::AddRegion(Region* region, float x, float z, float w, float d)
{
    const Range xs = GetRange(x, w, x0, width, true);
    const Range zs = GetRange(z, d, z0, depth, true);
    for (unsigned row = zs.begin; row < zs.end; ++row) {
        for (unsigned column = xs.begin; column < xs.end; ++column)
            cells[static_cast<size_t>(row) * cellsPerSide + column].push_back(region);
    }
}

void WorldGrid::GetRegions(float x, float z, float w, float d, std::set<Region*>& out) const
{
    const Range xs = GetRange(x, w, x0, width, false);
    const Range zs = GetRange(z, d, z0, depth, false);
    for (unsigned row = zs.begin; row < zs.end; ++row) {
        for (unsigned column = xs.begin; column < xs.end; ++column) {
            const auto& cell = cells[static_cast<size_t>(row) * cellsPerSide + column];
            out.insert(cell.begin(), cell.end());
        }
    }
}

} // namespace GAME
