/*
 * Checks the map image made for a region, from its size to its encoded TGA bytes, and the filter
 * that picks the entities shown on it. The area and scale fix the pixel size first, since Encode
 * judges the pixel data against it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/FilterFunction.h"
#include "Engine/Levels/RegionMapImage.h"

namespace GAME {
namespace {

TEST(RegionMapImageTest, SizesAndEncodesBottomRowFirst)
{
    RegionMapImage map;
    // The area is 100 by 60 units, and at 0.5 pixels per unit that gives 50 by 30.
    map.SetArea(nullptr, Vec3(-50, 0, -30), Vec3(50, 10, 30), 0.5f);
    EXPECT_EQ(map.GetSizeX(), 100);
    EXPECT_EQ(map.GetSizeZ(), 60);
    ASSERT_EQ(map.GetWidth(), 50);
    ASSERT_EQ(map.GetHeight(), 30);

    // Red everywhere, the top row green.
    std::vector<uint8_t> pixels(50 * 30 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        // The input starts with the top row: 50 pixels of 4 bytes, so the first 200 bytes.
        const bool top = i < 50 * 4;
        pixels[i] = top ? 0 : 255;
        pixels[i + 1] = top ? 255 : 0;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(map.Encode(pixels));
    const std::vector<uint8_t>& tga = map.GetImage();
    // An 18-byte header plus 50 * 30 pixels of 3 bytes: the alpha of the input is dropped.
    ASSERT_EQ(tga.size(), 4518u);
    EXPECT_EQ(map.GetImageSize(), 4518);
    const std::vector<uint8_t> header(tga.begin(), tga.begin() + RegionMapImage::kHeaderSize);
    EXPECT_EQ(header, (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 30, 0, 24, 0}));
    // First stored row: the bottom one, red as blue-green-red.
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18, tga.begin() + 21), (std::vector<uint8_t>{0, 0, 255}));
    // Last stored row: the top one, green.
    EXPECT_EQ(std::vector<uint8_t>(tga.end() - 3, tga.end()), (std::vector<uint8_t>{0, 255, 0}));

    int width = 0, height = 0, size = 0;
    std::vector<uint8_t> taken;
    // Hands the bytes over to the caller and leaves the map without an image.
    map.TakeImage(width, height, size, taken);
    EXPECT_EQ(taken.size(), 4518u);
    EXPECT_TRUE(map.GetImage().empty());
    EXPECT_FALSE(map.Encode(std::vector<uint8_t>(10))); // too few pixels
    map.Clear();
    EXPECT_EQ(map.GetWidth(), 0);
}

TEST(RegionMapImageTest, DetailFilterKeepsMapEntities)
{
    struct Shown : Entity
    {
        bool IncludeInMinimap() const override { return true; }
    } shown;
    struct Hidden : Entity
    {
        bool IncludeInMinimap() const override { return false; }
    } hidden;
    const DetailMapFilterFunction filter;
    EXPECT_TRUE(filter(&shown));
    EXPECT_FALSE(filter(&hidden));
    // A null entity is turned down rather than asked.
    EXPECT_FALSE(filter(nullptr));
}

} // namespace
} // namespace GAME
