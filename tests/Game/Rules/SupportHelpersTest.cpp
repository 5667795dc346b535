/*
 * Checks the small helpers behind the game rules: packing rectangles into a grid, noise, a tapered
 * frustum, random points in a box, and path, text and number formatting. Most tests walk a table
 * of fixed inputs and compare each result with one worked out by hand. The packer needs its calls
 * in order: requests first, then Pack, then positions by request index. The string helpers differ
 * in whether they return a text, change it in place or append to it, and the later tests pin that
 * down.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Frustum.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Rand15.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/PerlinNoise.h"
#include "Game/Rules/RectanglePacker.h"

namespace GAME {

TEST(RectanglePackerTest, PlacesLargestFirstAndReportsWhatDidNotFit)
{
    // 2 x 2, mode 0: b (2 wide) sorts before a (equal heights), takes row 0.
    RectanglePacker packer(2, 2, 0, 0);
    packer.AddRequest(1, 1, "a");
    packer.AddRequest(2, 1, "b");
    EXPECT_EQ(packer.GetX(0), -1) << "no positions before Pack";
    ASSERT_TRUE(packer.Pack());
    EXPECT_EQ(packer.GetX(1), 0);
    EXPECT_EQ(packer.GetY(1), 0);
    EXPECT_EQ(packer.GetX(0), 0);
    EXPECT_EQ(packer.GetY(0), 1);
    // GetCell takes x before y and answers with a request index. b covers (0, 0) and (1, 0), so
    // this cell gives 1, while (1, 1) beside a belongs to no request and gives -1.
    EXPECT_EQ(packer.GetCell(1, 0), 1);
    EXPECT_EQ(packer.GetCell(1, 1), -1);

    // Too large: fails alone, the others are still placed.
    RectanglePacker full(2, 2, 0, 0);
    full.AddRequest(3, 1, "wide");
    full.AddRequest(1, 1, "small");
    EXPECT_FALSE(full.Pack());
    EXPECT_EQ(full.GetX(0), 0);
    EXPECT_EQ(full.GetY(0), 0);
    // Indices count requests in the order they were added, failed ones included, so "small" is 1
    // here although nothing else is in the grid.
    EXPECT_EQ(full.GetCell(0, 0), 1);
}

TEST(RectanglePackerTest, EqualSizesOrderByNameAndModesRepeat)
{
    // The low bit of the mode is the order and the rest is the key: mode 5 gives order 1, key 2.
    // Modes 6 and 7 would give key 3 and come out as key 0. The order shows only where b is placed
    // second: order 0 puts it in the next row, at (0, 1), order 1 in the next column, at (1, 0).
    struct Case
    {
        unsigned mode;
        int32_t order, key;
        int32_t firstX, firstY; // where the request named "b" lands
    };
    // Requests "a" and "b", both 1 x 1: keys 0 and 1 take "b" first, key 2 "a".
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 0, 1, 0, 0}, {3, 1, 1, 0, 0},
        {4, 0, 2, 0, 1}, {5, 1, 2, 1, 0}, {6, 0, 0, 0, 0}, {7, 1, 0, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        // Both start at a value no case expects, so an output that SplitSortMode left unwritten
        // would fail the checks.
        int32_t order = -1, key = -1;
        SplitSortMode(test.mode, order, key);
        EXPECT_EQ(order, test.order);
        EXPECT_EQ(key, test.key);
        RectanglePacker packer(2, 2, order, key);
        packer.AddRequest(1, 1, "A"); // names are normalised: "a"
        packer.AddRequest(1, 1, "b");
        ASSERT_TRUE(packer.Pack());
        EXPECT_EQ(packer.GetX(1), test.firstX);
        EXPECT_EQ(packer.GetY(1), test.firstY);
    }
}

TEST(SupportHelpersTest, PerlinNoiseIsZeroAtIntegersAndBounded)
{
    for (float x : {0.0f, 1.0f, -1.0f, 7.0f, -300.0f, 1000.0f})
        EXPECT_EQ(PerlinNoise1D(x), 0.0f) << x;
    // Only the first of these samples is a whole number; the others fall between the zeros checked
    // above, on both sides of the origin.
    for (float x = -10.0f; x < 10.0f; x += 0.37f) {
        const float value = PerlinNoise1D(x);
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 1.0f);
        // The same input has to give the identical float again, so the noise may not depend on
        // earlier calls.
        EXPECT_EQ(PerlinNoise1D(x), value);
    }
    // A NaN would fail here too, since it compares equal to nothing.
    EXPECT_EQ(PerlinNoise1D(INFINITY), 0.0f);
}

TEST(SupportHelpersTest, TaperedFrustumEnclosesItsBox)
{
    // Along the world z axis from (0, 0, 1): 2 x 2 near, 6 x 4 far, 10 long.
    Coords placement;
    placement.origin = Vec3(0.0f, 0.0f, 1.0f);
    Frustum frustum;
    frustum.SetFromCoords(placement, 2.0f, 2.0f, 6.0f, 4.0f, 10.0f);
    // Asserted because planes 0 to 5 are read next. They come as near, far, +X, -X, +Y, -Y, with
    // normals pointing into the volume.
    ASSERT_EQ(frustum.GetNumPlanes(), 6u);
    EXPECT_FLOAT_EQ(frustum.GetPlane(0).normal.z, 1.0f);
    EXPECT_FLOAT_EQ(frustum.GetPlane(1).normal.z, -1.0f);
    EXPECT_LT(frustum.GetPlane(2).normal.x, 0.0f) << "the +X side faces inwards";
    EXPECT_GT(frustum.GetPlane(3).normal.x, 0.0f);
    EXPECT_LT(frustum.GetPlane(4).normal.y, 0.0f);
    EXPECT_GT(frustum.GetPlane(5).normal.y, 0.0f);
    // The half width grows from 1 at z = 1 to 3 at z = 11, the half height from 1 to 2. At z =
    // 10.9 they are 2.98 and 1.99, so x = 2.9 is inside and 3.1 outside; at z = 1.1 the half width
    // is 1.02, so 0.9 is inside and 1.2 outside.
    struct Case
    {
        Vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 6}, true},      {{0, 0, 0.9f}, false}, {{0, 0, 11.1f}, false}, {{2.9f, 0, 10.9f}, true},
        {{3.1f, 0, 10.9f}, false}, {{0.9f, 0, 1.1f}, true}, {{1.2f, 0, 1.1f}, false}, {{0, 1.9f, 10.9f}, true},
        {{0, -2.1f, 10.9f}, false}, {{-2.9f, -1.9f, 10.9f}, true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(frustum.ContainsPoint(test.point), test.inside)
            << test.point.x << " " << test.point.y << " " << test.point.z;
}

TEST(SupportHelpersTest, RandomPointInsideLiesOnTheGridOfTheBox)
{
    SeedRand15(3);
    OBBox box(Vec3(0.5f, 0.25f, 0.0f), Coords::FromOrigin(Vec3(10.0f, 20.0f, 30.0f)));
    for (int i = 0; i < 200; ++i) {
        // The box is centred on (10, 20, 30), so subtracting that leaves an offset to compare with
        // the half extents 0.5, 0.25 and 0.
        const Vec3 p = box.RandomPointInside() - Vec3(10.0f, 20.0f, 30.0f);
        EXPECT_GE(p.x, -0.5f - 1e-4f);
        EXPECT_LT(p.x, 0.5f);
        EXPECT_GE(p.y, -0.25f - 1e-4f);
        EXPECT_LT(p.y, 0.25f);
        EXPECT_NEAR(p.z, 0.0f, 1e-5f) << "a flat axis stays at -0";
        // The box is 1 wide in x, and its points lie on thousandths of that width counted from the
        // low face: an offset of -0.123 is step 377. The high face is not reached, hence the
        // strict comparisons above.
        const float steps = (p.x + 0.5f) * 1000.0f;
        EXPECT_NEAR(steps, std::round(steps), 0.05f);
    }
}

TEST(SupportHelpersTest, PathAndStringHelpers)
{
    // Booleans and numbers are turned into text so that one table serves all helpers. Among the
    // edge cases, GetFileName cuts only at the last dot, ClampIndex hands the index back unchanged
    // when the count is 0, and the mount name must match in case or gives -1.
    struct Case
    {
        const char* name;
        std::string result;
        std::string expected;
    };
    const Case cases[] = {
        {"GetFileName stripped", GetFileName("Records/Items/Sword.dbr", true), "Sword"},
        {"GetFileName", GetFileName("Records/Items/Sword.dbr", false), "Sword.dbr"},
        {"GetFileName backslash", GetFileName("a/b\\c.x.dbr", true), "c.x"},
        {"GetNormalizedPath", GetNormalizedPath("Records/Items/Sword.DBR"), "records\\items\\sword.dbr"},
        {"RemoveSlashes", RemoveSlashes("a/b\\c"), "abc"},
        {"IsSamePath", IsSamePath("a/B.dbr", "A\\b.DBR") ? "yes" : "no", "yes"},
        {"IsSamePath length", IsSamePath("ab", "abc") ? "yes" : "no", "no"},
        {"IsSamePath other", IsSamePath("ab", "ac") ? "yes" : "no", "no"},
        {"IsPathInList", IsPathInList("x/Y", {"q", "X\\y"}) ? "yes" : "no", "yes"},
        {"IsPathInList none", IsPathInList("x/Y", {}) ? "yes" : "no", "no"},
        {"ListsSharePath", ListsSharePath({"a", "B/c"}, {"z", "b\\C"}) ? "yes" : "no", "yes"},
        {"ListsSharePath none", ListsSharePath({"a"}, {"b"}) ? "yes" : "no", "no"},
        {"ClampIndex", std::to_string(ClampIndex(5, 3)), "2"},
        {"ClampIndex empty", std::to_string(ClampIndex(5, 0)), "5"},
        {"ClampIndex inside", std::to_string(ClampIndex(1, 3)), "1"},
        {"FloatToStringDigits", FloatToStringDigits(3.14159f, 3), "3.14"},
        {"FloatToStringDigits large", FloatToStringDigits(1234567.0f, 3), "1.23e+06"},
        {"Mount", std::to_string(EnumConverter::GetStringAsEnum<ActorMountType>("Centaur")), "0"},
        {"Mount other", std::to_string(EnumConverter::GetStringAsEnum<ActorMountType>("centaur")), "-1"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.result, test.expected) << test.name;

    std::string path = "Records/Items/Sword.DBR";
    NormalizePath(path);
    EXPECT_EQ(path, "records\\items\\sword.dbr");
    // The target starts with text in it to show that ToLowerCopy appends and does not replace.
    std::string target = "x";
    ToLowerCopy("AbC", target);
    EXPECT_EQ(target, "xabc");

    // StripFormatCodes drops line breaks and ^n in either case, but keeps other codes and a lone ^
    // at the end. TrimSpacesKeepBraces also removes the spaces just inside braces, yet leaves
    // those between words.
    struct WideCase
    {
        std::u16string result;
        std::u16string expected;
    };
    const WideCase wide[] = {
        {StripFormatCodes(u"^nText^bMore\n"), u"Text^bMore"},
        {StripFormatCodes(u"a\nb^Nc\n^"), u"abc^"},
        {StripFormatCodes(u""), u""},
        {TrimSpacesKeepBraces(u" { a } "), u"{a}"},
        {TrimSpacesKeepBraces(u"  a b  "), u"a b"},
        {TrimSpacesKeepBraces(u"   "), u""},
    };
    for (const WideCase& test : wide)
        EXPECT_EQ(test.result, test.expected);
}

TEST(SupportHelpersTest, NumberTexts)
{
    struct Case
    {
        int32_t value;
        std::u16string expected;
    };
    // The cases sit on both sides of the first comma and at both ends of the range. The lowest
    // value has no positive counterpart in 32 bits, so simply negating it before grouping would
    // overflow.
    const Case cases[] = {
        {1234567, u"1,234,567"}, {0, u"0"}, {999, u"999"}, {1000, u"1,000"}, {-1234, u"-1,234"},
        {2147483647, u"2,147,483,647"}, {-2147483647 - 1, u"-2,147,483,648"},
    };
    for (const Case& test : cases) {
        std::u16string text;
        FormatIntegerGrouped(test.value, text);
        EXPECT_EQ(text, test.expected) << test.value;
    }

    // Two buffers in turn; a long text is cut, never overruns.
    const char* first = FormatTempText("%d-%s", 7, "x");
    const char* second = FormatTempText("%s", "y");
    EXPECT_STREQ(first, "7-x");
    EXPECT_STREQ(second, "y");
    EXPECT_NE(first, second);
    const std::string huge(5000, 'z');
    // This third call goes back to the first buffer, so the checks on the two earlier texts have
    // to come before it.
    const char* cut = FormatTempText("%s", huge.c_str());
    EXPECT_EQ(std::string(cut), std::string(1023, 'z'));
}

} // namespace GAME
