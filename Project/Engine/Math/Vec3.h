#pragma once

#include <type_traits>

#include "Engine/Math/MathUtil.h"

namespace GAME {

// 3-D float vector: a point or a direction. Right-handed space, Y up.
// Equality is exact; nothing rounds to a tolerance.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Component by index 0, 1, 2 (x, y, z).
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float f) const { return Vec3(x * f, y * f, z * f); }
    // Multiplies by the float reciprocal, so v / f equals v * (1 / f) bit for bit.
    Vec3 operator/(float f) const { return *this * (1.0f / f); }

    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    Vec3& operator/=(float f) { return *this *= 1.0f / f; }

    // Applies a non-uniform scale in place.
    Vec3& MultiplyComponents(const Vec3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }

    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }

    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: (1,0,0) x (0,1,0) = (0,0,1).
    Vec3 Cross(const Vec3& o) const
    {
        return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const
    {
        const float squared = LengthSquared();
        return squared == 0.0f ? 0.0f : Sqrt(squared);
    }
    // No guard: the zero vector gives components that are not finite.
    Vec3 Unit() const { return *this * (1.0f / Length()); }

    // Index of the component with the largest magnitude; ties go to the lower index.
    int GetLargestAxis() const
    {
        const float ax = Abs(x), ay = Abs(y), az = Abs(z);
        if (ax >= ay && ax >= az)
            return 0;
        return ay >= az ? 1 : 2;
    }

    bool IsFinite() const { return GAME::IsFinite(x) && GAME::IsFinite(y) && GAME::IsFinite(z); }

    // A unit vector perpendicular to this (unit) vector.
    Vec3 GetPerpendicular() const
    {
        const Vec3 helper = Abs(y) > 1.0f - 0.0001f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
        return Cross(helper).Unit();
    }

    // The part of this vector along `unitAxis`, which must be of unit length.
    Vec3 ProjectOnto(const Vec3& unitAxis) const { return unitAxis * Dot(unitAxis); }

    // Reads " ( x , y , z ) " where each blank matches any white space, numbers in
    // the "C" locale whatever the process locale. True when all three numbers were
    // read (a missing closing parenthesis is tolerated); on failure the vector is
    // unchanged.
    bool Parse(const char* text);

    // Strict lexicographic order on x, then y, then z (for ordered containers).
    static bool LessXYZ(const Vec3& a, const Vec3& b)
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    }
};

inline Vec3 operator*(float f, const Vec3& v) { return v * f; }

inline float Dot(const Vec3& a, const Vec3& b) { return a.Dot(b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) { return a.Cross(b); }
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }

inline Vec3 Abs(const Vec3& v) { return Vec3(Abs(v.x), Abs(v.y), Abs(v.z)); }
inline Vec3 Min(const Vec3& a, const Vec3& b) { return Vec3(Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)); }
inline Vec3 Max(const Vec3& a, const Vec3& b) { return Vec3(Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)); }

// (1 - t) a + t b, with 1 - t rounded to float before it scales a.
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    const float s = 1.0f - t;
    return a * s + b * t;
}

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Vec3) == 12 && std::is_trivially_copyable_v<Vec3>);

} // namespace GAME
