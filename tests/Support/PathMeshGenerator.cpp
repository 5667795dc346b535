/*
 * Makes floor plans of rectangular cells, seeded or from given sizes, and turns them into linked
 * triangles and then into mesh text. A plan holds column widths, row heights and one flag per cell
 * at row * Columns() + column; the triangles, the random point pairs and the wall test read that
 * same data, so they share one coordinate system. The wall test works from the cells alone and
 * does not look at the triangles, so it can check a path independently of the mesh. It also caches
 * cell starts in the plan, so finish the plan before the first such test.
 */
#include "PathMeshGenerator.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Each row holds eight x, y corners of a square with its corners cut, clockwise with y up. The
// largest coordinate is the half width and the cut begins at half of it (40 and 20 in the first),
// so keep the rows in step with kAgentHalfWidths.
const std::array<std::array<int32_t, 16>, 3> kAgentOutlines = {{
    {20, 40, 40, 20, 40, -20, 20, -40, -20, -40, -40, -20, -40, 20, -20, 40},
    {45, 90, 90, 45, 90, -45, 45, -90, -45, -90, -90, -45, -90, 45, -45, 90},
    {70, 140, 140, 70, 140, -70, 70, -140, -70, -140, -140, -70, -140, 70, -70, 140},
}};

bool CellPlan::IsFloor(int column, int row) const
{
    // The range checks come before the lookup, so callers may ask about neighbours at -1 or past
    // the end and get "no floor", as Triangulate does at the plan's border.
    return column >= 0 && row >= 0 && column < Columns() && row < Rows() && floor[row * Columns() + column];
}

int32_t CellPlan::ColumnStart(int column) const
{
    // Sums the widths to the left, so column 0 starts at 0 and column == Columns() gives the
    // plan's full width; anything larger reads past the vector.
    int32_t x = 0;
    for (int i = 0; i < column; ++i)
        x += columnWidths[i];
    return x;
}

int32_t CellPlan::RowStart(int row) const
{
    int32_t y = 0;
    for (int i = 0; i < row; ++i)
        y += rowHeights[i];
    return y;
}

std::array<int32_t, 2> CellPlan::Centre(int column, int row) const
{
    // Halves round down: a cell 5 wide starting at 10 has its centre at 12. The indices are not
    // checked.
    return {ColumnStart(column) + columnWidths[column] / 2, RowStart(row) + rowHeights[row] / 2};
}

bool CellPlan::CellAt(double x, double y, int& column, int& row) const
{
    // A negative point returns before column and row are written.
    if (x < 0 || y < 0)
        return false;
    double start = 0;
    // Cells include their start and exclude their end. With widths 10 and 10, x = 10 falls in
    // column 1, while x = 20 runs the loop out and leaves column at 2, which the final test
    // rejects.
    for (column = 0; column < Columns(); start += columnWidths[column], ++column)
        if (x < start + columnWidths[column])
            break;
    start = 0;
    for (row = 0; row < Rows(); start += rowHeights[row], ++row)
        if (y < start + rowHeights[row])
            break;
    return column < Columns() && row < Rows();
}

namespace {

// Whether two convex polygons overlap with area (touching does not count).
bool ConvexOverlap(const std::vector<std::array<double, 2>>& a, const std::vector<std::array<double, 2>>& b)
{
    // Separating axis test: two convex shapes are apart exactly when the normal of some edge of
    // either one splits their projections, so the edges of both must be tried.
    for (const auto* polygon : {&a, &b})
        for (size_t i = 0; i < polygon->size(); ++i)
        {
            const auto& p = (*polygon)[i];
            const auto& q = (*polygon)[(i + 1) % polygon->size()];
            // The edge turned by a right angle, not scaled to length 1. Neighbouring corners must
            // differ, since a zero normal projects everything to 0 and reads as a gap.
            const double nx = q[1] - p[1], ny = p[0] - q[0];
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const auto& v : a)
            {
                minA = std::min(minA, v[0] * nx + v[1] * ny);
                maxA = std::max(maxA, v[0] * nx + v[1] * ny);
            }
            for (const auto& v : b)
            {
                minB = std::min(minB, v[0] * nx + v[1] * ny);
                maxB = std::max(maxB, v[0] * nx + v[1] * ny);
            }
            // Projections grow with the normal's length, so the slack does too: for an upright
            // edge 100 long it is 1e-4, which is 1e-6 units of real distance.
            const double slack = 1e-6 * (std::fabs(nx) + std::fabs(ny));
            if (maxA <= minB + slack || maxB <= minA + slack)
                return false;
        }
    return true;
}

} // namespace

