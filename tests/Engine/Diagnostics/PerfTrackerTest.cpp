/*
 * Tests a tracker that turns frames into samples of about a second and files them in a grid of
 * cells per world region. Update gathers the highest load figures and the lowest free memory of
 * the short frames; once more than 1000 ms are together, one sample goes to the cell under the
 * current position. A cell keeps the worst of its samples, and the table can then be written as
 * text. The fixture's world and tracker are shared by its helpers, while the last test takes world
 * and figures from a running engine.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/PerfTracker.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"
#include "Support/EngineFixture.h"
#include "Support/TempFolder.h"

namespace GAME {

namespace {

constexpr uint32_t kMiB = 1u << 20;

PerfFrameFigures Figures(uint32_t drawCalls, uint32_t faces = 1000)
{
    PerfFrameFigures figures;
    figures.drawCalls = drawCalls;
    figures.faces = faces;
    figures.objects = 300;
    figures.reflections = 1;
    figures.lights = 5;
    figures.shadowedLights = 2;
    figures.freeVideoMemory = 200 * kMiB;
    figures.processMemory = 700 * kMiB;
    return figures;
}

// A world of one region whose box spans 0..100 along x and z (region-local),
// placed at (1000, 0, 2000) in the world.
class PerfTrackerTest : public TempFolderTest
{
protected:
    PerfTrackerTest()
    {
        world.AddRegion("Levels/Meadow.lvl", IntVec3(1000, 0, 2000), ABBox(Vec3(50, 0, 50), Vec3(50, 10, 50)),
                        RegionId());
    }

    WorldVec3 At(float x, float z, int region = 0) const { return WorldVec3(world.GetRegion(region), Vec3(x, 0, z)); }

    // Frames of the given length until one sample has formed: 1000 ms worth
    // and one more frame.
    void Second(const WorldVec3& position, int frameMs, const PerfFrameFigures& figures)
    {
        // Whole-number division rounds down, so one more frame passes the second: 1000 / 16 + 1 =
        // 63 frames or 1008 ms, 1000 / 33 + 1 = 31 frames or 1023 ms.
        const int count = 1000 / frameMs + 1;
        for (int i = 0; i < count; ++i)
            tracker.Update(world, position, frameMs, figures);
    }

    // The cells of the region that hold a sample.
    std::vector<PerfTrackerCell> Sampled(size_t region = 0) const
    {
        std::vector<PerfTrackerCell> sampled;
        for (const PerfTrackerCell& cell : tracker.GetRegions().at(region).cells)
        {
            // A cell without draw calls counts as empty, so test figures need at least one to be
            // found.
            if (cell.drawCalls != 0)
                sampled.push_back(cell);
        }
        return sampled;
    }

    World world;
    PerfTracker tracker;
};

TEST_F(PerfTrackerTest, OneSampleAfterMoreThanASecondOfShortFrames)
{
    EXPECT_FALSE(tracker.HasData());
    const WorldVec3 position = At(15.7f, 27.2f);

    // Frames over 250 ms never count, however many.
    for (int i = 0; i < 10; ++i)
        tracker.Update(world, position, 300, Figures(500));
    // 62 frames of 16 ms are 992 ms: not yet a sample, so no cells yet.
    PerfFrameFigures worst = Figures(40, 9000);
    // The 5 extra bytes must vanish in the conversion to MiB, and 300 lights are too many for a
    // cell that stops at 255; wrapped they would read 44.
    worst.freeVideoMemory = 100 * kMiB + 5;
    worst.lights = 300;
    for (int i = 0; i < 62; ++i)
        tracker.Update(world, position, 16, i == 30 ? worst : Figures(20));
    ASSERT_TRUE(tracker.HasData());
    ASSERT_EQ(tracker.GetRegions().size(), 1u);
    EXPECT_FALSE(tracker.GetRegions()[0].hasCells);

    tracker.Update(world, position, 16, Figures(20));
    const PerfTrackerRegion& region = tracker.GetRegions()[0];
    ASSERT_TRUE(region.hasCells);
    EXPECT_EQ(region.width, 10u);
    EXPECT_EQ(region.depth, 10u);
    EXPECT_EQ(region.originX, 0.0f);

    // Column 1, row 2.
    const PerfTrackerCell& cell = region.cells[2 * 10 + 1];
    // 63 * 1000 / 1008 is 62.5 and is cut to 62, not rounded.
    EXPECT_EQ(cell.frameRate, 62) << "63 frames in 1008 ms";
    EXPECT_EQ(cell.drawCalls, 40u) << "the highest of the second";
    EXPECT_EQ(cell.faces, 9000u);
    EXPECT_EQ(cell.freeVideoMemory, 100) << "the lowest, in MiB";
    EXPECT_EQ(cell.processMemory, 700);
    EXPECT_EQ(cell.lights, 255) << "held at the cell's limit, not wrapped";
    EXPECT_EQ(cell.x, 15);
    EXPECT_EQ(cell.z, 27);
    EXPECT_EQ(Sampled().size(), 1u);

    // The accumulators start again: the next second's worst stands alone.
    Second(position, 16, Figures(10));
    EXPECT_EQ(region.cells[21].drawCalls, 40u);
}

TEST_F(PerfTrackerTest, PositionsMapToCellsOfTenUnitsAndOutsideOnesAreDropped)
{
    // The index is row times ten plus column: (55, 35) gives 3 * 10 + 5 = 35. The lower edge
    // belongs to the region and the upper does not, so 99.9 lands in column 9 and 100 is dropped.
    // -0.1 would be cut to 0 as an integer, so the sign has to count before that.
    struct Case
    {
        float x, z;
        int cell; // -1: dropped
    } cases[] = {
        {0.0f, 0.0f, 0},       {99.9f, 0.0f, 9},      {100.0f, 50.0f, -1}, {-0.1f, 50.0f, -1},
        {5.0f, 99.0f, 90},     {5.0f, 100.0f, -1},    {55.0f, 35.0f, 35},
    };
    for (const Case& c : cases)
    {
        PerfTracker fresh;
        for (int i = 0; i < 64; ++i)
            fresh.Update(world, At(c.x, c.z), 16, Figures(7));
        const PerfTrackerRegion& region = fresh.GetRegions().at(0);
        ASSERT_TRUE(region.hasCells) << "the grid is made even when the sample is dropped";
        int found = -1;
        for (size_t i = 0; i < region.cells.size(); ++i)
        {
            if (region.cells[i].drawCalls != 0)
                found = static_cast<int>(i);
        }
        EXPECT_EQ(found, c.cell) << c.x << ", " << c.z;
    }
}

TEST_F(PerfTrackerTest, ACellKeepsTheWorstOfItsVisitsAndTheLastLocation)
{
    // All three positions lie in column 3, row 4. The slowest rate comes from the second visit,
    // the draw calls from the first and the location from the third, so no single visit supplies
    // the whole cell.
    Second(At(31.0f, 42.0f), 16, Figures(100));  // 62 frames a second
    Second(At(38.5f, 47.0f), 33, Figures(50));   // 31 frames a second
    Second(At(33.0f, 44.0f), 4, Figures(60));    // fast, but not the slowest

    const std::vector<PerfTrackerCell> sampled = Sampled();
    ASSERT_EQ(sampled.size(), 1u);
    EXPECT_EQ(sampled[0].frameRate, 30) << "31 frames in 1023 ms";
    EXPECT_EQ(sampled[0].drawCalls, 100u);
    EXPECT_EQ(sampled[0].x, 33);
    EXPECT_EQ(sampled[0].z, 44);
}

TEST_F(PerfTrackerTest, ChangedRegionCountDiscardsTheCollectedCells)
{
    Second(At(10, 10), 16, Figures(5));
    ASSERT_EQ(Sampled().size(), 1u);

    // No region, or a region of another world beyond the table: nothing.
    tracker.Update(world, WorldVec3(), 16, Figures(5));
    // Its third region has index 2, while the table for this world holds one entry, so the index
    // must be checked before use.
    World other;
    for (int i = 0; i < 3; ++i)
        other.AddRegion("r", IntVec3(), ABBox(Vec3(50, 0, 50), Vec3(50, 10, 50)), RegionId());
    tracker.Update(world, WorldVec3(other.GetRegion(2), Vec3(10, 0, 10)), 16, Figures(5));
    ASSERT_EQ(tracker.GetRegions().size(), 1u);
    EXPECT_EQ(Sampled().size(), 1u);

    world.AddRegion("Levels/Cave.lvl", IntVec3(), ABBox(Vec3(5, 0, 5), Vec3(5, 5, 5)), RegionId());
    // The count went from 1 to 2, so the table is built anew. One frame of 16 ms is no sample,
    // hence the grid is still missing afterwards.
    tracker.Update(world, At(10, 10), 16, Figures(5));
    ASSERT_EQ(tracker.GetRegions().size(), 2u);
    EXPECT_FALSE(tracker.GetRegions()[0].hasCells);

    tracker.Reset();
    EXPECT_FALSE(tracker.HasData());
}

TEST_F(PerfTrackerTest, WritesOneLinePerSampledCellWithTheRegionsNameAndOffset)
{
    world.AddRegion("Levels/Cave.lvl", IntVec3(-300, 7, 40), ABBox(Vec3(5, 0, 5), Vec3(5, 5, 5)), RegionId());
    Second(At(12.9f, 3.0f), 16, Figures(100, 5000));
    Second(At(3.0f, 4.0f, 1), 20, Figures(8, 900)); // 51 frames in 1020 ms
    // A sample of no draw calls leaves its cell out of the file.
    Second(At(80.0f, 80.0f), 16, Figures(0));

    // Lines end in a space and a carriage return with line feed; the file is compared whole, so
    // these count too.
    const std::string header = "Location, Region, Minimum FPS, Draw Calls, Faces, Lights, Shadowed Lights, "
                               "Reflections, Objects, Free Video Memory (MB), System Memory (MB) \r\n";
    // Locations are the region's offset plus the whole units of the sample: 1000 + 12 = 1012 and
    // 2000 + 3 = 2003. The height is written as 0, even for the region at 7.
    ASSERT_TRUE(tracker.Write(Path("stats.csv").c_str(), &world));
    EXPECT_EQ(ReadText("stats.csv"), header +
                                         "<1012 0 2003>, Levels/Meadow.lvl, 62, 100, 5000, 5, 2, 1, 300, 200, 700 \r\n"
                                         "<-297 0 44>, Levels/Cave.lvl, 50, 8, 900, 5, 2, 1, 300, 200, 700 \r\n");

    // Without the world the regions have no names and no offsets.
    ASSERT_TRUE(tracker.Write(Path("bare.csv").c_str(), nullptr));
    EXPECT_EQ(ReadText("bare.csv"), header + "<12 0 3>, , 62, 100, 5000, 5, 2, 1, 300, 200, 700 \r\n"
                                             "<3 0 4>, , 50, 8, 900, 5, 2, 1, 300, 200, 700 \r\n");

    EXPECT_FALSE(tracker.Write(nullptr, &world));
    EXPECT_FALSE(tracker.Write(Path("missing/stats.csv").c_str(), &world));
    EXPECT_FALSE(PerfTracker().Write(Path("empty.csv").c_str(), &world));
    EXPECT_TRUE(ReadFile("empty.csv").empty());
}

TEST(PerfTrackerPathTest, TheWorldNameCannotLeaveTheStatisticsFolder)
{
    // Only the last part of the world file is used, after either kind of slash and without its
    // extension, so ".." shrinks to a single dot. A name with nothing left, or no user folder,
    // gives an empty path. Slashes and colons in date and time become dashes.
    struct Case
    {
        const char* userFolder;
        const char* worldFile;
        const char* expected;
    } cases[] = {
        {"/home/u/Games", "Worlds/World01.wrl", "/home/u/Games/PerfStats/World01_1.17 _03-14-25_10-30-05.csv"},
        {"/home/u/Games/", "World01", "/home/u/Games/PerfStats/World01_1.17 _03-14-25_10-30-05.csv"},
        {"/home/u/Games", "..\\..\\etc\\passwd", "/home/u/Games/PerfStats/passwd_1.17 _03-14-25_10-30-05.csv"},
        {"/home/u/Games", "maps/../..", "/home/u/Games/PerfStats/._1.17 _03-14-25_10-30-05.csv"},
        {"/home/u/Games", "maps/.wrl", ""},
        {"/home/u/Games", "", ""},
        {"", "Worlds/World01.wrl", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PerfTracker::MakeStatsFilePath(c.userFolder, c.worldFile, "1.17 ", "03/14/25", "10:30:05"),
                  c.expected)
            << c.userFolder << " + " << c.worldFile;
}

TEST_F(PerfTrackerTest, StatsFileNeedsAWorldButResetsWithoutAFileName)
{
    Second(At(10, 10), 16, Figures(5));
    EXPECT_EQ(tracker.WriteStatsFile(Path("user"), nullptr, "1.17 "), "");
    EXPECT_TRUE(tracker.HasData()) << "no world: nothing written, nothing cleared";
    // This world was loaded from no file: nothing is written, but the data is cleared.
    EXPECT_EQ(tracker.WriteStatsFile(Path("user"), &world, "1.17 "), "");
    EXPECT_FALSE(tracker.HasData());
    EXPECT_TRUE(tracker.GetRegions().empty());
    EXPECT_FALSE(std::filesystem::exists(Path("user/PerfStats")));
}

using PerfTrackerEngineTest = InitializedEngineFixture;

TEST_F(PerfTrackerEngineTest, SamplesTheEnginesFramesAtThePlayersRegion)
{
    World* world = engine->GetWorld();
    ASSERT_NE(world, nullptr);
    // The table size of 1 checked below counts this region alone, so the fixture's world must
    // start without any.
    world->AddRegion("Levels/Town.lvl", IntVec3(), ABBox(Vec3(50, 0, 50), Vec3(50, 10, 50)), RegionId());

    PerfTracker tracker;
    // 70 frames of 16 ms are 1120 ms; the sample forms at the 63rd. This form of Update gets
    // neither world nor figures, so it takes them from the engine.
    for (int i = 0; i < 70; ++i)
        tracker.Update(WorldVec3(world->GetRegion(0), Vec3(5, 0, 5)), 16);
    ASSERT_EQ(tracker.GetRegions().size(), 1u);
    ASSERT_TRUE(tracker.GetRegions()[0].hasCells);
    EXPECT_GT(tracker.GetRegions()[0].cells[0].processMemory, 0) << "the process's own working set";
    engine->UnloadWorld();
}

} // namespace

} // namespace GAME
