// A world source's "minimap" statement: the map file gets one image range a
// region, the image shaded by the ground's height, and bad colours are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataBuilder/WorldCompiler.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/World/MapFile.h"

namespace GAME {
namespace {

class WorldMinimapChunks : public MapFile::ChunkHandler
{
public:
    void ReadInstanceGroups(BinaryReader& /*reader*/) override {}
    void ReadSectorData(BinaryReader& /*reader*/) override {}
    void ReadOtherChunk(uint32_t /*id*/, BinaryReader& /*reader*/) override {}
};

// The B, G, R, A texel at (column, row) of a one-level 32-bit DDS image.
std::vector<uint8_t> WorldMinimapTexel(const std::vector<uint8_t>& image, int width, int column, int row)
{
    const size_t at = 128 + (static_cast<size_t>(row) * width + column) * 4;
    return std::vector<uint8_t>(image.begin() + at, image.begin() + at + 4);
}

TEST(WorldMinimapTest, EachRegionGetsARangeAndAnImageShadedByItsGround)
{
    const std::string source = "region A.lvl offset 0 0 0 centre 0 0 0 half 8 8 8\n"
                               "terrain 17 0\n"
                               "hill 12 4 3 40\n"
                               "minimap 102030 A0B0C0\n"
                               "region B.lvl offset 16 0 0 centre 0 0 0 half 8 8 8\n";
    WorldCompiler::Output output;
    std::string error;
    ASSERT_TRUE(WorldCompiler::Compile("World", source, output, error)) << error;

    uint32_t areaSize = 0;
    ASSERT_GE(output.map.size(), MapFile::kHeaderSize);
    std::memcpy(&areaSize, &output.map[4], 4);
    ASSERT_LE(MapFile::kHeaderSize + static_cast<uint64_t>(areaSize), output.map.size());
    BinaryReader area(std::vector<uint8_t>(output.map.begin() + MapFile::kHeaderSize,
                                           output.map.begin() + MapFile::kHeaderSize + areaSize));
    MapFile map;
    WorldMinimapChunks chunks;
    ASSERT_TRUE(map.ReadChunks(area, output.map[3], chunks));
    const std::vector<MapFile::Range>& ranges = map.GetMinimaps();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].size, 0u) << "no image for the region without one";
    ASSERT_GT(ranges[0].size, 128u);
    ASSERT_LE(static_cast<uint64_t>(ranges[0].position) + ranges[0].size, output.map.size());
    const std::vector<uint8_t> image(output.map.begin() + ranges[0].position,
                                     output.map.begin() + ranges[0].position + ranges[0].size);
    ASSERT_EQ(std::memcmp(image.data(), "DDS ", 4), 0);
    uint32_t height = 0;
    uint32_t width = 0;
    std::memcpy(&height, &image[12], 4);
    std::memcpy(&width, &image[16], 4);
    EXPECT_EQ(width, 16u) << "a texel a unit of the box";
    EXPECT_EQ(height, 16u);
    ASSERT_EQ(image.size(), 128u + 16u * 16u * 4u);
    // Flat ground far from the hill has the low colour (B, G, R, A).
    EXPECT_EQ(WorldMinimapTexel(image, 16, 1, 14), (std::vector<uint8_t>{0x30, 0x20, 0x10, 255}));
    // The hilltop at (12, 4): row 0 is the far (z = 16) edge, so z = 4 is row 11.
    EXPECT_EQ(WorldMinimapTexel(image, 16, 12, 11), (std::vector<uint8_t>{0xC0, 0xB0, 0xA0, 255}));
}

TEST(WorldMinimapTest, BadStatementsAreRefusedWithTheirLine)
{
    for (const char* statement : {"minimap 102030\n", "minimap 10203 A0B0C0\n", "minimap 1020zz A0B0C0\n"}) {
        SCOPED_TRACE(statement);
        WorldCompiler::Output output;
        std::string error;
        EXPECT_FALSE(WorldCompiler::Compile(
            "World", std::string("region A.lvl offset 0 0 0 centre 0 0 0 half 8 8 8\n") + statement, output, error));
        EXPECT_NE(error.find("World:2: minimap LOW HIGH"), std::string::npos) << error;
    }
    WorldCompiler::Output output;
    std::string error;
    EXPECT_FALSE(WorldCompiler::Compile("World", "minimap 102030 A0B0C0\n", output, error));
}

} // namespace
} // namespace GAME