bool CellPlan::OutlineHitsWall(const std::vector<std::array<double, 2>>& outline, double x, double y) const
{
    std::vector<std::array<double, 2>> placed;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& v : outline)
    {
        placed.push_back({v[0] + x, v[1] + y});
        minX = std::min(minX, v[0] + x);
        maxX = std::max(maxX, v[0] + x);
        minY = std::min(minY, v[1] + y);
        maxY = std::max(maxY, v[1] + y);
    }
    // Starts have one entry more than the widths, the last being the total: widths 10, 20 give 0,
    // 10, 30. Rebuilding depends on the counts alone, so a width must not be changed in place once
    // this has run.
    if (columnStarts.size() != columnWidths.size() + 1 || rowStarts.size() != rowHeights.size() + 1)
    {
        columnStarts.assign(1, 0);
        rowStarts.assign(1, 0);
        for (int32_t width : columnWidths)
            columnStarts.push_back(columnStarts.back() + width);
        for (int32_t height : rowHeights)
            rowStarts.push_back(rowStarts.back() + height);
    }
    // Leaving the plan counts as hitting a wall. The tolerance lets an outline lie exactly against
    // the outer border despite rounding.
    if (minX < -1e-6 || minY < -1e-6 || maxX > columnStarts.back() + 1e-6 || maxY > rowStarts.back() + 1e-6)
        return true;
    // Only the cells under the outline's bounds can meet it.
    const int firstRow = static_cast<int>(std::upper_bound(rowStarts.begin(), rowStarts.end(), minY) - rowStarts.begin()) - 1;
    // The last start not beyond minX is the column holding it: with starts 0, 10, 30 and minX 10,
    // upper_bound gives index 2, so column 1. A minX a hair below 0 gives -1, which the loop
    // raises to 0.
    const int firstColumn =
        static_cast<int>(std::upper_bound(columnStarts.begin(), columnStarts.end(), minX) - columnStarts.begin()) - 1;
    for (int row = std::max(firstRow, 0); row < Rows() && rowStarts[row] < maxY; ++row)
    {
        const double y0 = rowStarts[row], y1 = rowStarts[row + 1];
        for (int column = std::max(firstColumn, 0); column < Columns() && columnStarts[column] < maxX; ++column)
        {
            const double x0 = columnStarts[column], x1 = columnStarts[column + 1];
            if (IsFloor(column, row) || x1 <= minX)
                continue;
            // Bounds alone would be too strict at the cut corners. For the outline of half width
            // 40, a wall corner at (35, 35) from its centre is within the bounds, but the cut edge
            // runs along x + y = 40 + 20 = 60, and 70 lies beyond it.
            if (ConvexOverlap(placed, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}))
                return true;
        }
    }
    return false;
}

int CellPlan::FloorCount() const
{
    // Counts flags equal to 1, whereas IsFloor accepts any non-zero value, so plans must store
    // floor as exactly 1.
    return static_cast<int>(std::count(floor.begin(), floor.end(), 1));
}

CellPlan PathMeshGenerator::Grid(uint32_t seed, int columns, int rows, int32_t cellSize, double holeChance)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    CellPlan plan;
    plan.columnWidths.assign(columns, cellSize);
    plan.rowHeights.assign(rows, cellSize);
    plan.floor.resize(static_cast<size_t>(columns) * rows);
    // One draw per cell, row by row, so the seed and the sizes fix the plan. Draws start at 0 and
    // a cell stays floor from holeChance up, so a chance of 0 leaves no holes.
    for (uint8_t& cell : plan.floor)
        cell = chance(random) >= holeChance;
    return plan;
}

CellPlan PathMeshGenerator::Corridor(int32_t width, int32_t length, int32_t roomSize)
{
    // Columns: room, corridor, room; rows: below the corridor, the corridor, above it.
    CellPlan plan;
    plan.columnWidths = {roomSize, length, roomSize};
    plan.rowHeights = {roomSize, width, roomSize};
    // Read in threes, bottom row first. Each room is one full column of three cells, thus roomSize
    // wide and 2 * roomSize + width high, with the corridor meeting it at mid height.
    plan.floor = {1, 0, 1, 1, 1, 1, 1, 0, 1};
    return plan;
}

