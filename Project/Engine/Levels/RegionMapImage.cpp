/*
 * Sizes a region's map picture and turns read-back pixels into a TGA image held in memory. SetArea
 * has to come first, since Encode takes the width and height from it; TakeImage then moves the
 * bytes out to the caller.
 */
#include "Engine/Levels/RegionMapImage.h"

#include <cmath>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

// NaN, infinities and anything not above zero give 0, which makes an empty picture.
int Truncated(float value)
{
    if (!std::isfinite(value) || value <= 0.0f)
        return 0;
    // Pictures beyond 16-bit sizes cannot be written as TGA.
    return value >= 65535.0f ? 65535 : static_cast<int>(value);
}

} // namespace

void RegionMapImage::Clear()
{
    width = height = imageSize = sizeX = sizeZ = 0;
    region = nullptr;
    minimum = maximum = Vec3();
    image.clear();
}

// The size is truncated before scaling: a span of 10.6 at scale 2 gives 10 and then 20 pixels, not
// 21.
void RegionMapImage::SetArea(Region* newRegion, const Vec3& min, const Vec3& max, float scale)
{
    minimum = min;
    maximum = max;
    sizeX = Truncated(max.x - min.x);
    sizeZ = Truncated(max.z - min.z);
    width = Truncated(static_cast<float>(sizeX) * scale);
    height = Truncated(static_cast<float>(sizeZ) * scale);
    region = newRegion;
}

// Surplus pixels are ignored. On failure the previous image stays in place.
bool RegionMapImage::Encode(const std::vector<uint8_t>& rgba)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (rgba.size() < pixels * 4)
        return false;
    BinaryWriter writer(1024u);
    writer.WriteUInt8(0); // image id length
    writer.WriteUInt8(0); // no colour map
    writer.WriteUInt8(2); // uncompressed true colour
    writer.WriteUInt16(0);
    writer.WriteUInt16(0);
    writer.WriteUInt8(0);
    writer.WriteUInt16(0); // origin
    writer.WriteUInt16(0);
    writer.WriteUInt16(static_cast<uint16_t>(width));
    writer.WriteUInt16(static_cast<uint16_t>(height));
    writer.WriteUInt8(24);
    writer.WriteUInt8(0); // rows bottom to top
    // The source has its top row first, so it is walked backwards.
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < width; ++x)
        {
            // TGA stores blue first; alpha is dropped.
            const uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
            const uint8_t bgr[3] = {p[2], p[1], p[0]};
            writer.WriteBytes(bgr, 3);
        }
    if (!writer.IsValid())
        return false;
    image = writer.GetBytes();
    imageSize = static_cast<int>(image.size());
    return true;
}

// The dimensions stay set after the image is gone.
void RegionMapImage::TakeImage(int& outWidth, int& outHeight, int& outSize, std::vector<uint8_t>& outImage)
{
    outWidth = width;
    outHeight = height;
    outSize = imageSize;
    outImage = std::move(image);
    image.clear();
}

} // namespace GAME
