#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace GAME {

// The path finder's three agent outlines (library units), half widths 40, 90, 140.
extern const std::array<std::array<int32_t, 16>, 3> kAgentOutlines;
constexpr int32_t kAgentHalfWidths[3] = {40, 90, 140};

// A floor plan of rectangular cells in library units: column widths, row
// heights and which cells are floor. Rows run along library y.
struct CellPlan
{
    std::vector<int32_t> columnWidths;
    std::vector<int32_t> rowHeights;
    std::vector<uint8_t> floor; // row by row

    int Columns() const { return static_cast<int>(columnWidths.size()); }
    int Rows() const { return static_cast<int>(rowHeights.size()); }
    bool IsFloor(int column, int row) const;
    int32_t ColumnStart(int column) const;
    int32_t RowStart(int row) const;
    // The middle of a cell, in whole units.
    std::array<int32_t, 2> Centre(int column, int row) const;
    // The cell holding a point; false outside the plan.
    bool CellAt(double x, double y, int& column, int& row) const;
    // Whether a convex outline placed at x, y overlaps anything but floor
    // (walls, pillars, the outside), by separating axes against each cell.
    bool OutlineHitsWall(const std::vector<std::array<double, 2>>& outline, double x, double y) const;
    int FloorCount() const;

private:
    // Where each column and row starts, worked out on first need.
    mutable std::vector<double> columnStarts, rowStarts;
};

// Triangles of a plan: two per floor cell, clockwise in library x, y, three
// corners of their own each, with the face across each edge (-1 outer).
struct TriangleSet
{
    std::vector<std::array<int32_t, 3>> corners; // 3 per face: x, y, z
    std::vector<std::array<int32_t, 3>> connections;
    size_t FaceCount() const { return connections.size(); }
};

struct MeshTextOptions
{
    // Height rises by this many units per 100 units of x.
    int32_t slopePercent = 0;
    int32_t userData = -1;
    int32_t sectionId = -1;
    // Connections written only toward lower face numbers, as the engine writes them.
    bool oneSided = true;
};

// Seeded plans for the path-finding tests and benchmark.
class PathMeshGenerator
{
public:
    // A grid of square cells, some missing at random.
    static CellPlan Grid(uint32_t seed, int columns, int rows, int32_t cellSize, double holeChance);
    // Two square rooms joined by a corridor of the given width and length.
    static CellPlan Corridor(int32_t width, int32_t length, int32_t roomSize);
    // Rooms of roomCells x roomCells cells behind one-cell walls, each wall with a
    // door of doorCells cells, pillars on alternate cells well inside the rooms so
    // that a lane one cell wide always stays between them.
    static CellPlan RoomsWithPillars(uint32_t seed, int roomsAcross, int roomsDown, int roomCells, int32_t cellSize,
                                     int doorCells, double pillarChance);

    static TriangleSet Triangulate(const CellPlan& plan, int32_t slopePercent = 0);
    static std::string MeshText(const TriangleSet& triangles, const MeshTextOptions& options = {});
    static std::string MeshText(const CellPlan& plan, const MeshTextOptions& options = {});

    // Centres of floor cells picked at random, in pairs.
    static std::vector<std::array<int32_t, 4>> RandomPairs(const CellPlan& plan, uint32_t seed, int count);
};

} // namespace GAME
