#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Vec3.h"

namespace GAME {

class Region;

// A region's map picture, seen from straight above, as an uncompressed TGA
// file image (24 bits, rows bottom to top). Rendering the picture waits for
// the render device, the camera and images; what is here sizes the picture
// and encodes read-back pixels.
class RegionMapImage
{
public:
    static constexpr int kHeaderSize = 18;

    RegionMapImage() = default;
    ~RegionMapImage() { Release(); }

    RegionMapImage(const RegionMapImage&) = delete;
    RegionMapImage& operator=(const RegionMapImage&) = delete;

    void Clear();
    // Stores the covered box and sizes the picture: size = trunc(max - min)
    // in X and Z, pixels = trunc(size * scale).
    void SetArea(Region* region, const Vec3& minimum, const Vec3& maximum, float scale);
    // Encodes width x height read-back pixels (red, green, blue, alpha; top
    // row first) as the image; false when the pixels do not cover the size.
    bool Encode(const std::vector<uint8_t>& rgba);
    // Hands out the image, which this object then no longer owns.
    void TakeImage(int& width, int& height, int& size, std::vector<uint8_t>& image);
    void Release() { image.clear(); }

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetSizeX() const { return sizeX; }
    int GetSizeZ() const { return sizeZ; }
    int GetImageSize() const { return imageSize; }
    const std::vector<uint8_t>& GetImage() const { return image; }
    Region* GetRegion() const { return region; }

private:
    int width = 0;
    int height = 0;
    int imageSize = 0;
    int sizeX = 0;
    int sizeZ = 0;
    Region* region = nullptr;
    Vec3 minimum;
    Vec3 maximum;
    std::vector<uint8_t> image;
};

} // namespace GAME
