/*
 * Multiplies, compares and inverts 3x3 matrices, and builds projective maps between quadrilaterals
 * and rectangles. Determinant and inverse both rest on the signed cofactors. QuadToRectangle
 * chains the rest: it composes a rectangle-to-square map with SquareToQuad, then inverts the
 * product. Projective results need a divide by the third component after they are applied to (x,
 * y, 1).
 */
#include "Engine/Math/Mat3.h"

#include "Engine/Math/Coords.h"
#include "Engine/Math/Quaternion.h"

namespace GAME {

namespace {

// Signed cofactor of element (row, column): the 2x2 minor without that row and
// column, times (-1)^(row + column).
float Cofactor(const float* m, int row, int column)
{
    // The two remaining indices in ascending order, as the sign rule requires: row 1 leaves 0 and
    // 2.
    const int r0 = row == 0 ? 1 : 0, r1 = row == 2 ? 1 : 2;
    const int c0 = column == 0 ? 1 : 0, c1 = column == 2 ? 1 : 2;
    const float minor = m[r0 * 3 + c0] * m[r1 * 3 + c1] - m[r0 * 3 + c1] * m[r1 * 3 + c0];
    return ((row + column) & 1) ? -minor : minor;
}

} // namespace

Mat3 Mat3::FromQuaternion(const Quaternion& rotation)
{
    // Same arithmetic as the Coords form, transposed: the Coords rows become columns.
    const Coords c = Coords::FromQuaternion(rotation);
    return Mat3(c.xAxis.x, c.yAxis.x, c.zAxis.x, c.xAxis.y, c.yAxis.y, c.zAxis.y, c.xAxis.z,
                c.yAxis.z, c.zAxis.z);
}

// With column vectors the right-hand matrix acts first, so the order of the operands matters.
Mat3 Mat3::operator*(const Mat3& right) const
{
    Mat3 result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.m[row * 3 + column] = m[row * 3 + 0] * right.m[0 * 3 + column] +
                                         m[row * 3 + 1] * right.m[1 * 3 + column] +
                                         m[row * 3 + 2] * right.m[2 * 3 + column];
    return result;
}

bool Mat3::operator==(const Mat3& o) const
{
    // Exact comparison without tolerance: results that differ by rounding are unequal, and a NaN
    // element makes a matrix unequal even to itself.
    for (int i = 0; i < 9; ++i)
        if (m[i] != o.m[i])
            return false;
    return true;
}

float Mat3::GetDeterminant() const
{
    // The cofactors already carry the alternating signs, so the terms are simply added.
    return m[0] * Cofactor(m, 0, 0) + m[1] * Cofactor(m, 0, 1) + m[2] * Cofactor(m, 0, 2);
}

void Mat3::SetIdentity()
{
    *this = Mat3();
}

Mat3 Mat3::GetInverse() const
{
    const float determinant = GetDeterminant();
    Mat3 inverse;
    if (Abs(determinant) < 0.0001f)
        return inverse;
    // Adjugate: element (row, column) is the cofactor of (column, row).
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            inverse.m[row * 3 + column] = Cofactor(m, column, row) / determinant;
    return inverse;
}

Mat3 Mat3::SquareToQuad(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    // Zero on both axes when p0 + p2 equals p1 + p3, that is, when the diagonals share their
    // midpoint.
    const float sx = p0.x - p1.x + p2.x - p3.x;
    const float sy = p0.y - p1.y + p2.y - p3.y;
    if (Abs(sx) < 0.0001f && Abs(sy) < 0.0001f) {
        // A parallelogram: the map is affine.
        return Mat3(p1.x - p0.x, p2.x - p1.x, p0.x, p1.y - p0.y, p2.y - p1.y, p0.y, 0.0f, 0.0f, 1.0f);
    }
    const float dx1 = p1.x - p2.x, dx2 = p3.x - p2.x;
    const float dy1 = p1.y - p2.y, dy2 = p3.y - p2.y;
    // Cross product of the edges from p2 to p1 and to p3; those three corners must not lie on one
    // line, or the divisions below have a zero divisor.
    const float det = dx1 * dy2 - dx2 * dy1;
    const float g = (sx * dy2 - dx2 * sy) / det;
    const float h = (dx1 * sy - sx * dy1) / det;
    // A corner (u, v) gets the divisor g u + h v + 1. For (0,0), (2,0), (1,1), (0,1): sx is -1, sy
    // 0, det -1, g 0 and h 1. Corner (1,1) then maps to (2,2,2), which divides down to (1,1).
    return Mat3(p1.x - p0.x + g * p1.x, p3.x - p0.x + h * p3.x, p0.x, p1.y - p0.y + g * p1.y,
                p3.y - p0.y + h * p3.y, p0.y, g, h, 1.0f);
}

Mat3 Mat3::QuadToRectangle(float left, float bottom, float right, float top, const Vec2& p0,
                           const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    // rectangle -> unit square -> quadrilateral, then inverted.
    const float width = right - left;
    const float height = top - bottom;
    // Takes x to (x - left) / width: with left 10 and right 30, x = 20 gives 0.5. Width and height
    // must not be zero.
    const Mat3 rectangleToSquare(1.0f / width, 0.0f, -left / width, 0.0f, 1.0f / height,
                                 -bottom / height, 0.0f, 0.0f, 1.0f);
    return (SquareToQuad(p0, p1, p2, p3) * rectangleToSquare).GetInverse();
}

} // namespace GAME
