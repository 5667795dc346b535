#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

// Writes DDS images for tests and benchmarks: a 2-D image with the given mip
// levels, largest first, each already in the format's own layout.
enum class DdsFileFormat
{
    Dxt1,
    Dxt3,
    Dxt5,
    // Bytes B, G, R, A.
    Bgra8,
    // Bytes B, G, R, unused.
    Bgrx8,
    // Bytes R, G, B, A.
    Rgba8,
    L8,
    // Bytes B, G, R: 24 bits a texel, which the devices do not read.
    Bgr8,
};

std::vector<uint8_t> WriteDds(DdsFileFormat format, int width, int height,
                              const std::vector<std::vector<uint8_t>>& levels);

// A 32-bit B, G, R, A image of one colour with a full mip chain (or one
// level), for loaders that only care about sizes.
std::vector<uint8_t> WriteSolidDds(int width, int height, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                   bool mipChain);

// Bytes of one level of that size in the format.
int DdsLevelBytes(DdsFileFormat format, int width, int height);

// An image with every level down to 1 x 1; level i is filled with the byte
// value `seed + i`, so each level's bytes tell which level it is.
std::vector<uint8_t> WriteDdsMipChain(DdsFileFormat format, int width, int height, uint8_t seed = 0x40);

// Header fields a damaged or lying image may state wrongly, by their offset.
enum class DdsField : uint32_t
{
    Magic = 0,
    HeaderSize = 4,
    Height = 12,
    Width = 16,
    LevelCount = 28,
    PixelFormatSize = 76,
    FourCC = 84,
    Caps2 = 112,
};

// The image with one header field replaced.
std::vector<uint8_t> WithDdsField(std::vector<uint8_t> image, DdsField field, uint32_t value);
// The first `bytes` bytes of the image (all of it when it is shorter).
std::vector<uint8_t> CutDds(std::vector<uint8_t> image, size_t bytes);

// One DXT1 block: two 5:6:5 colours and sixteen 2-bit indices (texel 0 in the
// lowest bits, rows from the top).
std::vector<uint8_t> MakeDxt1Block(uint16_t color0, uint16_t color1, uint32_t indices);

} // namespace GAME
