#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// The pixel formats of DDS images the render devices read.
enum class DdsFormat
{
    Dxt1,
    Dxt3,
    Dxt5,
    // 32 bits a texel, bytes B, G, R, A.
    Bgra8,
    // The same with the alpha byte unused (read as opaque).
    Bgrx8,
    // 32 bits a texel, bytes R, G, B, A.
    Rgba8,
    // One luminance byte a texel.
    L8,
};

// One mip level: its size and its bytes inside the image's data.
struct DdsLevel
{
    int width = 0;
    int height = 0;
    const uint8_t* data = nullptr;
    int bytes = 0;
};

// A DDS image read from untrusted bytes. The levels point into the bytes
// given to ReadDds, which must outlive the image.
struct DdsImage
{
    DdsFormat format = DdsFormat::Bgra8;
    int width = 0;
    int height = 0;
    // Largest first; at least one.
    std::vector<DdsLevel> levels;
};

bool IsDdsCompressed(DdsFormat format);
// Bytes of a level of that size; 0 for a size below 1 or one too large.
int GetDdsLevelSize(DdsFormat format, int width, int height);

// Reads the header and finds the levels. False for anything but a 2-D image
// of a known format whose header, level count and level sizes all fit the
// `bytes` given; nothing is read past them. Sizes above 16384 are refused.
bool ReadDds(const void* data, int bytes, DdsImage& image);

// The leading levels actually dropped for a wanted reduction: never the last
// level, never a negative count.
int GetDdsReduction(const DdsImage& image, int reduction);
// Bytes of the levels left after that reduction.
int GetDdsReducedSize(const DdsImage& image, int reduction);

// The texels of a level as R, G, B, A bytes, rows from the top; false for a
// level the image does not have.
bool DecodeDdsLevel(const DdsImage& image, int level, std::vector<uint8_t>& rgba);

} // namespace GAME
