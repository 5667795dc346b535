#include "Engine/Display/Letterbox.h"

#include <algorithm>
#include <cstdint>

namespace GAME {

namespace {

// a × b ÷ c to the nearest whole number, without overflow for any two sides.
int ScaledSide(int a, int b, int c)
{
    const int64_t product = static_cast<int64_t>(a) * b;
    return static_cast<int>((2 * product + c) / (2 * static_cast<int64_t>(c)));
}

} // namespace

Letterbox::Letterbox(int pictureWidth_, int pictureHeight_, int areaWidth, int areaHeight)
    : pictureWidth(pictureWidth_), pictureHeight(pictureHeight_), drawn(0, 0, areaWidth, areaHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        pictureWidth = areaWidth;
        pictureHeight = areaHeight;
        return;
    }
    // The side that runs out first is filled; the other keeps the picture's
    // aspect. Compared in integers, so a picture of the area's own shape
    // fills it exactly.
    int width = areaWidth;
    int height = areaHeight;
    if (static_cast<int64_t>(areaWidth) * pictureHeight <= static_cast<int64_t>(areaHeight) * pictureWidth)
        height = std::clamp(ScaledSide(areaWidth, pictureHeight, pictureWidth), 1, areaHeight);
    else
        width = std::clamp(ScaledSide(areaHeight, pictureWidth, pictureHeight), 1, areaWidth);
    drawn = Viewport((areaWidth - width) / 2, (areaHeight - height) / 2, width, height);
}

bool Letterbox::IsIdentity() const
{
    return drawn.x == 0 && drawn.y == 0 && drawn.width == pictureWidth && drawn.height == pictureHeight;
}

Vec2 Letterbox::ToPicture(const Vec2& areaPoint) const
{
    if (IsIdentity())
        return areaPoint;
    return Vec2((areaPoint.x - static_cast<float>(drawn.x)) * static_cast<float>(pictureWidth) /
                    static_cast<float>(drawn.width),
                (areaPoint.y - static_cast<float>(drawn.y)) * static_cast<float>(pictureHeight) /
                    static_cast<float>(drawn.height));
}

} // namespace GAME
