/*
 * Builds small DDS files in memory and checks what ReadDds makes of them. Valid files show the
 * formats and level sizes, copies with one property spoiled show the refusals, and hand-made
 * blocks show the decoded colours. Decoding works on an image that ReadDds has filled, so each
 * decode follows a read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderCommon/DdsImage.h"
#include "Writers/DdsWriter.h"

namespace GAME {
namespace {

// Writes in the host's byte order, which fits the little-endian DDS fields on a little-endian
// machine. The range is not checked: offset + 4 must stay within bytes.
void Poke32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Header offsets of the fields the cases change.
constexpr size_t kHeight = 12, kWidth = 16, kLevels = 28, kFourCC = 84, kCaps2 = 112;

TEST(DdsImageReading, ReadsTheFormatsAndTheirLevels)
{
    struct Case
    {
        DdsFileFormat written;
        DdsFormat read;
        int topBytes;
    };
    // topBytes is the 8 x 8 level's size: four blocks of 8 or 16 bytes when compressed (32 or 64),
    // else 64 texels of 4 bytes or 1.
    const Case cases[] = {
        {DdsFileFormat::Dxt1, DdsFormat::Dxt1, 8 * 2 * 2},   {DdsFileFormat::Dxt3, DdsFormat::Dxt3, 16 * 2 * 2},
        {DdsFileFormat::Dxt5, DdsFormat::Dxt5, 16 * 2 * 2},  {DdsFileFormat::Bgra8, DdsFormat::Bgra8, 8 * 8 * 4},
        {DdsFileFormat::Bgrx8, DdsFormat::Bgrx8, 8 * 8 * 4}, {DdsFileFormat::Rgba8, DdsFormat::Rgba8, 8 * 8 * 4},
        {DdsFileFormat::L8, DdsFormat::L8, 8 * 8},
    };
    for (const Case& c : cases)
    {
        // 8 x 8 with two levels; the second holds 4 x 4 texels, one block
        // when compressed.
        const int second = GetDdsLevelSize(c.read, 4, 4);
        const std::vector<uint8_t> bytes =
            WriteDds(c.written, 8, 8, {std::vector<uint8_t>(c.topBytes, 1), std::vector<uint8_t>(second, 2)});
        DdsImage image;
        ASSERT_TRUE(ReadDds(bytes.data(), static_cast<int>(bytes.size()), image)) << int(c.read);
        EXPECT_EQ(image.format, c.read);
        ASSERT_EQ(image.levels.size(), 2u);
        EXPECT_EQ(image.levels[0].bytes, c.topBytes);
        EXPECT_EQ(image.levels[1].width, 4);
        // Level 0 is filled with 1 and level 1 with 2, so a 2 here shows that the second level's
        // data starts past the first's.
        EXPECT_EQ(image.levels[1].data[0], 2);
        EXPECT_EQ(GetDdsReducedSize(image, 1), second);
        // Dropping five levels of two still keeps the last one, so the size is the same as for a
        // reduction of 1.
        EXPECT_EQ(GetDdsReducedSize(image, 5), second);
    }
}

TEST(DdsImageReading, RefusesDataThatDoesNotHoldWhatItClaims)
{
    const std::vector<uint8_t> good = WriteSolidDds(8, 8, 1, 2, 3, 4, true);
    struct Case
    {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
    };
    // A full 8 x 8 chain has four levels (8, 4, 2, 1), so 5 is already one too many. The huge
    // height makes 8 x 0x40000000 x 4 = 2^35 bytes, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(100); }},
        {"cut inside the last level", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"more levels than the bytes hold", [](std::vector<uint8_t>& b) { Poke32(b, kLevels, 5); }},
        {"more levels than a chain has", [](std::vector<uint8_t>& b) { Poke32(b, kLevels, 40); }},
        {"zero width", [](std::vector<uint8_t>& b) { Poke32(b, kWidth, 0); }},
        {"huge height", [](std::vector<uint8_t>& b) { Poke32(b, kHeight, 0x40000000); }},
        {"cube map", [](std::vector<uint8_t>& b) { Poke32(b, kCaps2, 0x200); }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        DdsImage image;
        EXPECT_FALSE(ReadDds(bytes.data(), static_cast<int>(bytes.size()), image)) << c.what;
        EXPECT_TRUE(image.levels.empty()) << c.what;
    }
    std::vector<uint8_t> unknown = WriteDds(DdsFileFormat::Dxt1, 4, 4, {std::vector<uint8_t>(8)});
    // The code's fourth character is the top byte of the little-endian value, so the addition
    // turns '1' into '2'.
    Poke32(unknown, kFourCC, 0x31545844 + 0x01000000); // "DXT2"
    DdsImage image;
    EXPECT_FALSE(ReadDds(unknown.data(), static_cast<int>(unknown.size()), image));
    EXPECT_FALSE(ReadDds(nullptr, 128, image));
    EXPECT_FALSE(ReadDds(good.data(), -1, image));
}

TEST(DdsImageReading, DecodesTexelsToRgba)
{
    // DXT1, four-colour block: red and blue with the two thirds between,
    // texel i takes index i % 4.
    const uint16_t red = 0xF800, blue = 0x001F;
    // 0xE4 is 11 10 01 00 in bits, read from the lowest pair: indices 0, 1, 2, 3 for each row.
    // Index 2 is (2 x red + blue) / 3, hence 170, 0, 85.
    const std::vector<uint8_t> block = MakeDxt1Block(red, blue, 0xE4E4E4E4);
    std::vector<uint8_t> dxt1 = WriteDds(DdsFileFormat::Dxt1, 4, 4, {block});
    DdsImage image;
    ASSERT_TRUE(ReadDds(dxt1.data(), static_cast<int>(dxt1.size()), image));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(DecodeDdsLevel(image, 0, rgba));
    ASSERT_EQ(rgba.size(), 64u);
    EXPECT_EQ((std::vector<uint8_t>(rgba.begin(), rgba.begin() + 16)),
              (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255}));

    // Three-colour block (colour 0 not above colour 1): index 3 is clear.
    const std::vector<uint8_t> clear = MakeDxt1Block(blue, red, 0x3);
    // A 2 x 2 image still stores a whole 4 x 4 block, but decodes to its own four texels, 16
    // bytes.
    dxt1 = WriteDds(DdsFileFormat::Dxt1, 2, 2, {clear});
    ASSERT_TRUE(ReadDds(dxt1.data(), static_cast<int>(dxt1.size()), image));
    ASSERT_TRUE(DecodeDdsLevel(image, 0, rgba));
    ASSERT_EQ(rgba.size(), 16u);
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[4 + 2], 255);

    // The fourth byte is padding in this format: its 0 must decode to alpha 255.
    const std::vector<uint8_t> bgra = WriteDds(DdsFileFormat::Bgrx8, 1, 1, {{10, 20, 30, 0}});
    ASSERT_TRUE(ReadDds(bgra.data(), static_cast<int>(bgra.size()), image));
    ASSERT_TRUE(DecodeDdsLevel(image, 0, rgba));
    EXPECT_EQ(rgba, (std::vector<uint8_t>{30, 20, 10, 255}));
    EXPECT_FALSE(DecodeDdsLevel(image, 1, rgba));
}

} // namespace
} // namespace GAME
