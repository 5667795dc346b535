/*
 * Checks the font reader and the text layout built on it, using font files assembled in memory. A
 * two-glyph font serves as the valid sample: it is read back, spoiled to provoke refusals, and
 * laid out at several sizes and styles to check advances and quads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderCommon/FontData.h"
#include "Writers/FntWriter.h"

namespace GAME {
namespace {

// 'b' sits at x 4 of the 8 x 4 atlas, is drawn 1 right and 2 down from the pen, and advances it by
// 6; 'a' sits at x 0 and advances it by 5.
std::vector<uint8_t> TwoGlyphFont()
{
    // 'b' listed before 'a' to show the reader sorts them.
    return WriteFontFile(20, 8, 4,
                         {FontFileGlyph{'b', 4, 0, 4, 4, 1, 2, 6}, FontFileGlyph{'a', 0, 0, 4, 4, 0, 0, 5}},
                         std::vector<uint8_t>(32, 7));
}

TEST(FontDataReading, ReadsGlyphsAndAtlas)
{
    const std::vector<uint8_t> file = TwoGlyphFont();
    FontData font;
    ASSERT_TRUE(ReadFontData(file.data(), static_cast<int>(file.size()), font));
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.atlas.size(), 32u);
    ASSERT_NE(font.FindGlyph('b'), nullptr);
    EXPECT_EQ(font.FindGlyph('b')->yOffset, 2);
    EXPECT_EQ(font.FindGlyph('c'), nullptr);

    // The old version and no data at all name the built-in set.
    const uint8_t old[] = {'F', 'N', 'T', 1};
    for (const std::pair<const void*, int>& input : {std::pair<const void*, int>{old, 4}, {nullptr, 0}})
    {
        ASSERT_TRUE(ReadFontData(input.first, input.second, font));
        // 95 is the count of printable ASCII characters, from space (32) to '~' (126).
        EXPECT_EQ(font.glyphs.size(), 95u);
        EXPECT_NE(font.FindGlyph('~'), nullptr);
    }
}

TEST(FontDataReading, RefusesFilesThatDoNotHoldWhatTheyClaim)
{
    const std::vector<uint8_t> good = TwoGlyphFont();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    std::vector<uint8_t> moreGlyphs = good;
    moreGlyphs[6] = 200;
    std::vector<uint8_t> version = good;
    version[3] = 3;
    // The glyph outside the atlas starts at x 2 and is 4 wide, so it ends at 6 in an atlas 4 wide.
    const Case cases[] = {
        {"atlas cut short", cut},
        {"more glyphs than bytes", moreGlyphs},
        {"unknown version", version},
        {"glyph outside the atlas",
         WriteFontFile(10, 4, 4, {FontFileGlyph{'a', 2, 0, 4, 4, 0, 0, 5}}, std::vector<uint8_t>(16))},
        {"zero line height", WriteFontFile(0, 4, 4, {}, std::vector<uint8_t>(16))},
        {"not a font", {'F', 'O', 'N', 2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        FontData font;
        EXPECT_FALSE(ReadFontData(c.bytes.data(), static_cast<int>(c.bytes.size()), font)) << c.what;
    }
    FontData font;
    // Null is accepted only with size 0, where it means the built-in set; with a size it is an
    // error.
    EXPECT_FALSE(ReadFontData(nullptr, 10, font));
}

TEST(FontDataLayout, ScalesSynthesisesStylesAndSkipsMissingGlyphs)
{
    const std::vector<uint8_t> file = TwoGlyphFont();
    FontData font;
    ASSERT_TRUE(ReadFontData(file.data(), static_cast<int>(file.size()), font));
    struct Case
    {
        int size;
        RenderFontStyle style;
        int advance;
        size_t quads;
    };
    // Size 0 means the font's own line height, 20. There 'a' and 'b' advance 5 + 6 = 11, and the
    // missing '?' adds neither advance nor quad. Bold adds one pixel and a second quad for each
    // glyph: 13 and 4.
    const Case cases[] = {
        {0, RenderFontStyleNormal, 11, 2},
        {40, RenderFontStyleNormal, 22, 2},
        {10, RenderFontStyleNormal, 6, 2}, // 5.5 rounded up
        {0, RenderFontStyleBold, 13, 4},
        {0, RenderFontStyleItalic, 11, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<FontQuad> quads;
        EXPECT_EQ(LayoutFontText(font, u"a?b", 3, 10, 20, c.size, c.style, &quads), c.advance) << c.size;
        EXPECT_EQ(quads.size(), c.quads);
    }
    std::vector<FontQuad> quads;
    LayoutFontText(font, u"ab", 2, 10, 20, 40, RenderFontStyleItalic, &quads);
    ASSERT_EQ(quads.size(), 2u);
    // 'b' starts after 'a''s advance (5 × 2) plus its own offset (1 × 2).
    EXPECT_FLOAT_EQ(quads[1].x, 10 + 10 + 2);
    EXPECT_FLOAT_EQ(quads[1].y, 20 + 4);
    EXPECT_FLOAT_EQ(quads[1].width, 8);
    // Source positions stay in atlas texels; only the drawn rectangle is scaled.
    EXPECT_FLOAT_EQ(quads[1].sourceX, 4);
    // Italic has no glyphs of its own: the top edge of the quad is shifted instead.
    EXPECT_GT(quads[1].topShift, 0.0f);
    EXPECT_EQ(LayoutFontText(font, nullptr, 3, 0, 0, 0, RenderFontStyleNormal, nullptr), 0);
}

} // namespace
} // namespace GAME
