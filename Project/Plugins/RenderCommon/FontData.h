#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

// One glyph of a font file: its rectangle in the atlas, where it is drawn
// relative to the pen (offsets) and how far the pen then moves.
struct FontGlyph
{
    uint16_t code = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    uint16_t advance = 0;
};

// A font of the devices: glyphs over an 8-bit coverage atlas.
//
// File (".fnt", little-endian): "FNT", version byte 2, u16 line height, u16
// glyph count, u16 atlas width, u16 atlas height; per glyph u16 code, x, y,
// width, height, i16 x and y offset, u16 advance; then the atlas, width ×
// height bytes, rows from the top. The old version byte 1 names the built-in
// ASCII set.
struct FontData
{
    int lineHeight = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;
    // Sorted by code, one per code.
    std::vector<FontGlyph> glyphs;
    std::vector<uint8_t> atlas;

    // Null when the font has no glyph for the code.
    const FontGlyph* FindGlyph(uint32_t code) const;
};

// Reads a font file from untrusted bytes. Data null with 0 bytes, or the old
// version, give the built-in set. False for a bad header, a glyph outside the
// atlas, or counts that do not fit the bytes.
bool ReadFontData(const void* data, int bytes, FontData& font);
// The built-in ASCII set (codes 32 to 126).
void MakeBuiltInFont(FontData& font);

// One glyph placed on the target: destination and atlas rectangles in pixels,
// and the horizontal shift of its top edge (italic).
struct FontQuad
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;
    float topShift = 0.0f;
};

// Lays out text with its pen starting at the top-left corner (x, y): scaled
// by size / line height (size 0: the font's own), bold drawn twice one
// scaled pixel apart and one pixel wider each glyph, italic leaning its tops
// right. Appends the quads when given; returns the advance in pixels,
// rounded up. Characters the font lacks are skipped.
int LayoutFontText(const FontData& font, const char16_t* text, int length, float x, float y, int size,
                   RenderFontStyle style, std::vector<FontQuad>* quads);

} // namespace GAME
