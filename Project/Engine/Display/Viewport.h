#pragma once

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

// An integer rectangle of a render target, in pixels.
struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Viewport() = default;
    Viewport(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    float GetAspectRatio() const { return static_cast<float>(width) / static_cast<float>(height); }
    Rect GetRect() const
    {
        return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height));
    }

    // A pixel of the target to -1 .. 1 across the viewport on both axes; the
    // vertical axis keeps its direction (down is +1).
    Vec2 ConvertFromDeviceCoords(const Vec2& p) const;
};

} // namespace GAME