CellPlan PathMeshGenerator::RoomsWithPillars(uint32_t seed, int roomsAcross, int roomsDown, int roomCells,
                                             int32_t cellSize, int doorCells, double pillarChance)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    const int stride = roomCells + 1;
    // Each room brings one wall cell after it except the last: 3 rooms of 5 cells take 3 * 6 - 1 =
    // 17 columns.
    const int columns = roomsAcross * stride - 1, rows = roomsDown * stride - 1;
    CellPlan plan;
    plan.columnWidths.assign(columns, cellSize);
    plan.rowHeights.assign(rows, cellSize);
    plan.floor.assign(static_cast<size_t>(columns) * rows, 0);
    auto set = [&](int column, int row, uint8_t value) { plan.floor[row * columns + column] = value; };
    // Keeps the offset range below from turning negative; roomCells must be at least 1 for the
    // clamp itself to be valid.
    doorCells = std::clamp(doorCells, 1, roomCells);
    std::uniform_int_distribution<int> doorOffset(0, roomCells - doorCells);
    for (int roomY = 0; roomY < roomsDown; ++roomY)
        for (int roomX = 0; roomX < roomsAcross; ++roomX)
        {
            const int left = roomX * stride, bottom = roomY * stride;
            // Pillars need a room of 6 cells or more, as the first candidate is cell 3 and it must
            // stay below roomCells - 2. A random number is drawn just for candidate cells.
            for (int row = 0; row < roomCells; ++row)
                for (int column = 0; column < roomCells; ++column)
                {
                    // Pillars on odd cells at least two in from the walls keep lanes between them.
                    const bool pillarSpot = row >= 2 && column >= 2 && row < roomCells - 2 &&
                                            column < roomCells - 2 && row % 2 == 1 && column % 2 == 1;
                    set(left + column, bottom + row, !(pillarSpot && chance(random) < pillarChance));
                }
            if (roomX + 1 < roomsAcross)
            {
                // The door slides along the shared wall without passing the room's ends: 7 cells
                // and a door of 2 give offsets 0 to 5. The cells where walls cross are never
                // opened.
                const int offset = doorOffset(random);
                for (int i = 0; i < doorCells; ++i)
                    set(left + roomCells, bottom + offset + i, 1);
            }
            if (roomY + 1 < roomsDown)
            {
                const int offset = doorOffset(random);
                for (int i = 0; i < doorCells; ++i)
                    set(left + offset + i, bottom + roomCells, 1);
            }
        }
    return plan;
}

TriangleSet PathMeshGenerator::Triangulate(const CellPlan& plan, int32_t slopePercent)
{
    TriangleSet set;
    // First face number of each floor cell, -1 for a wall; the cell's second face is that number
    // plus one. Numbering comes first so that the corner array can be sized before it is filled.
    std::vector<int32_t> firstFace(plan.floor.size(), -1);
    for (int row = 0; row < plan.Rows(); ++row)
        for (int column = 0; column < plan.Columns(); ++column)
            if (plan.IsFloor(column, row))
            {
                firstFace[row * plan.Columns() + column] = static_cast<int32_t>(set.connections.size());
                set.connections.push_back({-1, -1, -1});
                set.connections.push_back({-1, -1, -1});
            }
    set.corners.resize(set.connections.size() * 3);
    // Whole-number slope: x = 250 at 10 percent gives z = 25, and fractions are dropped.
    auto corner = [&](int32_t x, int32_t y) { return std::array<int32_t, 3>{x, y, x * slopePercent / 100}; };
    for (int row = 0; row < plan.Rows(); ++row)
        for (int column = 0; column < plan.Columns(); ++column)
        {
            const int32_t face = firstFace[row * plan.Columns() + column];
            if (face < 0)
                continue;
            const int32_t x0 = plan.ColumnStart(column), x1 = x0 + plan.columnWidths[column];
            const int32_t y0 = plan.RowStart(row), y1 = y0 + plan.rowHeights[row];
            // First face A, D, C: left side, top side, diagonal. Second A, C, B: diagonal, right, bottom.
            set.corners[face * 3] = corner(x0, y0);
            set.corners[face * 3 + 1] = corner(x0, y1);
            set.corners[face * 3 + 2] = corner(x1, y1);
            set.corners[face * 3 + 3] = corner(x0, y0);
            set.corners[face * 3 + 4] = corner(x1, y1);
            set.corners[face * 3 + 5] = corner(x1, y0);
            // Edge k runs from corner k to the next one, so the diagonal is edge 2 of the first
            // face and edge 0 of the second.
            set.connections[face][2] = face + 1;
            set.connections[face + 1][0] = face;
            // Looking just left and below meets each shared side once, and both directions are set
            // there. With two cells side by side, faces 0, 1 and 2, 3, this links edge 0 of face 2
            // with edge 1 of face 1.
            if (plan.IsFloor(column - 1, row))
            {
                const int32_t left = firstFace[row * plan.Columns() + column - 1];
                set.connections[face][0] = left + 1;
                set.connections[left + 1][1] = face;
            }
            if (plan.IsFloor(column, row - 1))
            {
                const int32_t below = firstFace[(row - 1) * plan.Columns() + column];
                set.connections[face + 1][2] = below;
                set.connections[below][1] = face + 1;
            }
        }
    return set;
}

