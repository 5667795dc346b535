#pragma once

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
};

std::vector<uint8_t> WriteDds(DdsFileFormat format, int width, int height,
                              const std::vector<std::vector<uint8_t>>& levels);

// A 32-bit B, G, R, A image of one colour with a full mip chain (or one
// level), for loaders that only care about sizes.
std::vector<uint8_t> WriteSolidDds(int width, int height, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                   bool mipChain);

// One DXT1 block: two 5:6:5 colours and sixteen 2-bit indices (texel 0 in the
// lowest bits, rows from the top).
std::vector<uint8_t> MakeDxt1Block(uint16_t color0, uint16_t color1, uint32_t indices);

} // namespace GAME
