/*
 * Turns the bytes of a font file into a FontData and places text with it. ReadFontData checks the
 * header, the counts and each glyph's rectangle against the bytes at hand, then copies the atlas
 * and sorts the glyphs by code. FindGlyph's binary search depends on that order, and
 * LayoutFontText calls it once per character to place quads or just measure. A failed read leaves
 * the font empty, never half filled.
 */
#include "RenderCommon/FontData.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "RenderCommon/BuiltInFont.h"

namespace GAME {

namespace {

// Size of a glyph record in the file, eight 16-bit fields; it must change together with the reads
// in ReadFontData's loop.
constexpr int kGlyphBytes = 16;
constexpr int kMaxAtlasSide = 8192;

} // namespace

const FontGlyph* FontData::FindGlyph(uint32_t code) const
{
    // A code above 65535 matches nothing, since the comparison is made in 32 bits. The result
    // points into `glyphs` and dies when that vector changes.
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const FontGlyph& glyph, uint32_t value) { return glyph.code < value; });
    return it != glyphs.end() && it->code == code ? &*it : nullptr;
}

bool ReadFontData(const void* data, int bytes, FontData& font)
{
    font = FontData();
    if (data == nullptr && bytes == 0)
    {
        MakeBuiltInFont(font);
        return true;
    }
    // Null data with a nonzero size fails here, and so does a real pointer with fewer bytes than
    // the four of signature and version.
    if (data == nullptr || bytes < 4)
        return false;
    BinaryReader reader(data, static_cast<uint32_t>(bytes));
    const uint8_t f = reader.ReadUInt8(), n = reader.ReadUInt8(), t = reader.ReadUInt8();
    const uint8_t version = reader.ReadUInt8();
    if (f != 'F' || n != 'N' || t != 'T')
        return false;
    if (version == 1)
    {
        MakeBuiltInFont(font);
        return true;
    }
    if (version != 2)
        return false;
    const int lineHeight = reader.ReadUInt16();
    const uint32_t glyphCount = reader.ReadUInt16();
    const int atlasWidth = reader.ReadUInt16();
    const int atlasHeight = reader.ReadUInt16();
    // The glyph count is checked against the remaining bytes before the reserve below, so a short
    // file cannot ask for a large allocation.
    if (!reader.IsValid() || lineHeight == 0 || atlasWidth > kMaxAtlasSide || atlasHeight > kMaxAtlasSide ||
        !reader.CanReadElements(glyphCount, kGlyphBytes))
        return false;
    font.glyphs.reserve(glyphCount);
    for (uint32_t i = 0; i < glyphCount; ++i)
    {
        FontGlyph glyph;
        glyph.code = reader.ReadUInt16();
        glyph.x = reader.ReadUInt16();
        glyph.y = reader.ReadUInt16();
        glyph.width = reader.ReadUInt16();
        glyph.height = reader.ReadUInt16();
        glyph.xOffset = reader.ReadInt16();
        glyph.yOffset = reader.ReadInt16();
        glyph.advance = reader.ReadUInt16();
        // The 16-bit fields add up as int, so 65535 + 10 is 65545 and fails the test instead of
        // wrapping to 9.
        if (glyph.x + glyph.width > atlasWidth || glyph.y + glyph.height > atlasHeight)
        {
            font = FontData();
            return false;
        }
        font.glyphs.push_back(glyph);
    }
    const uint64_t atlasBytes = static_cast<uint64_t>(atlasWidth) * static_cast<uint64_t>(atlasHeight);
    if (!reader.CanRead(atlasBytes))
    {
        font = FontData();
        return false;
    }
    font.atlas.assign(reader.GetCurrent(), reader.GetCurrent() + atlasBytes);
    // Stable, so glyphs sharing a code stay in file order and the erase below keeps the earliest.
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; });
    // The first of a repeated code wins.
    font.glyphs.erase(std::unique(font.glyphs.begin(), font.glyphs.end(),
                                  [](const FontGlyph& a, const FontGlyph& b) { return a.code == b.code; }),
                      font.glyphs.end());
    font.lineHeight = lineHeight;
    font.atlasWidth = atlasWidth;
    font.atlasHeight = atlasHeight;
    return true;
}

int LayoutFontText(const FontData& font, const char16_t* text, int length, float x, float y, int size,
                   RenderFontStyle style, std::vector<FontQuad>* quads)
{
    if (text == nullptr || length <= 0 || font.lineHeight <= 0)
        return 0;
    // Size 24 over a line height of 16 gives 1.5.
    const float scale = size > 0 ? static_cast<float>(size) / static_cast<float>(font.lineHeight) : 1.0f;
    const bool bold = style == RenderFontStyleBold || style == RenderFontStyleBoldItalic;
    const bool italic = style == RenderFontStyleItalic || style == RenderFontStyleBoldItalic;
    float pen = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const FontGlyph* glyph = font.FindGlyph(text[i]);
        if (glyph == nullptr)
            continue;
        // A glyph without area, such as a blank, draws nothing but still moves the pen.
        if (quads != nullptr && glyph->width > 0 && glyph->height > 0)
        {
            FontQuad quad;
            quad.x = x + pen + glyph->xOffset * scale;
            quad.y = y + glyph->yOffset * scale;
            quad.width = glyph->width * scale;
            quad.height = glyph->height * scale;
            quad.sourceX = glyph->x;
            quad.sourceY = glyph->y;
            quad.sourceWidth = glyph->width;
            quad.sourceHeight = glyph->height;
            // A fifth of the glyph's height, the usual synthetic slant.
            quad.topShift = italic ? quad.height * 0.2f : 0.0f;
            quads->push_back(quad);
            if (bold)
            {
                // The first quad was copied into the vector, so moving this one leaves it in
                // place.
                quad.x += scale;
                quads->push_back(quad);
            }
        }
        pen += glyph->advance * scale + (bold ? scale : 0.0f);
    }
    // The small subtraction absorbs float error: 30.00001 gives 30, while 30.2 gives 31.
    return static_cast<int>(std::ceil(pen - 1e-4f));
}

} // namespace GAME
