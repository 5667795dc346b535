// Grids without a system: the lattice, its edits, the fading of walls and the
// grid file.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/GridRegion.h"
#include "Writers/GridFileWriter.h"

namespace GAME {
namespace {

// Marks every lattice point the picture shows as '#' on floor 0; rows are
// lattice z from 0, columns lattice x from 0.
void Draw(GridRegion& grid, const std::vector<std::string>& rows)
{
    // A grid of X by Z cells has 2X + 1 by 2Z + 1 lattice points. Two even coordinates name a
    // corner, one even and one odd an edge, two odd the middle of a cell, so cell (x, z) sits at
    // (2x + 1, 2z + 1). Row 0 is the south side, which puts south at the top of each picture.
    for (size_t lz = 0; lz < rows.size(); ++lz)
        for (size_t lx = 0; lx < rows[lz].size(); ++lx)
            grid.SetLatticeValue(static_cast<int>(lx), 0, static_cast<int>(lz), rows[lz][lx] == '#' ? 1 : 0);
}

// The transparency of every lattice point, as a picture: '.' opaque, 'h' 0.5,
// '3' 0.75, 'o' anything else.
std::vector<std::string> Fade(const GridRegion& grid)
{
    // The values 1, 0.5 and 0.75 are exact in binary, so comparing floats with == is reliable
    // here. Any other value shows up as 'o' and fails the comparison of pictures.
    std::vector<std::string> rows;
    for (int lz = 0; lz < 2 * grid.GetZNumCells() + 1; ++lz)
    {
        std::string row;
        for (int lx = 0; lx < 2 * grid.GetXNumCells() + 1; ++lx)
        {
            const float value = grid.GetTransparency(lx, 0, lz);
            row += value == 1.0f ? '.' : value == 0.5f ? 'h' : value == 0.75f ? '3' : 'o';
        }
        rows.push_back(row);
    }
    return rows;
}

// Both pictures need 2 * cellsZ + 1 rows of 2 * cellsX + 1 characters, so 3 by 1 cells take 3 rows
// of 7. A '.' means an empty point in walls but an opaque one in expected.
struct FadeCase
{
    const char* name;
    int cellsX, cellsZ;
    std::vector<std::string> walls;
    Vec3 camera, target;
    std::vector<std::string> expected;
};

// One update runs on a fresh grid per case, so a faded point goes from 1 to 0.5 and reads 'h'. In
// the L-bend the target stands in cell (0, 1), whose east edge is lattice point (2, 3); the fade
// follows column 2 from row 2 to row 4 and does not turn into the wall that leaves it eastwards at
// row 2.
TEST(GridTransparency, LowersTheWallsBetweenCameraAndTarget)
{
    // Cells are 1 unit wide without a system; elapsed 100 lowers by 0.5.
    const FadeCase cases[] = {
        {"corridor along x, camera south: the whole south wall fades",
         3, 1,
         {"#######",
          "#.....#",
          "#######"},
         Vec3(1.5f, 5.0f, -3.0f), Vec3(1.5f, 0.0f, 0.5f),
         {"hhhhhhh",
          ".......",
          "......."}},
        {"room, camera south-west of its south-west cell: the west and south walls fade",
         2, 2,
         {"#####",
          "#...#",
          "#...#",
          "#...#",
          "#####"},
         Vec3(-3.0f, 5.0f, -3.0f), Vec3(0.5f, 0.0f, 0.5f),
         {"hhhhh",
          "h....",
          "h....",
          "h....",
          "h...."}},
        {"L-bend, camera east of the north arm: only the arm's east wall fades",
         2, 2,
         {"#####",
          "#...#",
          "#.###",
          "#.#..",
          "###.."},
         Vec3(5.0f, 5.0f, 1.5f), Vec3(0.5f, 0.0f, 1.5f),
         {".....",
          ".....",
          "..h..",
          "..h..",
          "..h.."}},
        {"the facing segment lacks a corner: nothing fades",
         3, 1,
         {"##.####",
          ".......",
          "#######"},
         Vec3(1.5f, 5.0f, -3.0f), Vec3(1.5f, 0.0f, 0.5f),
         {".......",
          ".......",
          "......."}},
    };
    for (const FadeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridRegion grid(nullptr);
        // The size must come before the drawing, because marks outside the current grid are
        // dropped.
        grid.Resize(c.cellsX, 1, c.cellsZ);
        Draw(grid, c.walls);
        grid.UpdateTransparency(c.camera, c.target, 100.0f);
        EXPECT_EQ(Fade(grid), c.expected);
    }
}

// Transparency is kept in the grid between updates, which is why the three calls share one grid.
// Recovery runs at half the speed of fading: for an elapsed 100 a wall loses 0.5 but regains only
// 0.25, so the south wall goes 1, 0.5, 0.75.
TEST(GridTransparency, WallsComeBackAsTheCameraMoves)
{
    GridRegion grid(nullptr);
    grid.Resize(3, 1, 1);
    Draw(grid, {"#######", "#.....#", "#######"});
    const Vec3 target(1.5f, 0.0f, 0.5f);
    grid.UpdateTransparency(Vec3(1.5f, 5.0f, -3.0f), target, 100.0f);
    // Camera now north: the south wall, corners included, recovers by 0.25
    // and the north wall fades.
    grid.UpdateTransparency(Vec3(1.5f, 5.0f, 4.0f), target, 100.0f);
    EXPECT_EQ(Fade(grid), (std::vector<std::string>{"3333333", ".......", "hhhhhhh"}));
    // Long with the target away from the grid: all opaque again, never above.
    grid.UpdateTransparency(Vec3(1.5f, 5.0f, 0.5f), Vec3(50.0f, 0.0f, 50.0f), 10000.0f);
    // An elapsed 10000 would add 25 at that rate, so without the upper limit the south wall would
    // read 'o' instead of '.'.
    EXPECT_EQ(Fade(grid), (std::vector<std::string>{".......", ".......", "......."}));
}

// The fade spreads from segment to segment along a wall, so a spread that used one stack frame per
// segment would run out of stack on a wall this long. The elapsed 1000 would lower the value by 5,
// and without a system the lower limit is 0.
TEST(GridTransparency, NeverBelowZeroAndAWideFloorDoesNotExhaustTheStack)
{
    // One wall 100,000 segments long, all reached from the first.
    constexpr int kCells = 100000;
    GridRegion grid(nullptr);
    grid.Resize(kCells, 1, 1);
    // The bound is inclusive: 100,000 cells have 200,001 lattice points along x, and the last
    // corner belongs to the last segment.
    for (int lx = 0; lx <= 2 * kCells; ++lx)
        grid.SetLatticeValue(lx, 0, 0, 1);
    grid.UpdateTransparency(Vec3(0.5f, 5.0f, -3.0f), Vec3(0.5f, 0.0f, 0.5f), 1000.0f);
    EXPECT_EQ(grid.GetTransparency(1, 0, 0), 0.0f);
    EXPECT_EQ(grid.GetTransparency(2 * kCells - 1, 0, 0), 0.0f);
    EXPECT_EQ(grid.GetTransparency(1, 0, 2), 1.0f);
}

// Without a system the grid falls back to unit cells and has no features. Edits out of range are
// ignored, reads out of range give 0.
TEST(GridLattice, EditsStayInsideTheGrid)
{
    GridRegion grid(nullptr);
    EXPECT_EQ(grid.GetSystem(), nullptr);
    EXPECT_EQ(grid.GetSystemFileName(), GridRegion::kDefaultSystem);
    EXPECT_EQ(grid.GetCellSpacing(), Vec3(1.0f, 1.0f, 1.0f));
    // This gives 5 by 7 lattice points on each of 2 floors, so (4, 1, 6) is the very last one and
    // the calls after it step just outside.
    grid.Resize(2, 2, 3);
    grid.SetLatticeValue(4, 1, 6, 3);
    grid.SetLatticeValue(5, 1, 6, 3);   // past x
    grid.SetLatticeValue(0, 2, 0, 3);   // past the floors
    grid.SetLatticeValue(-1, 0, 0, 3);
    grid.SetCellFloor(1, 0, 2, 2);
    grid.SetCellFloor(2, 0, 0, 2);
    grid.SetCellFeature(0, 0, 0, 5, 9); // no system: no features to pick
    EXPECT_EQ(grid.GetLatticeValue(4, 1, 6), 3);
    EXPECT_EQ(grid.GetLatticeValue(5, 1, 6), 0);
    EXPECT_EQ(grid.GetLatticeValue(0, 2, 0), 0);
    EXPECT_EQ(grid.GetCellFloor(1, 0, 2), 2);
    EXPECT_EQ(grid.GetLatticeValue(3, 0, 5), 2);
    // Feature 5 is clamped to the 0 features there are, and rotation 9 to the highest step, 3.
    // Wrapping it round would have given 1.
    int rotation = -1;
    EXPECT_EQ(grid.GetCellFeature(0, 0, 0, &rotation), 0);
    EXPECT_EQ(rotation, 3);
    // The centre lies in the middle of the cell in x and z but at the bottom of its floor in y.
    EXPECT_EQ(grid.GetCellCenter(1, 1, 2), Vec3(1.5f, 1.0f, 2.5f));
    EXPECT_EQ(grid.GetGroundHeight(3.0f, 4.0f), 0.0f);

    const ABBox box = grid.GetBoundingBox();
    EXPECT_EQ(box.GetMin(), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(box.GetMax(), Vec3(2.0f, 2.0f, 3.0f));

    // A new size does not keep the contents.
    grid.Resize(3, 2, 3);
    // Both places still exist in the larger grid, so the zeros show that the contents were cleared
    // and not merely out of range.
    EXPECT_EQ(grid.GetLatticeValue(4, 1, 6), 0);
    EXPECT_EQ(grid.GetCellFloor(1, 0, 2), 0);
}

// Every mark moves with the turn, cell floors included: the floor of cell (2, 1) is lattice point
// (5, 3), goes to (3, 6 - 5) = (3, 1) and so becomes cell (1, 0).
TEST(GridLattice, RotateTurnsTheLatticeAQuarter)
{
    GridRegion grid(nullptr);
    grid.Resize(3, 1, 2);
    grid.SetLatticeValue(1, 0, 0, 1);  // an edge on the south side, west cell
    grid.SetLatticeValue(6, 0, 4, 2);  // the far corner
    grid.SetCellFloor(2, 0, 1, 3);
    grid.Rotate();
    EXPECT_EQ(grid.GetXNumCells(), 2);
    EXPECT_EQ(grid.GetZNumCells(), 3);
    // (lx, lz) -> (lz, 2X - lx) with the old X of 3.
    EXPECT_EQ(grid.GetLatticeValue(0, 0, 5), 1);
    EXPECT_EQ(grid.GetLatticeValue(4, 0, 0), 2);
    EXPECT_EQ(grid.GetCellFloor(1, 0, 0), 3);
    EXPECT_EQ(grid.GetLatticeValue(1, 0, 0), 0);
}

std::vector<uint8_t> Saved(const GridRegion& grid)
{
    BinaryWriter writer(256);
    grid.Save(writer);
    return writer.GetBytes();
}

bool LoadBytes(GridRegion& grid, const std::vector<uint8_t>& bytes)
{
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return grid.Load(reader);
}

TEST(GridFile, ReadsWhatTheWriterWrote)
{
    GridFileWriter file(2, 2, 1, "records/none.dbr");
    file.Lattice(4, 1, 2, 1).Lattice(0, 0, 1, -2).Feature(1, 1, 0, 3, 2);
    struct Case
    {
        const char* name;
        uint32_t version;
    };
    for (const Case& c : {Case{"framed", 2}, Case{"unframed", 1}})
    {
        SCOPED_TRACE(c.name);
        // Version changes the writer it is called on, so each round works on a copy and leaves the
        // shared file as it was.
        GridFileWriter copy = file;
        copy.Version(c.version);
        GridRegion grid(nullptr);
        ASSERT_TRUE(LoadBytes(grid, copy.Write()));
        EXPECT_EQ(grid.GetSystemFileName(), "records/none.dbr");
        EXPECT_EQ(grid.GetXNumCells(), 2);
        EXPECT_EQ(grid.GetYNumCells(), 2);
        EXPECT_EQ(grid.GetZNumCells(), 1);
        EXPECT_EQ(grid.GetHighestVisibleFloor(), 1);
        EXPECT_EQ(grid.GetLatticeValue(4, 1, 2), 1);
        EXPECT_EQ(grid.GetLatticeValue(0, 0, 1), -2);
        int rotation = 0;
        // Feature 3 survives although there is no system, so loading does not clamp to the number
        // of features as SetCellFeature does.
        EXPECT_EQ(grid.GetCellFeature(1, 1, 0, &rotation), 3);
        EXPECT_EQ(rotation, 2);
        // What it saves is what a version 2 file holds.
        GridFileWriter framed = file;
        // Saving writes version 2 whichever version was read, so both rounds must end in the same
        // bytes.
        EXPECT_EQ(Saved(grid), framed.Version(2).Write());
    }
}

TEST(GridFile, RefusesWhatItCannotHold)
{
    struct Case
    {
        const char* name;
        GridFileWriter file;
    };
    // The counts aim at different checks: a lattice bigger than its data, a value that turns
    // negative as int, products too large for 32 bits, and a floor count of 0 that makes the total
    // size 0 however wide the grid is.
    const Case cases[] = {
        {"version 3", GridFileWriter(1, 1, 1).Version(3)},
        {"version 0", GridFileWriter(1, 1, 1).Version(0)},
        {"lattice larger than the chunk", GridFileWriter(1, 1, 1).Counts(2, 1, 1)},
        {"huge counts", GridFileWriter(1, 1, 1).Counts(0x7fffffffu, 0x7fffffffu, 0x7fffffffu)},
        {"counts past int", GridFileWriter(1, 1, 1).Counts(0x80000000u, 1, 0)},
        {"wide grid without floors", GridFileWriter(1, 1, 1).Counts(0x3fffffffu, 0, 0x3fffffffu)},
        {"huge counts unframed", GridFileWriter(1, 1, 1).Version(1).Counts(100000, 100000, 100000)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridRegion grid(nullptr);
        EXPECT_FALSE(LoadBytes(grid, c.file.Write()));
        // A refused load must leave the grid without cells.
        EXPECT_EQ(grid.GetXNumCells(), 0);
    }
    // Cut anywhere, the data is refused without reading past it.
    const std::vector<uint8_t> whole = GridFileWriter(2, 1, 2, "abc").Lattice(1, 0, 1, 1).Write();
    // The full length is left out because it would load. Each cut gets a vector of its own size,
    // starting with an empty one, so no spare bytes follow the data.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        GridRegion grid(nullptr);
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_FALSE(LoadBytes(grid, cut)) << size;
    }
}

TEST(GridFile, AnUnreadableNameReadsEmptyAndOtherChunksAreSkipped)
{
    struct Case
    {
        const char* name;
        uint32_t length;
    };
    for (const Case& c : {Case{"above the limit", GridRegion::kMaxNameLength + 1}, Case{"past the data", 5000}})
    {
        SCOPED_TRACE(c.name);
        GridRegion grid(nullptr);
        // No name bytes: the counts follow the length word.
        ASSERT_TRUE(LoadBytes(grid, GridFileWriter(1, 1, 1).NameLength(c.length).Lattice(2, 0, 2, 1).Write()));
        EXPECT_EQ(grid.GetSystemFileName(), "");
        // The mark is found only if reading went on directly after the length word; skipping any
        // bytes for the missing name would shift the counts and the lattice.
        EXPECT_EQ(grid.GetLatticeValue(2, 0, 2), 1);
    }
    GridRegion grid(nullptr);
    ASSERT_TRUE(LoadBytes(grid, GridFileWriter(1, 1, 1).ExtraChunk(7, {1, 2, 3}).Lattice(1, 0, 0, 1).Write()));
    EXPECT_EQ(grid.GetLatticeValue(1, 0, 0), 1);
}

} // namespace
} // namespace GAME