std::string PathMeshGenerator::MeshText(const TriangleSet& triangles, const MeshTextOptions& options)
{
    std::string text = "<mesh>\n<mesh3D>\n<verts>\n";
    for (const auto& c : triangles.corners)
        text += "<vert x=\"" + std::to_string(c[0]) + "\" y=\"" + std::to_string(c[1]) + "\" z=\"" +
                std::to_string(c[2]) + "\" />\n";
    text += "</verts>\n<tris>\n";
    for (size_t f = 0; f < triangles.FaceCount(); ++f)
    {
        text += "<tri ";
        if (options.userData != -1)
            text += "userData=\"" + std::to_string(options.userData) + "\"";
        if (options.sectionId != -1)
            text += " sectionID=\"" + std::to_string(options.sectionId) + "\"";
        // Relies on Triangulate giving face f the corners 3f to 3f + 2, with none shared.
        for (int k = 0; k < 3; ++k)
            text += " edge" + std::to_string(k) + "StartVert=\"" + std::to_string(3 * f + k) + "\"";
        for (int k = 0; k < 3; ++k)
        {
            const int32_t other = triangles.connections[f][k];
            // One-sided text names a link on the higher face alone: faces 1 and 2 are joined by an
            // attribute on triangle 2.
            if (other != -1 && (!options.oneSided || other < static_cast<int32_t>(f)))
                text += " edge" + std::to_string(k) + "Connection=\"" + std::to_string(other) + "\"";
        }
        text += " />\n";
    }
    text += "</tris>\n</mesh3D>\n</mesh>\n";
    return text;
}

std::string PathMeshGenerator::MeshText(const CellPlan& plan, const MeshTextOptions& options)
{
    // The slope takes effect here, while triangulating; the overload taking triangles ignores
    // slopePercent.
    return MeshText(Triangulate(plan, options.slopePercent), options);
}

std::vector<std::array<int32_t, 4>> PathMeshGenerator::RandomPairs(const CellPlan& plan, uint32_t seed, int count)
{
    std::vector<std::array<int, 2>> cells;
    for (int row = 0; row < plan.Rows(); ++row)
        for (int column = 0; column < plan.Columns(); ++column)
            if (plan.IsFloor(column, row))
                cells.push_back({column, row});
    std::vector<std::array<int32_t, 4>> pairs;
    // Must come before the distribution, because size() - 1 would wrap round on an empty list.
    if (cells.empty())
        return pairs;
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, cells.size() - 1);
    for (int i = 0; i < count; ++i)
    {
        // Start and goal are independent draws, so they may be the same cell or lie in parts of
        // the plan that no floor connects.
        const auto& a = cells[pick(random)];
        const auto& b = cells[pick(random)];
        const auto start = plan.Centre(a[0], a[1]);
        const auto goal = plan.Centre(b[0], b[1]);
        pairs.push_back({start[0], start[1], goal[0], goal[1]});
    }
    return pairs;
}

} // namespace GAME
