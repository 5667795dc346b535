#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// The fixed-width font of the interface tests: printable ASCII (32 to 126),
// line height 16, every glyph 8 pixels wide at size 16 (4 at size 8). A glyph
// other than the space draws a solid 6 × 12 block one pixel right of and two
// below its pen, so neighbouring letters stay apart on screen.
constexpr const char* kTestFontFile = "Fonts/Test.fnt";
constexpr int kTestGlyphAdvance = 8;
constexpr int kTestFontLineHeight = 16;

std::vector<uint8_t> WriteTestFont();

// The fields of a text-style record drawing in the test font at the size, in
// the colour.
std::vector<GameRecordWriter::Field> TestFontStyle(int size = 16, float red = 1.0f, float green = 1.0f,
                                                   float blue = 1.0f, bool bold = false);

} // namespace GAME
