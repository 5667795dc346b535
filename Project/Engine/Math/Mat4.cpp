/*
 * Composes, transposes and inverts 4x4 matrices and applies them to points and four-vectors.
 * Inversion goes through the signed cofactors, each built from a 3x3 minor of the unchanged
 * source. The operations that return a matrix fill a separate result, so the operands stay
 * readable throughout.
 */
#include "Engine/Math/Mat4.h"

#include "Engine/Math/Coords.h"

namespace GAME {

namespace {

// Determinant of the 3x3 minor of `m` without `row` and `column`, expanded along
// its first row.
float MinorDeterminant(const float* m, int row, int column)
{
    // Lists the three rows and columns that remain, in ascending order: leaving out row 1 gives 0,
    // 2, 3. The lambda then addresses the minor as if it were a plain 3x3 matrix.
    int rows[3], columns[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row)
            rows[r++] = i;
        if (i != column)
            columns[c++] = i;
    }
    auto e = [&](int r, int c) { return m[rows[r] * 4 + columns[c]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

float Cofactor(const float* m, int row, int column)
{
    const float minor = MinorDeterminant(m, row, column);
    return ((row + column) & 1) ? -minor : minor;
}

} // namespace

Mat4::Mat4(const Coords& c)
    : m{c.xAxis.x, c.yAxis.x, c.zAxis.x, c.origin.x, c.xAxis.y, c.yAxis.y, c.zAxis.y, c.origin.y,
        c.xAxis.z, c.yAxis.z, c.zAxis.z, c.origin.z, 0.0f,     0.0f,     0.0f,     1.0f}
{
}

// For column vectors, (A * B) applied to v equals A applied to B v, so a chain of transforms reads
// from right to left.
Mat4 Mat4::operator*(const Mat4& right) const
{
    Mat4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[row * 4 + column] =
                m[row * 4 + 0] * right.m[0 * 4 + column] + m[row * 4 + 1] * right.m[1 * 4 + column] +
                m[row * 4 + 2] * right.m[2 * 4 + column] + m[row * 4 + 3] * right.m[3 * 4 + column];
    return result;
}

bool Mat4::operator==(const Mat4& o) const
{
    // Elements must match exactly; there is no tolerance for rounding.
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i])
            return false;
    return true;
}

void Mat4::SetIdentity()
{
    *this = Mat4();
}

Mat4 Mat4::GetTranspose() const
{
    Mat4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[column * 4 + row] = m[row * 4 + column];
    return result;
}

Mat4 Mat4::GetInverse() const
{
    float determinant = 0.0f;
    // Expands along row 0, where m[column] is element (0, column); the sign is already in the
    // cofactor.
    for (int column = 0; column < 4; ++column)
        determinant += m[column] * Cofactor(m, 0, column);

    Mat4 inverse;
    // Swapping row and column in the Cofactor call does the transposing that an adjugate needs.
    // Without it the result would be the transpose of the inverse.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            inverse.m[row * 4 + column] = Cofactor(m, column, row) / determinant;
    return inverse;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const
{
    // Stays 1 for a matrix built from a Coords, whose last row is 0, 0, 0, 1. With a last row of
    // 0, 0, 1, 0 a point at z = 4 gets w = 4, and its coordinates are scaled by 0.25.
    const float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
    const float s = 1.0f / w;
    return Vec3((m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) * s,
                (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) * s,
                (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) * s);
}

// The input w weights column 3: with w = 1 the translation applies in full, with w = 0 it drops
// out, as suits a direction.
Vec4 Mat4::TransformVec4(const Vec4& v) const
{
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m[row * 4 + 0] * v.x + m[row * 4 + 1] * v.y + m[row * 4 + 2] * v.z +
                   m[row * 4 + 3] * v.w;
    return Vec4(out[0], out[1], out[2], out[3]);
}

} // namespace GAME
