#pragma once

#include <type_traits>

#include "Engine/Math/Vec3.h"

namespace GAME {

struct Coords;

// Four floats (x, y, z, w): a homogeneous point or a plane (normal, distance).
struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// 4x4 matrix, row-major (element (row, column) at row * 4 + column), column-vector
// convention: the translation sits in column 3 and row 3 gives the homogeneous w.
// A default-constructed Mat4 is the identity.
struct Mat4
{
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Mat4() = default;
    // Sixteen elements, row by row.
    constexpr Mat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                   float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                   float m32, float m33)
        : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}
    {
    }
    // The placement's axes become columns 0 to 2, its origin column 3, last row 0, 0, 0, 1.
    explicit Mat4(const Coords& coords);

    float* GetElement(int row, int column) { return &m[row * 4 + column]; }
    const float* GetElement(int row, int column) const { return &m[row * 4 + column]; }

    Mat4 operator*(const Mat4& right) const;
    bool operator==(const Mat4& o) const;

    void SetIdentity();
    Mat4 GetTranspose() const;
    // Adjugate divided by the determinant; a singular matrix gives non-finite elements.
    Mat4 GetInverse() const;

    // Matrix times (x, y, z, 1), divided by the resulting w (no test of w).
    Vec3 TransformPoint(const Vec3& point) const;
    // Matrix times the four-vector, no divide.
    Vec4 TransformVec4(const Vec4& v) const;
};

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Vec4) == 16 && std::is_trivially_copyable_v<Vec4>);
static_assert(sizeof(Mat4) == 64 && std::is_trivially_copyable_v<Mat4>);

} // namespace GAME
