#pragma once

#include <type_traits>

#include "Engine/Math/MathUtil.h"

namespace GAME {

// 2-D float vector (screen points, planar curves).
struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float f) const { return Vec2(x * f, y * f); }
    // Division multiplies by the reciprocal, as Vec3 does.
    Vec2 operator/(float f) const { return *this * (1.0f / f); }

    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float f) { x *= f; y *= f; return *this; }

    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float LengthSquared() const { return x * x + y * y; }
    float Length() const
    {
        const float squared = LengthSquared();
        return squared == 0.0f ? 0.0f : Sqrt(squared);
    }
    // No guard: the zero vector gives components that are not finite.
    Vec2 Unit() const { return *this * (1.0f / Length()); }
};

inline Vec2 operator*(float f, const Vec2& v) { return v * f; }

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Vec2) == 8 && std::is_trivially_copyable_v<Vec2>);

} // namespace GAME
