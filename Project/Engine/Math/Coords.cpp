/*
 * Builds placements from an origin, an axis and angle, a view direction, a quaternion or a matrix,
 * and composes, inverts and repairs them. Apart from Orthonormalize and the two direction
 * builders, nothing here normalises, so unit input is what keeps the axes orthonormal, and
 * GetInverse depends on that.
 */
#include "Engine/Math/Coords.h"

#include "Engine/Math/Mat3.h"
#include "Engine/Math/Quaternion.h"

#include <utility>

namespace GAME {

const Coords& Coords::Identity()
{
    static const Coords identity;
    return identity;
}

Coords Coords::FromOrigin(const Vec3& origin)
{
    Coords result;
    result.origin = origin;
    return result;
}

Coords Coords::FromAxisAngle(const Vec3& axis, float radians)
{
    const float c = Cos(radians);
    const float s = Sin(radians);
    const float t = 1.0f - c;
    const float ax = axis.x, ay = axis.y, az = axis.z;
    // The rows are the images of the unit axes. For a quarter turn about (0, 0, 1), c = 0, s = 1
    // and t = 1 give xAxis (0, 1, 0) and yAxis (-1, 0, 0).
    return Coords(Vec3(c + t * ax * ax, t * ax * ay + s * az, t * ax * az - s * ay),
                  Vec3(t * ax * ay - s * az, c + t * ay * ay, t * ay * az + s * ax),
                  Vec3(t * ax * az + s * ay, t * ay * az - s * ax, c + t * az * az), Vec3());
}

Coords Coords::LookAt(const Vec3& eye, const Vec3& target, const Vec3& up)
{
    const Vec3 forward = target - eye;
    // up must not be parallel to the line of sight, or this cross product is zero and X and Y have
    // no direction.
    const Vec3 side = up.Cross(forward);
    return Coords(side.Unit(), forward.Cross(side).Unit(), forward.Unit(), eye);
}

Coords Coords::FromDirection(const Vec3& origin, const Vec3& direction, const Vec3& up)
{
    const Vec3 z = direction.Unit();
    const Vec3 x = up.Cross(z).Unit();
    const Vec3 y = z.Cross(x).Unit();
    return Coords(x, y, z, origin);
}

Coords Coords::FromQuaternion(const Quaternion& q, const Vec3& origin)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return Coords(Vec3(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * z * w,
                       2.0f * x * z - 2.0f * y * w),
                  Vec3(2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z,
                       2.0f * y * z + 2.0f * x * w),
                  Vec3(2.0f * x * z + 2.0f * y * w, 2.0f * y * z - 2.0f * x * w,
                       1.0f - 2.0f * x * x - 2.0f * y * y),
                  origin);
}

Coords Coords::FromMatrix3(const Vec3& origin, const Mat3& r)
{
    return Coords(Vec3(r.m[0], r.m[3], r.m[6]), Vec3(r.m[1], r.m[4], r.m[7]),
                  Vec3(r.m[2], r.m[5], r.m[8]), origin);
}

Coords Coords::operator*(const Coords& child) const
{
    return Coords(TransformVector(child.xAxis), TransformVector(child.yAxis),
                  TransformVector(child.zAxis), TransformPoint(child.origin));
}

Coords Coords::GetInverse() const
{
    Coords inverse(Vec3(xAxis.x, yAxis.x, zAxis.x), Vec3(xAxis.y, yAxis.y, zAxis.y),
                   Vec3(xAxis.z, yAxis.z, zAxis.z), Vec3());
    // The transposed axes have to be in place first: the old origin is turned by them and negated,
    // so that it maps to zero.
    inverse.origin = -inverse.TransformVector(origin);
    return inverse;
}

bool Coords::IsLeftHanded() const
{
    const float determinant = xAxis.x * (yAxis.y * zAxis.z - yAxis.z * zAxis.y) -
                              xAxis.y * (yAxis.x * zAxis.z - yAxis.z * zAxis.x) +
                              xAxis.z * (yAxis.x * zAxis.y - yAxis.y * zAxis.x);
    return determinant < 0.0f;
}

void Coords::Orthonormalize()
{
    xAxis = xAxis.Unit();
    // Each axis loses its parts along those already finished, so X keeps its direction and the
    // later axes give way.
    yAxis = (yAxis - yAxis.ProjectOnto(xAxis)).Unit();
    zAxis = (zAxis - zAxis.ProjectOnto(xAxis) - zAxis.ProjectOnto(yAxis)).Unit();
}

float* Coords::GetElement(int row, int column)
{
    return const_cast<float*>(std::as_const(*this).GetElement(row, column));
}

const float* Coords::GetElement(int row, int column) const
{
    // An index other than 0 or 1 selects the third axis or component; there is no range check.
    const Vec3& axis = row == 0 ? xAxis : (row == 1 ? yAxis : zAxis);
    return column == 0 ? &axis.x : (column == 1 ? &axis.y : &axis.z);
}

} // namespace GAME
