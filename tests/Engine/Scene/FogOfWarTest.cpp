/*
 * Checks a grid of fog bytes, where 255 is full fog and 0 is clear, from its sizing to its file
 * and its texture. Tests size a map with Initialize, clear parts of it with AddVisibility, and
 * read the bytes directly or ask IsInFog. The map works without a graphics device; only the last
 * test has one and follows the texture through a device reset. A file that cannot be accepted must
 * leave the earlier map in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Scene/FogOfWar.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/TempFolder.h"
#include "Writers/FowWriter.h"

namespace GAME {
namespace {

// The byte of the cell at column k, row i (row i stands for z = i / scale).
uint8_t Cell(const FogOfWar& fog, int column, int row)
{
    // Rows are stored last row first. In a map of 128 rows, row 64 is found in stored row 63.
    return fog.GetData()[static_cast<size_t>(fog.GetYSize() - 1 - row) * fog.GetXSize() + column];
}

// Cell counts go up to the next power of two but stay between 16 and 512, and the scale is cells
// per unit: 20 units get 32 cells and 1.6, while 1000 units are held at 512 cells and 0.512.
// Initialize returns false when it has no texture, yet the map is ready to use.
TEST(FogOfWarTest, InitializeRoundsSizesUpToPowersOfTwo)
{
    struct Case
    {
        int width, depth, cellsX, cellsY;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {20, 100, 32, 128, 1.6f, 1.28f},
        {1000, 8, 512, 16, 0.512f, 2.0f},
        {16, 16, 16, 16, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        FogOfWar fog;
        EXPECT_FALSE(fog.Initialize(c.width, c.depth)); // no device: no texture
        EXPECT_EQ(fog.GetXSize(), c.cellsX);
        EXPECT_EQ(fog.GetYSize(), c.cellsY);
        EXPECT_FLOAT_EQ(fog.GetXScale(), c.scaleX);
        EXPECT_FLOAT_EQ(fog.GetYScale(), c.scaleY);
        EXPECT_EQ(fog.GetData()[0], 255);
    }
}

// Both axes must be checked on their own. At 64 cells a row, (70, 0, 30) has the flat index 30 ×
// 64 + 70 = 1990, the same as column 6 of row 31, which is a real cell. NaN fails every ordered
// comparison, so a test for being below 0 or past the edge would not catch it.
TEST(FogOfWarTest, FreshMapsAndPositionsOffTheMapAreInFog)
{
    FogOfWar empty;
    EXPECT_TRUE(empty.IsInFog(Vec3(1, 0, 1)));
    FogOfWar fog;
    fog.Initialize(64, 64);
    EXPECT_TRUE(fog.IsInFog(Vec3(10, 0, 10)));
    fog.AddVisibility(Vec3(32, 0, 32), 0);
    EXPECT_FALSE(fog.IsInFog(Vec3(32, 0, 32)));
    // Outside the map: in fog, even where a flat index would land inside.
    for (const Vec3& outside : {Vec3(-1, 0, 32), Vec3(64, 0, 32), Vec3(32, 0, 64), Vec3(32, 0, -0.5f - 1),
                                Vec3(70, 0, 30), Vec3(NAN, 0, 30)})
        EXPECT_TRUE(fog.IsInFog(outside)) << outside.x << ", " << outside.z;
}

TEST(FogOfWarTest, VisibilityClearsAroundTheViewerAndNeverAddsFog)
{
    FogOfWar fog;
    // 128 units on 128 cells give a scale of 1, so the cell numbers below are also world
    // positions.
    fog.Initialize(128, 128);
    fog.AddVisibility(Vec3(64, 0, 64), 0);
    EXPECT_EQ(Cell(fog, 64, 64), 0);
    EXPECT_EQ(Cell(fog, 84, 64), 86); // 20 units: v = 170
    EXPECT_EQ(Cell(fog, 64, 94), 255); // 30 units: unchanged
    EXPECT_EQ(Cell(fog, 64, 34), 255);
    EXPECT_EQ(Cell(fog, 70, 64), 0); // within about 14.9 units: clear

    // A second viewer further off does not fog what was revealed.
    fog.AddVisibility(Vec3(90, 0, 64), 0);
    // This cell is 26 units from the second viewer, where that viewer alone would leave fog. The
    // lower value wins, so it stays 0.
    EXPECT_EQ(Cell(fog, 64, 64), 0);
    EXPECT_LE(Cell(fog, 84, 64), 86);
}

TEST(FogOfWarTest, TwoEqualMapsClearTogether)
{
    FogOfWar a;
    FogOfWar b;
    a.Initialize(128, 128);
    b.Initialize(128, 128);
    // The joint update is meant for maps of the same shape, so the test first makes sure that they
    // compare equal.
    ASSERT_TRUE(a == b);
    // (27, 9) from the viewer: squared distance 810.
    FogOfWar::AddFogOfWarVisibility(&a, &b, Vec3(64, 0, 64), 0);
    // Column 64 + 27 and row 64 + 9 give 729 + 81 = 810, a cell near the rim that is only partly
    // cleared. Both maps must get the same byte.
    EXPECT_EQ(Cell(a, 91, 73), 204);
    EXPECT_EQ(Cell(b, 91, 73), 204);
    EXPECT_EQ(Cell(a, 64, 64), 0);

    // Maps of different sizes each take the single-map update.
    FogOfWar small;
    small.Initialize(64, 64);
    FogOfWar::AddFogOfWarVisibility(&a, &small, Vec3(32, 0, 32), 0);
    EXPECT_EQ(Cell(small, 32, 32), 0);
    // The second map may be null; the call then has only the first one to update.
    FogOfWar::AddFogOfWarVisibility(&a, nullptr, Vec3(32, 0, 32), 0);
}

TEST(FogOfWarTest, FilesRoundTripColumnByColumn)
{
    TempFolder folder;
    FogOfWar fog;
    fog.Initialize(16, 16);
    // Each cell holds its own memory index. The 256 cells use each byte value once, so a swapped
    // row and column cannot go unnoticed.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            fog.GetData()[row * 16 + column] = static_cast<uint8_t>(row * 16 + column);
    const std::string path = folder.Path("fow/levels/area/cave01.fow");
    fog.Write(path);
    const std::vector<uint8_t> bytes = folder.ReadFile("fow/levels/area/cave01.fow");
    ASSERT_EQ(bytes.size(), 20u + 256u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[20 + 1], 16); // column 0, row 1 is the second byte on disk

    FogOfWar loaded;
    // Starts with 128 x 128 cells, so Read has to take over the size from the file as well as the
    // cells.
    loaded.Initialize(100, 100);
    loaded.Read(path);
    ASSERT_EQ(loaded.GetXSize(), 16);
    for (int index = 0; index < 256; ++index)
        EXPECT_EQ(loaded.GetData()[index], index);
}

TEST(FogOfWarTest, DamagedFilesLeaveTheMapAsItWas)
{
    TempFolder folder;
    // A 16 x 16 map whose first cell is clear; sizes 1.0 and 2.0.
    const auto file = [](uint32_t width, uint32_t height) {
        return FowWriter(width, height, 1.0f, 2.0f).Cell(0, 0, 0);
    };
    const std::vector<uint8_t> good = file(16, 16).Write();
    const std::vector<uint8_t> checked = file(16, 16).Checked().Write();
    std::vector<uint8_t> wrongCrc = checked;
    // One changed bit is enough for the checksum to stop matching.
    wrongCrc[25] ^= 1;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // The sizes in a file must obey the limits of Initialize: 48 is not a power of two and 1024 is
    // more than 512. The cut header is one byte short of its 20.
    const Case cases[] = {
        {"no check", good, true},
        {"right checksum", checked, true},
        {"wrong checksum", wrongCrc, false},
        {"one byte short", file(16, 16).CellCount(255).Write(), false},
        {"width 48", file(48, 16).Write(), false},
        {"width 1024", file(1024, 16).Write(), false},
        {"header only", file(16, 16).CellCount(0).Write(), false},
        {"cut header", std::vector<uint8_t>(good.begin(), good.begin() + 19), false},
    };
    for (const Case& c : cases)
    {
        folder.WriteFile("map.fow", c.bytes);
        // Each case starts from a fogged 32 x 32 map, so a size of 32 and a first byte of 255 show
        // that nothing of a rejected file was applied.
        FogOfWar fog;
        fog.Initialize(32, 32);
        fog.Read(folder.Path("map.fow"));
        EXPECT_EQ(fog.GetXSize(), c.accepted ? 16 : 32) << c.what;
        EXPECT_EQ(fog.GetData()[0], c.accepted ? 0 : 255) << c.what;
        if (c.accepted)
        {
            // A new 32 x 32 map has scale 1, so 2 can only come from the file.
            EXPECT_FLOAT_EQ(fog.GetYScale(), 2.0f) << c.what;
        }
    }
    FogOfWar missing;
    missing.Initialize(32, 32);
    missing.Read(folder.Path("none.fow"));
    EXPECT_EQ(missing.GetXSize(), 32);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// The texture test needs an engine with a device, and GoogleTest does not allow TEST and TEST_F in
// one suite, hence a fixture of its own.
class FogOfWarTexture : public InitializedEngineFixture
{
};

TEST_F(FogOfWarTexture, TextureFollowsTheMapAndSurvivesADeviceReset)
{
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    // Textures made while the engine started must not be counted below.
    control->ClearCalls();
    FogOfWar fog;
    ASSERT_TRUE(fog.Initialize(40, 40));
    ASSERT_NE(fog.GetTexture(), nullptr);
    const std::vector<NullDeviceCall> made = control->GetCalls("CreateTexture");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].values, (std::vector<double>{64, 64, 0, 1}));

    fog.AddVisibility(Vec3(20, 0, 20), 0);
    // Copies the map to the texture; the texels are then compared with the map byte for byte.
    fog.UpdateTexture();
    int pitch = 0;
    const auto* texels = static_cast<const uint8_t*>(fog.GetTexture()->Lock(pitch));
    ASSERT_NE(texels, nullptr);
    EXPECT_TRUE(std::equal(texels, texels + 64 * 64, fog.GetData()));
    fog.GetTexture()->Unlock();

    // The texture is released before a reset and made anew after it. With the one released by
    // Destroy that makes two destroyed textures.
    fog.PreDeviceReset();
    EXPECT_EQ(fog.GetTexture(), nullptr);
    EXPECT_EQ(control->GetCalls("DestroyTexture").size(), 1u);
    fog.PostDeviceReset();
    EXPECT_NE(fog.GetTexture(), nullptr);
    fog.Destroy();
    EXPECT_EQ(control->GetCalls("DestroyTexture").size(), 2u);
    EXPECT_EQ(fog.GetTexture(), nullptr);
}

} // namespace
} // namespace GAME
