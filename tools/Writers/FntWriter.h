#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Plugins/RenderCommon/FontData.h"

namespace GAME {

// Writes ".fnt" font files of the render devices for tests; a glyph is the
// devices' own record.
using FontFileGlyph = FontGlyph;

// Version 2: the header, the glyphs and the atlas bytes as given (width ×
// height of them, unchecked so tests can write bad files).
std::vector<uint8_t> WriteFontFile(uint16_t lineHeight, uint16_t atlasWidth, uint16_t atlasHeight,
                                   const std::vector<FontFileGlyph>& glyphs, const std::vector<uint8_t>& atlas);

// The old head "FNT\x01" followed by the given bytes: the devices make such a
// font from its name alone.
std::vector<uint8_t> WriteOldFontFile(const std::vector<uint8_t>& rest = {});

// A version 2 font of solid glyphs: each code a full block `width` × `height`
// pixels with the same advance, side by side in the atlas.
std::vector<uint8_t> WriteSolidFontFile(const std::u16string& codes, uint16_t width, uint16_t height,
                                        uint16_t advance);

} // namespace GAME
