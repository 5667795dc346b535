/*
 * Parses a DDS texture held in memory and turns its mip levels into plain RGBA bytes. ReadDds
 * checks the header, maps its pixel description to one of a few formats and records each level's
 * size and place without decoding it. GetDdsLevelSize supplies the byte count that both bounds a
 * level and finds the next one. DecodeDdsLevel later reads texels through those recorded pointers,
 * so the source bytes must outlive the image. The reduction helpers work on the recorded levels
 * alone, for callers that leave out the largest ones.
 */
#include "RenderCommon/DdsImage.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"

namespace GAME {

namespace {

constexpr uint32_t kMagic = 0x20534444;       // "DDS "
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;
// Either bit alone is enough to refuse the file, since the test is a plain mask.
constexpr uint32_t kCaps2CubeOrVolume = 0x200 | 0x200000;
constexpr int kMaxSize = 16384;
// A full chain of a kMaxSize image has 15 levels.
constexpr uint32_t kMaxLevels = 15;

// The first character lands in the lowest byte, matching a tag read as a little-endian word: DXT1
// becomes 0x31545844. Going through uint8_t keeps a negative char from spreading its sign over the
// upper bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// The four-character code takes precedence over the masks when its flag is set. On false, format
// is left unwritten, so the caller must not use it.
bool ReadFormat(uint32_t flags, uint32_t fourCC, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                uint32_t alpha, DdsFormat& format)
{
    if (flags & kPixelFourCC)
    {
        if (fourCC == FourCC('D', 'X', 'T', '1'))
            format = DdsFormat::Dxt1;
        else if (fourCC == FourCC('D', 'X', 'T', '3'))
            format = DdsFormat::Dxt3;
        else if (fourCC == FourCC('D', 'X', 'T', '5'))
            format = DdsFormat::Dxt5;
        else
            return false;
        return true;
    }
    if ((flags & kPixelRgb) && bits == 32 && green == 0x0000ff00)
    {
        // Alpha counts only when both the flag and the top-byte mask agree. Without it, blue-first
        // texels become Bgrx8, decoded as opaque, while red-first texels are refused because they
        // have no such variant.
        const bool hasAlpha = (flags & kPixelAlpha) && alpha == 0xff000000;
        if (red == 0x00ff0000 && blue == 0x000000ff)
            format = hasAlpha ? DdsFormat::Bgra8 : DdsFormat::Bgrx8;
        else if (red == 0x000000ff && blue == 0x00ff0000 && hasAlpha)
            format = DdsFormat::Rgba8;
        else
            return false;
        return true;
    }
    if ((flags & kPixelLuminance) && bits == 8 && red == 0xff)
    {
        format = DdsFormat::L8;
        return true;
    }
    return false;
}

// The 565 colour as bytes.
void Expand565(uint16_t value, uint8_t* rgb)
{
    // Adding half the divisor before dividing rounds to nearest and keeps the ends exact: red 31
    // gives 7920 / 31 = 255, and red 16 gives 4095 / 31 = 132.
    const uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
    rgb[0] = static_cast<uint8_t>((r * 255 + 15) / 31);
    rgb[1] = static_cast<uint8_t>((g * 255 + 31) / 63);
    rgb[2] = static_cast<uint8_t>((b * 255 + 15) / 31);
}

// Colours of a block's colour part into 16 RGBA texels (alpha set to 255, or
// 0 for the transparent entry of a three-colour DXT1 block).
void DecodeColorBlock(const uint8_t* block, bool dxt1, uint8_t texels[16][4])
{
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    uint8_t palette[4][4] = {};
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    for (int c = 0; c < 3; ++c)
    {
        // The order of the two raw 16-bit values selects the mode, so they must be compared before
        // expansion. DXT3 and DXT5 colour parts use four colours whatever the order. With ends 255
        // and 0 the blends are 511 / 3 = 170 and 256 / 3 = 85.
        if (c0 > c1 || !dxt1)
        {
            palette[2][c] = static_cast<uint8_t>((2 * palette[0][c] + palette[1][c] + 1) / 3);
            palette[3][c] = static_cast<uint8_t>((palette[0][c] + 2 * palette[1][c] + 1) / 3);
        }
        else
        {
            palette[2][c] = static_cast<uint8_t>((palette[0][c] + palette[1][c]) / 2);
            palette[3][c] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = (c0 > c1 || !dxt1) ? 255 : 0;
    // Two bits per texel, row by row from the lowest bits. The last byte is widened first because
    // shifting it by 24 as an int could reach the sign bit.
    const uint32_t indices = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t* entry = palette[(indices >> (2 * i)) & 3];
        std::copy(entry, entry + 4, texels[i]);
    }
}

void DecodeAlphaDxt5(const uint8_t* block, uint8_t texels[16][4])
{
    uint8_t alpha[8];
    alpha[0] = block[0];
    alpha[1] = block[1];
    // The order of the end values picks the table. Descending ends give six blends between them:
    // 255 and 0 make entry 2 equal 1533 / 7 = 219. Otherwise there are four blends, and entries 6
    // and 7 are fixed at 0 and 255.
    if (alpha[0] > alpha[1])
    {
        for (int i = 1; i < 7; ++i)
            alpha[i + 1] = static_cast<uint8_t>(((7 - i) * alpha[0] + i * alpha[1] + 3) / 7);
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            alpha[i + 1] = static_cast<uint8_t>(((5 - i) * alpha[0] + i * alpha[1] + 2) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits and straddle bytes, texel 2 using bits 6 to 8, so they
    // are gathered into one word first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        texels[i][3] = alpha[(bits >> (3 * i)) & 7];
}

void DecodeAlphaDxt3(const uint8_t* block, uint8_t texels[16][4])
{
    for (int i = 0; i < 16; ++i)
    {
        // Even texels take the low half of each byte. Multiplying by 17 stretches 0..15 exactly
        // over 0..255, so 8 becomes 136.
        const int nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
        texels[i][3] = static_cast<uint8_t>(nibble * 17);
    }
}

} // namespace

bool IsDdsCompressed(DdsFormat format)
{
    return format == DdsFormat::Dxt1 || format == DdsFormat::Dxt3 || format == DdsFormat::Dxt5;
}

// Returns 0 for sizes out of range, which ReadDds treats as a failure.
int GetDdsLevelSize(DdsFormat format, int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize)
        return 0;
    if (IsDdsCompressed(format))
    {
        // Partial blocks are stored whole: 5 × 5 texels take 2 × 2 blocks, 32 bytes in DXT1, and a
        // 1 × 1 level still takes one block.
        const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
        return blocks * (format == DdsFormat::Dxt1 ? 8 : 16);
    }
    // kMaxSize² × 4 still fits an int less one.
    const int64_t texels = static_cast<int64_t>(width) * height;
    const int64_t size = texels * (format == DdsFormat::L8 ? 1 : 4);
    return size > 0x7fffffff ? 0 : static_cast<int>(size);
}

bool ReadDds(const void* data, int bytes, DdsImage& image)
{
    // Cleared up front, and again on failures in the level loop, so a false return always leaves
    // an empty image.
    image = DdsImage();
    if (data == nullptr || bytes <= 0)
        return false;
    BinaryReader reader(data, static_cast<uint32_t>(bytes));
    if (reader.ReadUInt32() != kMagic || reader.ReadUInt32() != kHeaderSize)
        return false;
    const uint32_t flags = reader.ReadUInt32();
    const uint32_t height = reader.ReadUInt32();
    const uint32_t width = reader.ReadUInt32();
    reader.ReadUInt32(); // pitch or linear size: recomputed from the format
    reader.ReadUInt32(); // depth
    uint32_t levelCount = reader.ReadUInt32();
    reader.Skip(11 * 4);
    if (reader.ReadUInt32() != kPixelFormatSize)
        return false;
    const uint32_t pixelFlags = reader.ReadUInt32();
    const uint32_t fourCC = reader.ReadUInt32();
    const uint32_t bits = reader.ReadUInt32();
    const uint32_t red = reader.ReadUInt32();
    const uint32_t green = reader.ReadUInt32();
    const uint32_t blue = reader.ReadUInt32();
    const uint32_t alpha = reader.ReadUInt32();
    reader.ReadUInt32(); // caps
    const uint32_t caps2 = reader.ReadUInt32();
    reader.Skip(3 * 4);
    if (!reader.IsValid() || (caps2 & kCaps2CubeOrVolume))
        return false;
    // Compared while still unsigned; a huge value cast to int first could turn negative.
    if (width < 1 || height < 1 || width > static_cast<uint32_t>(kMaxSize) || height > static_cast<uint32_t>(kMaxSize))
        return false;
    DdsFormat format;
    if (!ReadFormat(pixelFlags, fourCC, bits, red, green, blue, alpha, format))
        return false;
    // The stored count has meaning only with its flag, and a flagged count of zero still means the
    // base level.
    if (!(flags & kFlagMipMapCount) || levelCount == 0)
        levelCount = 1;
    if (levelCount > kMaxLevels)
        return false;

    image.format = format;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    int levelWidth = image.width;
    int levelHeight = image.height;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        // Levels lie back to back, largest first, so a wrong size here would misplace every later
        // level. One level that doesn't fit rejects the whole image.
        const int size = GetDdsLevelSize(format, levelWidth, levelHeight);
        if (size <= 0 || !reader.CanRead(static_cast<uint32_t>(size)))
        {
            image = DdsImage();
            return false;
        }
        image.levels.push_back(DdsLevel{levelWidth, levelHeight, reader.GetCurrent(), size});
        reader.Skip(static_cast<uint32_t>(size));
        // A chain ends at 1 × 1; more levels claimed than exist are bad data.
        if (levelWidth == 1 && levelHeight == 1 && i + 1 < levelCount)
        {
            image = DdsImage();
            return false;
        }
        // Each side halves rounding down and stops at 1, so 8 × 2 goes to 4 × 1, 2 × 1, then 1 ×
        // 1.
        levelWidth = std::max(1, levelWidth / 2);
        levelHeight = std::max(1, levelHeight / 2);
    }
    return true;
}

int GetDdsReduction(const DdsImage& image, int reduction)
{
    // With no levels, last is -1 and the outer max still yields 0, so the result is not proof that
    // such a level exists.
    const int last = static_cast<int>(image.levels.size()) - 1;
    return std::max(0, std::min(reduction, last));
}

// Sums the bytes from the chosen level to the smallest. A full 16 × 16 L8 chain is 341 bytes, or
// 85 with a reduction of 1.
int GetDdsReducedSize(const DdsImage& image, int reduction)
{
    int64_t total = 0;
    for (size_t i = static_cast<size_t>(GetDdsReduction(image, reduction)); i < image.levels.size(); ++i)
        total += image.levels[i].bytes;
    return total > 0x7fffffff ? 0 : static_cast<int>(total);
}

// Unlike the reduction helpers, an out-of-range level is refused rather than clamped, and rgba is
// then left untouched.
bool DecodeDdsLevel(const DdsImage& image, int level, std::vector<uint8_t>& rgba)
{
    if (level < 0 || level >= static_cast<int>(image.levels.size()))
        return false;
    const DdsLevel& source = image.levels[static_cast<size_t>(level)];
    const int width = source.width;
    const int height = source.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const uint8_t* in = source.data;
    if (IsDdsCompressed(image.format))
    {
        const int blockBytes = image.format == DdsFormat::Dxt1 ? 8 : 16;
        const int blocksWide = (width + 3) / 4;
        const int blocksHigh = (height + 3) / 4;
        for (int by = 0; by < blocksHigh; ++by)
        {
            for (int bx = 0; bx < blocksWide; ++bx)
            {
                const uint8_t* block = in + static_cast<size_t>(by * blocksWide + bx) * blockBytes;
                uint8_t texels[16][4];
                if (image.format == DdsFormat::Dxt1)
                    DecodeColorBlock(block, true, texels);
                else
                {
                    // The alpha half comes first in the 16-byte block. Colours must be decoded
                    // before alpha, because DecodeColorBlock writes all four channels and would
                    // overwrite it.
                    DecodeColorBlock(block + 8, false, texels);
                    if (image.format == DdsFormat::Dxt3)
                        DecodeAlphaDxt3(block, texels);
                    else
                        DecodeAlphaDxt5(block, texels);
                }
                for (int i = 0; i < 16; ++i)
                {
                    const int x = bx * 4 + (i & 3);
                    const int y = by * 4 + (i >> 2);
                    // Texels past the edge are padding and are dropped: at width 5, the second
                    // block supplies only column 4.
                    if (x < width && y < height)
                        std::copy(texels[i], texels[i] + 4, &rgba[(static_cast<size_t>(y) * width + x) * 4]);
                }
            }
        }
        return true;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* out = &rgba[i * 4];
        switch (image.format)
        {
        case DdsFormat::Bgra8:
        case DdsFormat::Bgrx8:
            out[0] = in[i * 4 + 2];
            out[1] = in[i * 4 + 1];
            out[2] = in[i * 4 + 0];
            out[3] = image.format == DdsFormat::Bgra8 ? in[i * 4 + 3] : 255;
            break;
        case DdsFormat::Rgba8:
            std::copy(in + i * 4, in + i * 4 + 4, out);
            break;
        default: // L8
            out[0] = out[1] = out[2] = in[i];
            out[3] = 255;
            break;
        }
    }
    return true;
}

} // namespace GAME
