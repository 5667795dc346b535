/*
 * Checks the placement, rotation and matrix types against hand-worked values, and above all that
 * they share one convention. Coords holds three axes and an origin and maps a point to x·xAxis +
 * y·yAxis + z·zAxis + origin; Mat3 and Mat4 store their elements row by row and carry the same
 * axes as columns. In a product the right operand acts first. Quaternions list w last and are
 * checked both directly and through the Coords or Mat3 they turn into.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Mat3.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Quaternion.h"
#include "Support/GeometryChecks.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;

void ExpectCoordsNear(const Coords& expected, const Coords& actual, float tolerance = 1e-6f)
{
    ExpectVec3Near(expected.xAxis, actual.xAxis, "x axis", tolerance);
    ExpectVec3Near(expected.yAxis, actual.yAxis, "y axis", tolerance);
    ExpectVec3Near(expected.zAxis, actual.zAxis, "z axis", tolerance);
    ExpectVec3Near(expected.origin, actual.origin, "origin", tolerance);
}

// Exact comparison, for frames whose values come out without rounding.
void ExpectCoordsEq(const Coords& expected, const Coords& actual)
{
    EXPECT_EQ(expected.xAxis, actual.xAxis);
    EXPECT_EQ(expected.yAxis, actual.yAxis);
    EXPECT_EQ(expected.zAxis, actual.zAxis);
    EXPECT_EQ(expected.origin, actual.origin);
}

// A quarter turn about +Z (X -> Y, Y -> -X) placed at (10, 0, 0).
const Coords kQuarterTurnAtTen(Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(10, 0, 0));

TEST(CoordsTest, MapsRowsThenOrigin)
{
    // A quarter turn about +Y, at (10, 20, 30).
    const Coords c(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(10, 20, 30));
    // 1·(0, 0, −1) + 2·(0, 1, 0) + 3·(1, 0, 0) = (3, 2, −1), and adding the origin gives (13, 22,
    // 29). A vector skips that last step.
    EXPECT_EQ(Vec3(13, 22, 29), c.TransformPoint(Vec3(1, 2, 3)));
    EXPECT_EQ(Vec3(3, 2, -1), c.TransformVector(Vec3(1, 2, 3)));

    ExpectCoordsEq(Coords(), Coords::Identity());
    EXPECT_EQ(&Coords::Identity(), &Coords::Identity());
    ExpectCoordsEq(Coords(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(4, 5, 6)),
                   Coords::FromOrigin(Vec3(4, 5, 6)));
}

TEST(CoordsTest, ElementsAreRowsOfAxes)
{
    // The row picks the axis and the column its component. GetElement returns a pointer into the
    // object, so the write below changes yAxis.z itself.
    Coords c(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(float(row * 3 + column + 1), *c.GetElement(row, column));
    *c.GetElement(1, 2) = -6;
    EXPECT_EQ(Vec3(4, 5, -6), c.yAxis);
}

TEST(CoordsTest, ParentComposesOnTheLeft)
{
    const Coords child = Coords::FromOrigin(Vec3(1, 0, 0));
    // The parent turns the child's origin (1, 0, 0) to (0, 1, 0) and shifts it to (10, 1, 0). In
    // the opposite order (10, 0, 0) is just moved by 1 along x, giving (11, 0, 0).
    const Coords parentChild = kQuarterTurnAtTen * child;
    ExpectCoordsEq(Coords(Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(10, 1, 0)), parentChild);
    EXPECT_EQ(Vec3(11, 0, 0), (child * kQuarterTurnAtTen).origin);

    const Coords skewed(Vec3(2, 0, 1), Vec3(0, 3, 0), Vec3(-1, 0, 2), Vec3(1, 2, 3));
    const Vec3 p(1, -2, 4);
    EXPECT_EQ(kQuarterTurnAtTen.TransformPoint(skewed.TransformPoint(p)),
              (kQuarterTurnAtTen * skewed).TransformPoint(p));
}

TEST(CoordsTest, InverseUndoesAnOrthonormalPlacement)
{
    // For orthonormal axes the transpose undoes the turn. The old origin dotted with the old axes
    // gives (0, −10, 0), and its negative is the new origin (0, 10, 0).
    const Coords inverse = kQuarterTurnAtTen.GetInverse();
    ExpectCoordsEq(Coords(Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 10, 0)), inverse);
    EXPECT_EQ(Vec3(1, 2, 3), inverse.TransformPoint(kQuarterTurnAtTen.TransformPoint(Vec3(1, 2, 3))));
    ExpectCoordsEq(Coords(), inverse * kQuarterTurnAtTen);
}

TEST(CoordsTest, HandednessFollowsTheDeterminant)
{
    // Flipping one axis or swapping two gives determinant −1, which is left-handed. Flipping two
    // is a half turn with determinant +1 and stays right-handed.
    const struct { Coords c; bool left; } cases[] = {
        {Coords(), false},
        {Coords(Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3()), true},
        {Coords(Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3()), true},
        {Coords(Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1), Vec3()), false},
        {kQuarterTurnAtTen, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.left, c.c.IsLeftHanded());
}

TEST(CoordsTest, AxisAngleTurnsByTheRightHandRule)
{
    // Positive turns run X to Y, Y to Z and Z to X. The last row reverses the axis, so X goes to
    // +Z instead of −Z.
    const struct { Vec3 axis; Vec3 from, to; } cases[] = {
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
    };
    for (const auto& c : cases) {
        const Coords r = Coords::FromAxisAngle(c.axis, kPi / 2.0f);
        ExpectVec3Near(c.to, r.TransformVector(c.from), "turned vector", 1e-6f);
        EXPECT_EQ(Vec3(), r.origin);
        EXPECT_FALSE(r.IsLeftHanded());
    }
    // A third of a turn about the diagonal cycles the axes.
    const Coords third = Coords::FromAxisAngle(Vec3(1, 1, 1).Unit(), 2.0f * kPi / 3.0f);
    ExpectCoordsNear(Coords(Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3()), third);
}

TEST(CoordsTest, LookAtAndFromDirectionFaceAlongZ)
{
    const Vec3 eye(1, 2, 3);
    // Z points from the eye to the target, X is up × Z and Y completes the frame. For the second
    // target Z is (−1, 0, 0), and (0, 1, 0) × (−1, 0, 0) gives X = (0, 0, 1).
    const struct { Vec3 target, up; Coords expected; } lookAts[] = {
        {Vec3(1, 2, 13), Vec3(0, 1, 0), Coords(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), eye)},
        {Vec3(-4, 2, 3), Vec3(0, 1, 0), Coords(Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(-1, 0, 0), eye)},
        // A tilted up vector still yields an orthonormal frame.
        {Vec3(1, 2, 5), Vec3(0, 1, 1), Coords(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), eye)},
    };
    for (const auto& c : lookAts) {
        const Coords look = Coords::LookAt(eye, c.target, c.up);
        ExpectCoordsEq(c.expected, look);
        EXPECT_EQ(look.zAxis, look.xAxis.Cross(look.yAxis));
    }

    const Coords facingBack = Coords::FromDirection(Vec3(5, 5, 5), Vec3(0, 0, -3), Vec3(0, 1, 0));
    ExpectCoordsEq(Coords(Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1), Vec3(5, 5, 5)), facingBack);

    // Forward and up are not perpendicular here, so Y has to be tilted away from up to stay square
    // to Z.
    const Coords oblique = Coords::FromDirection(Vec3(), Vec3(1, 2, 3), Vec3(0, 1, 0));
    ExpectVec3Near(Vec3(1, 2, 3).Unit(), oblique.zAxis, "forward", 1e-6f);
    EXPECT_NEAR(0.0f, Dot(oblique.xAxis, oblique.yAxis), 1e-6f);
    EXPECT_NEAR(0.0f, oblique.xAxis.y, 1e-6f);  // X stays horizontal
    EXPECT_GT(oblique.yAxis.y, 0.0f);
}

TEST(CoordsTest, OrthonormalizeKeepsXDirectionAndOrigin)
{
    Coords c(Vec3(2, 0, 0), Vec3(1, 3, 0), Vec3(1, 1, 5), Vec3(7, 8, 9));
    c.Orthonormalize();
    ExpectCoordsEq(Coords(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(7, 8, 9)), c);

    const float h = std::sqrt(0.5f);
    // The part of (0, 1, 0) along X is (0.5, 0.5, 0). Taking it away leaves (−0.5, 0.5, 0), which
    // scales to (−h, h, 0).
    Coords tilted(Vec3(1, 1, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3());
    tilted.Orthonormalize();
    ExpectCoordsNear(Coords(Vec3(h, h, 0), Vec3(-h, h, 0), Vec3(0, 0, 1), Vec3()), tilted);
}

TEST(QuaternionTest, CoordsFromQuaternionRows)
{
    const Vec3 o(1, 2, 3);
    // A unit quaternion holds axis · sin(half angle) in x, y, z and cos(half angle) in w. So (1,
    // 0, 0, 0) is a half turn about X, which negates Y and Z.
    const struct { Quaternion q; Coords expected; } cases[] = {
        {Quaternion(0, 0, 0, 1), Coords::FromOrigin(o)},
        {Quaternion(1, 0, 0, 0), Coords(Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1), o)},
        {Quaternion(0, 0, 1, 0), Coords(Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), o)},
        // A third of a turn about the diagonal: X -> Y -> Z -> X.
        {Quaternion(0.5f, 0.5f, 0.5f, 0.5f), Coords(Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0), o)},
    };
    for (const auto& c : cases)
        ExpectCoordsEq(c.expected, Coords::FromQuaternion(c.q, o));
    // A quarter turn about Z agrees with the axis-angle form.
    const float h = std::sqrt(0.5f);
    ExpectCoordsNear(Coords::FromAxisAngle(Vec3(0, 0, 1), kPi / 2.0f),
                     Coords::FromQuaternion(Quaternion(0, 0, h, h)));
}

TEST(QuaternionTest, FromCoordsInvertsEveryBranch)
{
    const float h = std::sqrt(0.5f);
    // The matrix diagonal sums to 4w² − 1, which is −1 for the rows with w = 0; there the largest
    // diagonal element decides. For (0.6, 0.8, 0, 0) the diagonal is (−0.28, 0.28, −1), so y
    // leads. In the tied rows two elements lead together, and either choice must give the same
    // values back.
    const struct { Quaternion q; const char* branch; } cases[] = {
        {Quaternion(0.5f, 0.5f, 0.5f, 0.5f), "trace"},
        {Quaternion(0, 0, h, h), "trace"},
        {Quaternion(1, 0, 0, 0), "x"},
        {Quaternion(0, 1, 0, 0), "y"},
        {Quaternion(0, 0, 1, 0), "z"},
        {Quaternion(0.6f, 0.8f, 0, 0), "y"},
        {Quaternion(0, 0.6f, 0.8f, 0), "z"},
        {Quaternion(h, h, 0, 0), "x and y tied"},
        {Quaternion(h, 0, h, 0), "x and z tied"},
        {Quaternion(0, h, h, 0), "y and z tied"},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::FromCoords(Coords::FromQuaternion(c.q));
        // q and −q describe the same rotation, yet the components are compared directly, so the
        // sign of the result is pinned too.
        EXPECT_NEAR(c.q.x, q.x, 1e-6f) << c.branch;
        EXPECT_NEAR(c.q.y, q.y, 1e-6f) << c.branch;
        EXPECT_NEAR(c.q.z, q.z, 1e-6f) << c.branch;
        EXPECT_NEAR(c.q.w, q.w, 1e-6f) << c.branch;
    }
    // A half turn about X has diagonal (1, -1, -1) and comes back exactly.
    const Coords halfTurnX(Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1), Vec3());
    EXPECT_EQ(Quaternion(1, 0, 0, 0), Quaternion::FromCoords(halfTurnX));
}

TEST(QuaternionTest, NLerpTakesTheShortWay)
{
    const float h = std::sqrt(0.5f);
    const Quaternion quarterZ(0, 0, h, h);
    // The dot product with quarterZ is −1, and a plain blend at 0.5 would add up to zero, which
    // cannot be normalized.
    const Quaternion negated(0, 0, -h, -h);

    // The same rotation with opposite signs must not blend to a degenerate value.
    ExpectCoordsNear(Coords::FromQuaternion(quarterZ),
                     Coords::FromQuaternion(Quaternion::NLerp(quarterZ, negated, 0.5f)));

    // The plain average is (0, 0, 0.5, 0.5); scaling it to unit length gives h, a quarter turn
    // about Z.
    const Quaternion halfway = Quaternion::NLerp(Quaternion(), Quaternion(0, 0, 1, 0), 0.5f);
    EXPECT_NEAR(h, halfway.z, 1e-6f);
    EXPECT_NEAR(h, halfway.w, 1e-6f);

    const Quaternion unit = Quaternion(0, 0, 3, 4).Unit();
    EXPECT_NEAR(0.6f, unit.z, 1e-6f);
    EXPECT_NEAR(0.8f, unit.w, 1e-6f);
}

TEST(Mat3Test, ColumnsAreTheCoordsAxes)
{
    // The numbers fill the matrix row by row, so the X axis is the first column (1, 4, 7), while
    // element (1, 2) ends the second row.
    const Coords c = Coords::FromMatrix3(Vec3(1, 2, 3), Mat3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    ExpectCoordsEq(Coords(Vec3(1, 4, 7), Vec3(2, 5, 8), Vec3(3, 6, 9), Vec3(1, 2, 3)), c);
    EXPECT_EQ(6.0f, *Mat3(1, 2, 3, 4, 5, 6, 7, 8, 9).GetElement(1, 2));

    EXPECT_EQ(Mat3(0, 0, 1, 1, 0, 0, 0, 1, 0), Mat3::FromQuaternion(Quaternion(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(Mat3(), Mat3::FromQuaternion(Quaternion()));
}

TEST(Mat3Test, ProductDeterminantAndInverse)
{
    const Mat3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Mat3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    EXPECT_EQ(Mat3(30, 24, 18, 84, 69, 54, 138, 114, 90), a * b);
    EXPECT_EQ(Mat3(90, 114, 138, 54, 69, 84, 18, 24, 30), b * a);

    const Mat3 m(2, 0, 1, 1, 3, 2, 1, 1, 2);
    // 2·(3·2 − 2·1) + 1·(1·1 − 3·1) = 6. The expected values are the adjugate, divided by this 6
    // in the loop.
    EXPECT_EQ(6.0f, m.GetDeterminant());
    const Mat3 inverse = m.GetInverse();
    const float expected[9] = {4, 1, -3, 0, 3, -3, -2, -2, 6};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i] / 6.0f, inverse.m[i], 1e-6f) << i;

    // Below the 0.0001 determinant threshold the answer is the identity.
    EXPECT_EQ(Mat3(), Mat3(0.05f, 0, 0, 0, 0.001f, 0, 0, 0, 1).GetInverse());
    // The determinant here is 0.1 · 0.01 = 0.001 and the matrix is inverted; the one above has
    // 0.05 · 0.001 = 0.00005 and is not.
    const Mat3 small = Mat3(0.1f, 0, 0, 0, 0.01f, 0, 0, 0, 1).GetInverse();
    EXPECT_NEAR(100.0f, small.m[4], 1e-3f);

    Mat3 reset = a;
    reset.SetIdentity();
    EXPECT_EQ(Mat3(), reset);
}

// Applies the matrix to (u, v, 1) and divides by the third row's result, which must not be zero
// for the points passed in. Reading the elements directly also pins their row-by-row layout.
Vec2 ApplyProjective(const Mat3& m, float u, float v)
{
    const float w = m.m[6] * u + m.m[7] * v + m.m[8];
    return Vec2((m.m[0] * u + m.m[1] * v + m.m[2]) / w, (m.m[3] * u + m.m[4] * v + m.m[5]) / w);
}

void ExpectVec2Near(const Vec2& expected, const Vec2& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
}

TEST(Mat3Test, SquareToQuadMapsTheUnitCorners)
{
    // The mapping is affine when p0 − p1 + p2 − p3 is zero, which makes the quad a parallelogram.
    // The first quad gives (0, 0); the second gives (−1, 0) and needs the divide by w.
    const struct { Vec2 p[4]; bool affine; } quads[] = {
        {{Vec2(1, 1), Vec2(3, 1), Vec2(4, 2), Vec2(2, 2)}, true},
        {{Vec2(0, 0), Vec2(2, 0), Vec2(1, 1), Vec2(0, 1)}, false},
        {{Vec2(-1, -2), Vec2(3, -1), Vec2(2, 4), Vec2(-2, 1)}, false},
    };
    const Vec2 square[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    for (const auto& q : quads) {
        const Mat3 m = Mat3::SquareToQuad(q.p[0], q.p[1], q.p[2], q.p[3]);
        EXPECT_EQ(q.affine, m.m[6] == 0.0f && m.m[7] == 0.0f);
        EXPECT_EQ(1.0f, m.m[8]);
        for (int i = 0; i < 4; ++i)
            ExpectVec2Near(q.p[i], ApplyProjective(m, square[i].x, square[i].y));
    }
    // The columns are the step along u (2, 0), the step along v (1, 1) and the first corner (1,
    // 1).
    EXPECT_EQ(Mat3(2, 1, 1, 0, 1, 1, 0, 0, 1),
              Mat3::SquareToQuad(Vec2(1, 1), Vec2(3, 1), Vec2(4, 2), Vec2(2, 2)));
}

TEST(Mat3Test, QuadToRectangleMapsTheCornersBack)
{
    const Vec2 quad[4] = {Vec2(0, 0), Vec2(2, 0), Vec2(1, 1), Vec2(0, 1)};
    const Vec2 rect[4] = {Vec2(10, 20), Vec2(30, 20), Vec2(30, 60), Vec2(10, 60)};
    // The numbers are the low x and y, then the high x and y; quad[0] lands on the low corner.
    const Mat3 m = Mat3::QuadToRectangle(10, 20, 30, 60, quad[0], quad[1], quad[2], quad[3]);
    for (int i = 0; i < 4; ++i)
        ExpectVec2Near(rect[i], ApplyProjective(m, quad[i].x, quad[i].y));
}

TEST(Mat4Test, CoordsBecomeColumnsAndComposeAlike)
{
    const Coords a(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(10, 11, 12));
    // A row collects one component of the three axes and then of the origin, so the first is 1, 4,
    // 7, 10.
    EXPECT_EQ(Mat4(1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1), Mat4(a));

    const Coords b(Vec3(0, 1, 2), Vec3(-1, 0, 1), Vec3(2, 2, 0), Vec3(-3, 1, 4));
    EXPECT_EQ(Mat4(a * b), Mat4(a) * Mat4(b));
    // The two orders differ for these frames, so the check above cannot pass with its factors
    // swapped.
    EXPECT_NE(Mat4(b * a), Mat4(a) * Mat4(b));

    const Vec3 p(1, -2, 0.5f);
    EXPECT_EQ(a.TransformPoint(p), Mat4(a).TransformPoint(p));
    EXPECT_EQ(Mat4(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1), Mat4(a).GetTranspose());
}

TEST(Mat4Test, TransformsWithAndWithoutDivide)
{
    const Mat4 identity;
    EXPECT_EQ(Vec3(1, 2, 3), identity.TransformPoint(Vec3(1, 2, 3)));
    EXPECT_EQ(Vec4(1, 2, 3, 4), identity.TransformVec4(Vec4(1, 2, 3, 4)));

    Mat4 halving;
    *halving.GetElement(3, 3) = 2;
    EXPECT_EQ(Vec3(0.5f, 1, 1.5f), halving.TransformPoint(Vec3(1, 2, 3)));

    // With this bottom row w equals z, so a point at z = 0 is divided by zero. TransformPoint lets
    // the non-finite result through, and callers have to test for it.
    Mat4 projective;
    projective.SetIdentity();
    *projective.GetElement(3, 2) = 1;
    *projective.GetElement(3, 3) = 0;
    EXPECT_FALSE(projective.TransformPoint(Vec3(1, 2, 0)).IsFinite());

    const Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(Vec4(30, 70, 110, 150), m.TransformVec4(Vec4(1, 2, 3, 4)));
}

TEST(Mat4Test, InverseOfPlacementAndGeneralMatrix)
{
    const Mat4 placement(kQuarterTurnAtTen);
    const Mat4 inverse = placement.GetInverse();
    const Mat4 expected(kQuarterTurnAtTen.GetInverse());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], inverse.m[i], 1e-6f) << i;

    // The bottom row is not 0, 0, 0, 1, so the inverse cannot assume a placement.
    const Mat4 m(2, 0, 1, 3, 1, 3, 2, 0, 1, 1, 2, 1, 0, 4, 0, 1);
    const Mat4 product = m * m.GetInverse();
    const Mat4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(identity.m[i], product.m[i], 1e-5f) << i;

    // The second row is twice the first, so the determinant is zero. Unlike Mat3, which falls back
    // to the identity, Mat4 gives a non-finite result.
    const Mat4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_FALSE(std::isfinite(singular.GetInverse().m[0]));
}

} // namespace
} // namespace GAME
