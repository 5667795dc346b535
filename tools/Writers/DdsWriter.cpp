/*
 * Builds DDS textures in memory. WriteDds writes the magic, the header and then the level data it
 * is given; the solid-colour and mip-chain functions generate levels from the full size down and
 * pass them to it. The remaining helpers work on finished bytes, overwriting a header word or
 * cutting the end off, or pack a single DXT1 block.
 */
#include "Writers/DdsWriter.h"

#include <algorithm>

namespace GAME {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads exactly four characters, the first into the lowest byte, so that Put32 writes them out in
// reading order. Shorter codes need padding, as in "DDS " with its space.
uint32_t FourCC(const char* text)
{
    return static_cast<uint32_t>(text[0]) | (static_cast<uint32_t>(text[1]) << 8) |
           (static_cast<uint32_t>(text[2]) << 16) | (static_cast<uint32_t>(text[3]) << 24);
}

} // namespace

// Levels are written as given, without a check that their sizes or number fit the format and
// dimensions.
std::vector<uint8_t> WriteDds(DdsFileFormat format, int width, int height,
                              const std::vector<std::vector<uint8_t>>& levels)
{
    std::vector<uint8_t> out;
    Put32(out, FourCC("DDS "));
    // The header's size without the four magic bytes, so level data starts at byte 128.
    Put32(out, 124);
    const uint32_t mipFlag = levels.size() > 1 ? 0x20000 : 0;
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | mipFlag); // caps, height, width, pixel format
    Put32(out, static_cast<uint32_t>(height));
    Put32(out, static_cast<uint32_t>(width));
    // The byte count of the first level, whatever the format.
    Put32(out, levels.empty() ? 0 : static_cast<uint32_t>(levels[0].size()));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(levels.size()));
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    // Pixel format: size, flags, four-character code, bits, masks R, G, B, A.
    Put32(out, 32);
    switch (format)
    {
    case DdsFileFormat::Dxt1:
    case DdsFileFormat::Dxt3:
    case DdsFileFormat::Dxt5:
        Put32(out, 0x4);
        Put32(out, FourCC(format == DdsFileFormat::Dxt1 ? "DXT1" : format == DdsFileFormat::Dxt3 ? "DXT3" : "DXT5"));
        // Bit count and the four masks, which a format named by its four-character code does not
        // use.
        for (int i = 0; i < 5; ++i)
            Put32(out, 0);
        break;
    case DdsFileFormat::Bgra8:
    case DdsFileFormat::Bgrx8:
        // 0x40 says the colour masks are valid and 0x1 adds alpha, so the variant without alpha
        // also gets a zero alpha mask. Masks apply to a little-endian word: red at 0x00ff0000 is
        // the third byte in memory, after blue and green.
        Put32(out, format == DdsFileFormat::Bgra8 ? 0x41 : 0x40);
        Put32(out, 0);
        Put32(out, 32);
        Put32(out, 0x00ff0000);
        Put32(out, 0x0000ff00);
        Put32(out, 0x000000ff);
        Put32(out, format == DdsFileFormat::Bgra8 ? 0xff000000 : 0);
        break;
    case DdsFileFormat::Rgba8:
        Put32(out, 0x41);
        Put32(out, 0);
        Put32(out, 32);
        Put32(out, 0x000000ff);
        Put32(out, 0x0000ff00);
        Put32(out, 0x00ff0000);
        Put32(out, 0xff000000);
        break;
    case DdsFileFormat::Bgr8:
        Put32(out, 0x40);
        Put32(out, 0);
        Put32(out, 24);
        Put32(out, 0x00ff0000);
        Put32(out, 0x0000ff00);
        Put32(out, 0x000000ff);
        Put32(out, 0);
        break;
    case DdsFileFormat::L8:
        // 0x20000 marks luminance; its one 8-bit mask sits in the red slot.
        Put32(out, 0x20000);
        Put32(out, 0);
        Put32(out, 8);
        Put32(out, 0xff);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        break;
    }
    Put32(out, 0x1000 | (levels.size() > 1 ? 0x400008 : 0)); // caps: texture, mip map, complex
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (const std::vector<uint8_t>& level : levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

std::vector<uint8_t> WriteSolidDds(int width, int height, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                   bool mipChain)
{
    std::vector<std::vector<uint8_t>> levels;
    int w = width, h = height;
    // Each pass makes one level and then halves the size: 4 x 2 gives 4 x 2, 2 x 1 and 1 x 1.
    // Without a mip chain it stops after the first.
    for (;;)
    {
        std::vector<uint8_t> level;
        level.reserve(static_cast<size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i)
        {
            // Blue first, to match the masks WriteDds states for Bgra8.
            level.push_back(blue);
            level.push_back(green);
            level.push_back(red);
            level.push_back(alpha);
        }
        levels.push_back(std::move(level));
        if (!mipChain || (w == 1 && h == 1))
            break;
        // Held at 1 so that the shorter side waits for the longer one; at 0 the 1 x 1 test that
        // ends the loop would never be met.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return WriteDds(DdsFileFormat::Bgra8, width, height, levels);
}

int DdsLevelBytes(DdsFileFormat format, int width, int height)
{
    switch (format)
    {
    case DdsFileFormat::Dxt1:
        // DXT formats store whole 4 x 4 blocks, so sides round up: 5 x 5 takes 2 x 2 blocks, 32
        // bytes here and 64 at 16 bytes a block.
        return std::max(1, (width + 3) / 4) * std::max(1, (height + 3) / 4) * 8;
    case DdsFileFormat::Dxt3:
    case DdsFileFormat::Dxt5:
        return std::max(1, (width + 3) / 4) * std::max(1, (height + 3) / 4) * 16;
    case DdsFileFormat::Bgr8:
        return width * height * 3;
    case DdsFileFormat::L8:
        return width * height;
    default:
        return width * height * 4;
    }
}

std::vector<uint8_t> WriteDdsMipChain(DdsFileFormat format, int width, int height, uint8_t seed)
{
    std::vector<std::vector<uint8_t>> levels;
    int w = width, h = height;
    // Each level is filled with a single value, one higher than the level before, so a reader can
    // tell from any byte which level it got. After 255 the value wraps to 0.
    for (uint8_t value = seed;; ++value)
    {
        levels.emplace_back(static_cast<size_t>(DdsLevelBytes(format, w, h)), value);
        if (w == 1 && h == 1)
            break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return WriteDds(format, width, height, levels);
}

std::vector<uint8_t> WithDdsField(std::vector<uint8_t> image, DdsField field, uint32_t value)
{
    // The enum's value is itself the byte offset into the image.
    const size_t offset = static_cast<size_t>(field);
    // An image too short for the field grows with zero bytes instead of being written past its
    // end.
    if (image.size() < offset + 4)
        image.resize(offset + 4);
    for (size_t i = 0; i < 4; ++i)
        image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return image;
}

std::vector<uint8_t> CutDds(std::vector<uint8_t> image, size_t bytes)
{
    // Only ever shortens: without the test, resize would pad a smaller image with zeros.
    if (bytes < image.size())
        image.resize(bytes);
    return image;
}

std::vector<uint8_t> MakeDxt1Block(uint16_t color0, uint16_t color1, uint32_t indices)
{
    // The block's eight bytes: two 16-bit colours, then 32 bits of indices, each lowest byte
    // first. A color0 of 0xF800 is stored as 00 F8.
    return {static_cast<uint8_t>(color0), static_cast<uint8_t>(color0 >> 8), static_cast<uint8_t>(color1),
            static_cast<uint8_t>(color1 >> 8), static_cast<uint8_t>(indices), static_cast<uint8_t>(indices >> 8),
            static_cast<uint8_t>(indices >> 16), static_cast<uint8_t>(indices >> 24)};
}

} // namespace GAME
