#pragma once

#include <type_traits>

#include "Engine/Math/Vec3.h"

namespace GAME {

struct Mat3;
struct Quaternion;

// A placement: rotation and translation. The three axes are the rows of the
// rotation (element (row, column) is float row * 3 + column), followed by the
// origin. A local point p maps to p.x * xAxis + p.y * yAxis + p.z * zAxis + origin,
// so composing parent * child carries the child into the parent's frame.
// Objects face along their Z axis. A default-constructed Coords is the identity.
struct Coords
{
    Vec3 xAxis{1.0f, 0.0f, 0.0f};
    Vec3 yAxis{0.0f, 1.0f, 0.0f};
    Vec3 zAxis{0.0f, 0.0f, 1.0f};
    Vec3 origin{0.0f, 0.0f, 0.0f};

    constexpr Coords() = default;
    constexpr Coords(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& o)
        : xAxis(x), yAxis(y), zAxis(z), origin(o)
    {
    }

    // The shared identity placement.
    static const Coords& Identity();

    static Coords FromOrigin(const Vec3& origin);
    // Right-hand rotation by `radians` about `unitAxis` (used as given), origin 0.
    static Coords FromAxisAngle(const Vec3& unitAxis, float radians);
    // Frame at `eye` facing `target`: Z forward, X = up x forward, Y = forward x X.
    static Coords LookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
    // Frame at `origin` facing `direction`, with X = up x Z and Y = Z x X.
    static Coords FromDirection(const Vec3& origin, const Vec3& direction, const Vec3& up);
    static Coords FromQuaternion(const Quaternion& rotation, const Vec3& origin = Vec3());
    // Each axis is the matching column of the (column-vector) matrix.
    static Coords FromMatrix3(const Vec3& origin, const Mat3& rotation);

    // `child` carried into this frame: its axes by TransformVector, its origin by
    // TransformPoint. The parent stands on the left.
    Coords operator*(const Coords& child) const;

    Vec3 TransformVector(const Vec3& v) const
    {
        return xAxis * v.x + yAxis * v.y + zAxis * v.z;
    }
    Vec3 TransformPoint(const Vec3& p) const { return TransformVector(p) + origin; }

    // Inverse of an orthonormal placement (rotation transposed).
    Coords GetInverse() const;
    // Mirrored axes: the rotation's determinant is negative.
    bool IsLeftHanded() const;
    // Gram-Schmidt in the order X, Y, Z; the origin is untouched.
    void Orthonormalize();

    // Address of rotation element (row, column), both 0..2.
    float* GetElement(int row, int column);
    const float* GetElement(int row, int column) const;
};

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Coords) == 48 && std::is_trivially_copyable_v<Coords>);

} // namespace GAME
