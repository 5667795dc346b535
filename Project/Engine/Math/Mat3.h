#pragma once

#include <type_traits>

#include "Engine/Math/Vec2.h"

namespace GAME {

struct Quaternion;

// 3x3 matrix, row-major, column-vector convention: the images of the unit axes
// are its columns, so a rotation here is the transpose of a Coords rotation.
// A default-constructed Mat3 is the identity.
struct Mat3
{
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Mat3() = default;
    constexpr Mat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                   float m21, float m22)
        : m{m00, m01, m02, m10, m11, m12, m20, m21, m22}
    {
    }

    static Mat3 FromQuaternion(const Quaternion& rotation);

    float* GetElement(int row, int column) { return &m[row * 3 + column]; }
    const float* GetElement(int row, int column) const { return &m[row * 3 + column]; }

    Mat3 operator*(const Mat3& right) const;
    bool operator==(const Mat3& o) const;

    // Expanded along the first row.
    float GetDeterminant() const;
    void SetIdentity();
    // The identity when |determinant| < 0.0001.
    Mat3 GetInverse() const;

    // Projective map of the unit square's corners (0,0), (1,0), (1,1), (0,1) onto
    // the four corners given, in that order.
    static Mat3 SquareToQuad(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3);
    // Projective map of the quadrilateral p0..p3 onto the rectangle from
    // (left, bottom) to (right, top); p0..p3 correspond to the rectangle's corners
    // (left, bottom), (right, bottom), (right, top), (left, top).
    static Mat3 QuadToRectangle(float left, float bottom, float right, float top, const Vec2& p0,
                                const Vec2& p1, const Vec2& p2, const Vec2& p3);
};

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Mat3) == 36 && std::is_trivially_copyable_v<Mat3>);

} // namespace GAME
