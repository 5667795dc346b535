/*
 * Builds a font file in memory: a four-byte tag, four 16-bit header fields, eight 16-bit values
 * per glyph, then the atlas bytes.
 */
#include "Support/FontWriter.h"

namespace GAME {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    // Low byte first: 0x0120 is written as 20 01.
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

std::vector<uint8_t> WriteFontFile(uint16_t lineHeight, uint16_t atlasWidth, uint16_t atlasHeight,
                                   const std::vector<FontFileGlyph>& glyphs, const std::vector<uint8_t>& atlas)
{
    std::vector<uint8_t> out = {'F', 'N', 'T', 2};
    Put16(out, lineHeight);
    Put16(out, static_cast<uint16_t>(glyphs.size()));
    Put16(out, atlasWidth);
    Put16(out, atlasHeight);
    for (const FontFileGlyph& glyph : glyphs)
    {
        Put16(out, glyph.code);
        Put16(out, glyph.x);
        Put16(out, glyph.y);
        Put16(out, glyph.width);
        Put16(out, glyph.height);
        // The cast keeps the two's-complement bits, so an offset of -1 is written as FF FF.
        Put16(out, static_cast<uint16_t>(glyph.xOffset));
        Put16(out, static_cast<uint16_t>(glyph.yOffset));
        Put16(out, glyph.advance);
    }
    // The atlas has no length field before it.
    out.insert(out.end(), atlas.begin(), atlas.end());
    return out;
}

} // namespace GAME
