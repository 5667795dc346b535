/*
 * Builds the test font in memory, and the record fields that select it, so that text layout can be
 * worked out by hand: every character advances the pen equally.
 */
#include "Support/TestFont.h"

#include "Writers/FntWriter.h"

namespace GAME {

namespace {

constexpr uint16_t kBlockWidth = 6;
constexpr uint16_t kBlockHeight = 12;

} // namespace

std::vector<uint8_t> WriteTestFont()
{
    std::vector<FontFileGlyph> glyphs;
    for (uint16_t code = 32; code <= 126; ++code)
    {
        FontFileGlyph glyph;
        glyph.code = code;
        // Every glyph shares the atlas's one block; the space draws nothing.
        glyph.width = code == u' ' ? 0 : kBlockWidth;
        glyph.height = code == u' ' ? 0 : kBlockHeight;
        glyph.xOffset = 1;
        glyph.yOffset = 2;
        // The space has no size but still advances, so "a b" puts b at 16 pixels at size 16.
        glyph.advance = kTestGlyphAdvance;
        glyphs.push_back(glyph);
    }
    // The atlas is exactly one block: 6 * 12 = 72 bytes, all at full coverage.
    return WriteFontFile(kTestFontLineHeight, kBlockWidth, kBlockHeight, glyphs,
                         std::vector<uint8_t>(static_cast<size_t>(kBlockWidth) * kBlockHeight, 255));
}

std::vector<GameRecordWriter::Field> TestFontStyle(int size, float red, float green, float blue, bool bold)
{
    return {Text("fontName", kTestFontFile),
            {"fontSize", int32_t(size)},
            {"fontColorRed", red},
            {"fontColorGreen", green},
            {"fontColorBlue", blue},
            {"fontAttribBold", bold}};
}

} // namespace GAME
