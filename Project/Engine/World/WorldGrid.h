#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace GAME {

class Region;

// A coarse uniform grid over the world's x-z plane whose cells list the
// regions overlapping them, so that spatial queries test only nearby regions.
class WorldGrid {
public:
    // Cells of at least this many units per side.
    static constexpr float kMinCellSize = 128.0f;
    // Bounds the cell table of a huge (or damaged) world box.
    static constexpr unsigned kMaxCellsPerSide = 256;

    // An area with minimum corner (x0, z0), width along x and depth along z;
    // always at least one cell.
    WorldGrid(float x0, float z0, float width, float depth);

    unsigned GetCellsPerSide() const { return cellsPerSide; }
    // Enters the region into every cell its rectangle (world-absolute) overlaps.
    void AddRegion(Region* region, float x, float z, float w, float d);
    // Inserts every region of every cell the rectangle overlaps. A rectangle of
    // no size selects the cell holding its corner.
    void GetRegions(float x, float z, float w, float d, std::set<Region*>& out) const;

private:
    struct Range
    {
        unsigned begin = 0;
        unsigned end = 0;
    };
    Range GetRange(float start, float extent, float origin, float size, bool closed) const;

    float x0;
    float z0;
    float width;
    float depth;
    unsigned cellsPerSide = 1;
    // Row per z cell, then x cell.
    std::vector<std::vector<Region*>> cells;
};

} // namespace GAME
