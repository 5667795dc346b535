/*
 * Pins down the scalar helpers, the vector types and the colour type by comparing their results
 * with values worked out by hand. Exact equality is used where the result must match to the last
 * bit, and a tolerance where rounding is expected. The edge cases matter as much as the ordinary
 * ones: zero vectors, infinities, ties between axes, text that does not parse and limits given in
 * the wrong order each have a fixed outcome that callers can rely on.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Engine/Math/Color.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Support/GeometryChecks.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265f;
const float kInfinity = std::numeric_limits<float>::infinity();

TEST(MathScalarTest, PowersOfTwo)
{
    // Zero counts as a power of two and is its own next power. Above 0x80000000 the next power
    // does not fit in 32 bits, so the result is 0.
    const struct { unsigned value; unsigned next; bool isPower; } cases[] = {
        {0, 0, true},
        {1, 1, true},
        {2, 2, true},
        {3, 4, false},
        {5, 8, false},
        {8, 8, true},
        {1000, 1024, false},
        {0x80000000u, 0x80000000u, true},
        {0x80000001u, 0, false},
        {0xFFFFFFFFu, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.next, NextPowerOfTwo(c.value)) << c.value;
        EXPECT_EQ(c.isPower, IsPowerOfTwo(c.value)) << c.value;
    }
}

TEST(MathScalarTest, FinitenessAndAngles)
{
    EXPECT_TRUE(IsFinite(std::numeric_limits<float>::max()));
    EXPECT_FALSE(IsFinite(kInfinity));
    EXPECT_FALSE(IsFinite(-kInfinity));
    EXPECT_FALSE(IsFinite(std::numeric_limits<float>::quiet_NaN()));

    EXPECT_FLOAT_EQ(kPi, DegreesToRadians(180.0f));
    EXPECT_EQ(-2.0f, Min(-2.0f, 3.0f));
    EXPECT_EQ(3.0f, Max(-2.0f, 3.0f));
}

TEST(MathScalarTest, CubicBezierFollowsBernsteinWeights)
{
    // The array holds four control points as x, y pairs. At t = 0.25 the weights are 27/64, 27/64,
    // 9/64 and 1/64, so x = 0.421875 * 1 + 0.140625 * 3 + 0.015625 * 4 = 0.90625.
    const float points[8] = {0, 0, 1, 2, 3, 2, 4, 0};
    const struct { float t; Vec2 expected; } cases[] = {
        {0.0f, Vec2(0.0f, 0.0f)},
        {0.25f, Vec2(0.90625f, 1.125f)},
        {0.5f, Vec2(2.0f, 1.5f)},
        {1.0f, Vec2(4.0f, 0.0f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, EvaluateCubicBezier2D(points, c.t)) << c.t;
}

TEST(MathScalarTest, SphereAgainstConeOfFortyFiveDegrees)
{
    const Vec3 apex(0, 0, 0);
    const Vec3 axis(0, 0, 1);
    // At height 10 the cone is 10 wide to each side. A centre at x = 11 is 1 / sqrt(2) = 0.71 from
    // the side and touches with radius 1; at x = 12 it is 1.41 away and does not. The last row
    // needs a separate test against the apex: widening the cone by the radius moves its tip back
    // to z = -1.41, which would take in a sphere at -1.2 that is still 1.2 from the real apex.
    const struct { Vec3 centre; float radius; bool touches; const char* what; } cases[] = {
        {Vec3(0, 0, 10), 1.0f, true, "on the axis"},
        {Vec3(11, 0, 10), 1.0f, true, "overlapping the side"},
        {Vec3(12, 0, 10), 1.0f, false, "just clear of the side"},
        {Vec3(10, 0, 1), 1.0f, false, "far to the side"},
        {Vec3(0, 0, -5), 1.0f, false, "far behind the apex"},
        {Vec3(0, 0, -0.5f), 1.0f, true, "holding the apex"},
        {Vec3(0, 0, -1.2f), 1.0f, false, "behind the apex, inside the widened cone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.touches, IsSphereInCone(apex, axis, kPi / 4.0f, c.centre, c.radius)) << c.what;
}

TEST(Vec3Test, ArithmeticAndExactEquality)
{
    const Vec3 a(1, 2, 3);
    const Vec3 b(4, -5, 6.5f);
    EXPECT_EQ(Vec3(5, -3, 9.5f), a + b);
    EXPECT_EQ(Vec3(-3, 7, -3.5f), a - b);
    EXPECT_EQ(Vec3(2, 4, 6), a * 2.0f);
    EXPECT_EQ(Vec3(-1, -2, -3), -a);
    // One step of the last bit is enough to make two vectors unequal, so equality has no
    // tolerance.
    EXPECT_NE(a, Vec3(1, 2, std::nextafter(3.0f, 4.0f)));

    // Division multiplies by the float reciprocal, which differs from true
    // division in the last bit for these values.
    const Vec3 v(5, 7, 10);
    const float third = 1.0f / 3.0f;
    EXPECT_EQ(Vec3(5 * third, 7 * third, 10 * third), v / 3.0f);
    EXPECT_NE(5.0f / 3.0f, (v / 3.0f).x);

    // The compound operators return the vector itself, so they can be chained: (5, -3, 9.5) less
    // (1, 1, 1) is (4, -4, 8.5).
    Vec3 c = a;
    (c += b) -= Vec3(1, 1, 1);
    EXPECT_EQ(Vec3(4, -4, 8.5f), c);
    (c *= 2.0f).MultiplyComponents(Vec3(0.5f, -1, 0));
    // Doubling gives (8, -8, 17), and the factors 0.5, -1 and 0 then give (4, 8, 0).
    EXPECT_EQ(Vec3(4, 8, 0), c);
}

TEST(Vec3Test, CrossProductIsRightHanded)
{
    const struct { Vec3 a, b, expected; } cases[] = {
        {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(-3, 6, -3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, c.a.Cross(c.b));
        // Swapping the operands flips the sign; the free function is checked along with the member
        // here.
        EXPECT_EQ(-c.expected, Cross(c.b, c.a));
    }
    EXPECT_EQ(32.0f, Dot(Vec3(1, 2, 3), Vec3(4, 5, 6)));
}

TEST(Vec3Test, LengthAndUnit)
{
    EXPECT_EQ(13.0f, Vec3(3, 4, 12).Length());
    EXPECT_EQ(169.0f, Vec3(3, 4, -12).LengthSquared());
    EXPECT_EQ(5.0f, Distance(Vec3(1, 1, 1), Vec3(4, 5, 1)));
    ExpectVec3Near(Vec3(0, 0.6f, -0.8f), Vec3(0, 3, -4).Unit(), "unit", 1e-6f);

    EXPECT_EQ(0.0f, Vec3().Length());
    // A zero vector has no direction, and Unit does not substitute one: its result is not finite,
    // so callers must rule out zero length themselves.
    EXPECT_FALSE(Vec3().Unit().IsFinite());
    EXPECT_FALSE(Vec3(1, kInfinity, 0).IsFinite());
    EXPECT_TRUE(Vec3(1, -2, 3).IsFinite());

    EXPECT_EQ(5.0f, Vec2(3, 4).Length());
    EXPECT_EQ(0.0f, Vec2().Length());
    EXPECT_FALSE(IsFinite(Vec2().Unit().x));
}

TEST(Vec3Test, LargestAxisPrefersLowerIndexOnTies)
{
    // Sizes are compared without their sign, so (1, -1, 1) is a three-way tie and goes to axis 0,
    // while -5 beats 1.
    const struct { Vec3 v; int axis; } cases[] = {
        {Vec3(1, -1, 1), 0}, {Vec3(0, 2, -2), 1}, {Vec3(0, -1, 3), 2},
        {Vec3(-5, 1, 1), 0}, {Vec3(1, 2, 2), 1},  {Vec3(0, 0, 0), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.axis, c.v.GetLargestAxis()) << c.v.x << ' ' << c.v.y << ' ' << c.v.z;
}

TEST(Vec3Test, PerpendicularIsUnitAndOrthogonal)
{
    // These results equal v cross X for the two vectors along Y and v cross Y for the others;
    // crossing Y with itself would give zero.
    const struct { Vec3 v, expected; } exact[] = {
        {Vec3(0, 1, 0), Vec3(0, 0, -1)},
        {Vec3(0, -1, 0), Vec3(0, 0, 1)},
        {Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(-1, 0, 0)},
    };
    for (const auto& c : exact)
        EXPECT_EQ(c.expected, c.v.GetPerpendicular());

    // Nearly along Y, where crossing with Y would lose precision.
    const Vec3 v = Vec3(0.001f, 1.0f, 0.002f).Unit();
    const Vec3 p = v.GetPerpendicular();
    EXPECT_NEAR(1.0f, p.Length(), 1e-6f);
    EXPECT_NEAR(0.0f, Dot(v, p), 1e-6f);
}

TEST(Vec3Test, ComponentWiseHelpers)
{
    // Projecting onto the unit Y axis keeps the part of the vector along it and drops the rest.
    EXPECT_EQ(Vec3(0, 4, 0), Vec3(3, 4, 5).ProjectOnto(Vec3(0, 1, 0)));
    EXPECT_EQ(Vec3(1, 2, 3), Abs(Vec3(-1, 2, -3)));
    EXPECT_EQ(Vec3(-1, 2, -3), Min(Vec3(-1, 5, 0), Vec3(4, 2, -3)));
    EXPECT_EQ(Vec3(4, 5, 0), Max(Vec3(-1, 5, 0), Vec3(4, 2, -3)));
    EXPECT_EQ(IntVec3(3, -7, 8), IntVec3(5, -3, 7) - IntVec3(2, 4, -1));

    // The order looks at x first, then y on equal x, then z. Equal vectors are not less than each
    // other, as sorting requires.
    EXPECT_TRUE(Vec3::LessXYZ(Vec3(1, 9, 9), Vec3(2, 0, 0)));
    EXPECT_TRUE(Vec3::LessXYZ(Vec3(1, 1, 9), Vec3(1, 2, 0)));
    EXPECT_TRUE(Vec3::LessXYZ(Vec3(1, 2, 3), Vec3(1, 2, 4)));
    EXPECT_FALSE(Vec3::LessXYZ(Vec3(1, 2, 3), Vec3(1, 2, 3)));
}

TEST(Vec3Test, LerpHitsBothEndsExactly)
{
    EXPECT_EQ(Vec3(1, 2, 3), Lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 0.5f));
    // With a + t (b - a) the far end would come out as 0: 1 - 1e8 rounds to -1e8.
    const Vec3 a(1e8f, -1e8f, 7);
    const Vec3 b(1, 1, -7);
    EXPECT_EQ(b, Lerp(a, b, 1.0f));
    EXPECT_EQ(a, Lerp(a, b, 0.0f));
}

TEST(Vec3Test, ParseReadsParenthesisedTriples)
{
    const struct { const char* text; Vec3 expected; } good[] = {
        {" ( 1.5 , -2 , 3e2 ) ", Vec3(1.5f, -2, 300)},
        {"(1,2,3)", Vec3(1, 2, 3)},
        {"\t(\n+4 ,.5,\r-0.25)\n", Vec3(4, 0.5f, -0.25f)},
    };
    for (const auto& c : good) {
        Vec3 v;
        EXPECT_TRUE(v.Parse(c.text)) << c.text;
        EXPECT_EQ(c.expected, v) << c.text;
    }

    // A failed parse must leave the vector as it was, so each round starts from (7, 8, 9). Missing
    // parentheses, too few numbers, wrong separators, a doubled sign, empty text and a null
    // pointer all fail.
    const char* bad[] = {"1, 2, 3", "(1, 2)", "(1; 2; 3)", "(a, b, c)", "", "(1, +-2, 3)", nullptr};
    for (const char* text : bad) {
        Vec3 v(7, 8, 9);
        EXPECT_FALSE(v.Parse(text)) << (text ? text : "null");
        EXPECT_EQ(Vec3(7, 8, 9), v) << (text ? text : "null");
    }
}

TEST(ColorTest, LerpLuminanceAndClamp)
{
    // A quarter of the way, red rises from 0 to 0.25 while blue and alpha fall from 1 to 0.75.
    EXPECT_EQ(Color(0.25f, 0.5f, 0.75f, 0.75f),
              Lerp(Color(0, 0.5f, 1, 1), Color(1, 0.5f, 0, 0), 0.25f));

    // Alpha is 0 here and the luminance is still 1, so alpha plays no part in it.
    EXPECT_FLOAT_EQ(1.0f, Color(1, 1, 1, 0).GetLuminance());
    EXPECT_FLOAT_EQ(0.59f, Color(0, 1, 0, 1).GetLuminance());
    EXPECT_EQ(0.0f, Color(0, 0, 0, 1).GetLuminance());

    // Alpha is clamped like the other channels. In the second row 0.2 is first raised to 1 and
    // then cut to 0, which is why the high limit wins.
    const struct { Color in; float low, high; Color expected; } clamps[] = {
        {Color(-1, 0.5f, 2, 0.9f), 0, 1, Color(0, 0.5f, 1, 0.9f)},
        {Color(0.2f, 0.8f, -3, 3), 1, 0, Color(0, 0, 0, 0)},  // high wins when low > high
    };
    for (const auto& c : clamps) {
        Color color = c.in;
        color.Clamp(c.low, c.high);
        EXPECT_EQ(c.expected, color);
    }
}

} // namespace
} // namespace GAME
