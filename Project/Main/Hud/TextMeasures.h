#pragma once

#include <string_view>

namespace GAME {

class GraphicsFont;

// The height of a block of text: `size` for the first line and size + spacing
// for every line break (a line feed, "^n" or "^N"); 0 for an empty text. A
// doubled '^' is a caret, not the start of a break.
float MeasureTextHeight(std::u16string_view text, float size, float spacing);

// The width of the widest line of the text in the font at that size. Lines
// end at line feeds and at "^n" or "^N"; each is measured on its first 255
// characters, colour codes taking no room.
float MeasureTextWidth(const GraphicsFont& font, std::string_view text, int size);
float MeasureTextWidth(const GraphicsFont& font, std::u16string_view text, int size);

} // namespace GAME
