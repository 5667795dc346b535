#pragma once

#include <type_traits>

#include "Engine/Math/Vec2.h"

namespace GAME {

// An axis-aligned rectangle in screen or texture units: its top-left corner
// and its size.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_)
    {
    }

    bool operator==(const Rect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    // Half-open: the left and top edges are inside, the right and bottom
    // edges are not, so rectangles laid side by side never both claim a point.
    bool Contains(const Vec2& p) const
    {
        return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
    }

    // Round buttons: inside the circle about the centre whose diameter is the
    // width. The height plays no part.
    bool ContainsInCircle(const Vec2& p) const
    {
        return (p - GetCenter()).Length() <= width * 0.5f;
    }

    Vec2 GetCenter() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
};

// Passed to render devices and stored in layouts bit for bit.
static_assert(sizeof(Rect) == 16 && std::is_trivially_copyable_v<Rect>);

} // namespace GAME
