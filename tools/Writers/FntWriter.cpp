/*
 * Builds font files in memory: a four-byte head, four 16-bit little-endian header fields, 16 bytes
 * for each glyph, then the atlas bytes. WriteSolidFontFile lays out its own glyphs and atlas and
 * hands them to WriteFontFile, while the old form is just a head before the caller's bytes.
 */
#include "Writers/FntWriter.h"

namespace GAME {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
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
        // The cast keeps the two's complement bits, so an offset of -1 is stored as FF FF.
        Put16(out, static_cast<uint16_t>(glyph.xOffset));
        Put16(out, static_cast<uint16_t>(glyph.yOffset));
        Put16(out, glyph.advance);
    }
    out.insert(out.end(), atlas.begin(), atlas.end());
    return out;
}

std::vector<uint8_t> WriteOldFontFile(const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> out = {'F', 'N', 'T', 1};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<uint8_t> WriteSolidFontFile(const std::u16string& codes, uint16_t width, uint16_t height,
                                        uint16_t advance)
{
    std::vector<FontFileGlyph> glyphs;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        FontFileGlyph glyph;
        glyph.code = codes[i];
        glyph.x = static_cast<uint16_t>(i * width);
        glyph.width = width;
        glyph.height = height;
        glyph.advance = advance;
        glyphs.push_back(glyph);
    }
    // Three codes of 8 x 10 pixels sit at x 0, 8 and 16 in a 24 x 10 atlas of 240 bytes. The byte
    // count uses this same 16-bit width, so it agrees with the header.
    const uint16_t atlasWidth = static_cast<uint16_t>(codes.size() * width);
    return WriteFontFile(height, atlasWidth, height, glyphs,
                         std::vector<uint8_t>(static_cast<size_t>(atlasWidth) * height, 255));
}

} // namespace GAME
