#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Hud/TextMeasures.h"
#include "Main/Widgets/InGame/TextLayout.h"
#include "TextTestFixture.h"

namespace GAME {
namespace {

using Lines = std::vector<std::u16string>;

class TextLayoutTest : public TextTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TextTestFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Start());
        font = TestFont();
    }

    Lines Wrap(const std::u16string& text, int width, int maxHeight = -1, bool wordWrap = true)
    {
        Lines lines = {u"stale"};
        WrapText(text, lines, font, 16, RenderFontStyleNormal, width, maxHeight, wordWrap);
        return lines;
    }

    const GraphicsFont* font = nullptr;
};

// Every glyph of the test font is 8 pixels wide at size 16.
TEST_F(TextLayoutTest, WrapsAtSpacesAndForcedBreaksAndShortensWhatDoesNotFit)
{
    struct Case
    {
        const char16_t* text;
        int width;
        int maxHeight;
        bool wordWrap;
        Lines expected;
    };
    const Case cases[] = {
        // The space stays at the end of the line it ends.
        {u"aaa bbb", 40, -1, true, {u"aaa ", u"bbb"}},
        {u"one^ntwo", 1000, -1, true, {u"one", u"two"}},
        {u"one\ntwo^Nthree", 1000, -1, true, {u"one", u"two", u"three"}},
        // An empty line ended by a break still takes a line.
        {u"^n^nx", 1000, -1, true, {u" ", u" ", u"x"}},
        // A measure equal to the width fits.
        {u"abcd efgh", 40, -1, true, {u"abcd ", u"efgh"}},
        // A piece wider than the width ends the wrap: it and all after it
        // become one shortened line.
        {u"ab abcdefghijkl xy", 48, -1, true, {u"ab ", u"abc..."}},
        // A colour code in force carries over to the following lines; the
        // carried codes are not measured (bold glyphs are 9 pixels wide).
        {u"^yaaa bbb ccc", 40, -1, true, {u"^yaaa ", u"^ybbb ", u"^yccc"}},
        {u"&baa ^rbb cc", 30, -1, true, {u"&baa ", u"&b^rbb ", u"&b^rcc"}},
        // Size 16 under a height of 100: six whole lines (96 >= 84), the rest
        // shortened into a seventh.
        {u"abcde abcde abcde abcde abcde abcde abcde abcde abcde", 48, 100, true,
         {u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abc..."}},
        // Under 112 the six lines reach 96 = 112 - 16 exactly: that is enough too.
        {u"abcde abcde abcde abcde abcde abcde abcde abcde abcde", 48, 112, true,
         {u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abc..."}},
        // Under 113 it is not: a seventh whole line, then the rest shortened.
        {u"abcde abcde abcde abcde abcde abcde abcde abcde abcde", 48, 113, true,
         {u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abcde ", u"abc..."}},
        // Unbounded: the text as it is, line feeds and codes included.
        {u"one\ntwo^nthree", -1, -1, false, {u"one\ntwo^nthree"}},
        {u"one\ntwo^nthree", -1, -1, true, {u"one\ntwo^nthree"}},
        // Without word wrap breaks are not read, the text is only shortened
        // (the code takes no width).
        {u"one^ntwo three", 48, -1, false, {u"one^n..."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width, c.maxHeight, c.wordWrap), c.expected);

    Lines lines = {u"kept"};
    WrapText(u"text", lines, nullptr, 16, RenderFontStyleNormal, 100, -1, true);
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextLayoutTest, TruncationKeepsTheLongestFittingPrefixAndMarksLongOnes)
{
    struct Case
    {
        const char16_t* text;
        int width;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"abcd", 32, u"abcd"},
        // Four characters or fewer get no "..."; five and more end in it.
        {u"abcd", 20, u"ab"},
        {u"abcdefgh", 32, u"abcd"},
        {u"abcdefgh", 40, u"ab..."},
        {u"abcdefgh", 50, u"abc..."},
        {u"abcdefgh", 0, u""},
        {u"abcdefgh", -5, u""},
        {u"", -1, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateTextToWidth(c.text, font, 16, RenderFontStyleNormal, c.width), c.expected) << c.width;
    // At size 8 the same text is half as wide.
    EXPECT_EQ(TruncateTextToWidth(u"abcdefgh", font, 8, RenderFontStyleNormal, 32), u"abcdefgh");
}

TEST_F(TextLayoutTest, PiecesAndLinesComeOffTheFrontOfTheText)
{
    std::u16string text = u"aa bb^ncc\ndd";
    bool forced = true;
    EXPECT_EQ(NextTextToken(text, forced), u"aa ");
    EXPECT_FALSE(forced);
    EXPECT_EQ(NextTextToken(text, forced), u"bb");
    EXPECT_TRUE(forced);
    EXPECT_EQ(NextTextToken(text, forced), u"cc");
    EXPECT_TRUE(forced);
    EXPECT_EQ(NextTextToken(text, forced), u"dd");
    EXPECT_FALSE(forced);
    EXPECT_TRUE(text.empty());

    // A piece that does not fit goes back, its forced break written as "^n".
    std::u16string rest = u"aaa bbbbbbbbbb\nccc";
    EXPECT_EQ(FillTextLine(rest, font, 16, RenderFontStyleNormal, 40), u"aaa ");
    EXPECT_EQ(rest, u"bbbbbbbbbb^nccc");
    EXPECT_EQ(FillTextLine(rest, font, 16, RenderFontStyleNormal, 40), u"");
    EXPECT_EQ(rest, u"bbbbbbbbbb^nccc");
}

TEST(TextFormatCodesTest, DoubledCaretsAndAmpersandsAreCharacters)
{
    struct Case
    {
        const char16_t* line;
        const char16_t* codes;
    };
    const Case cases[] = {
        {u"plain", u""},
        {u"^rred &Bbold", u"^r&B"},
        {u"^^r &&b", u""},
        {u"a^^^gb&&&ic", u"^g&i"},
        {u"end^", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFormatCodes(c.line), c.codes);
}

TEST(TextMeasuresTest, HeightCountsEveryLineBreak)
{
    struct Case
    {
        const char16_t* text;
        float height;
    };
    const Case cases[] = {
        {u"", 0.0f},
        {u"one line", 16.0f},
        {u"a\nb^nc^Nd", 16.0f + 3 * 17.0f},
        // A doubled caret is a caret; a caret at the end breaks nothing.
        {u"a^^nb^", 16.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MeasureTextHeight(c.text, 16.0f, 1.0f), c.height);
}

} // namespace
} // namespace GAME
