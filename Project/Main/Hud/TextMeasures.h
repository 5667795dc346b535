#pragma once

#include <string_view>

namespace GAME {

// The height of a block of text: `size` for the first line and size + spacing
// for every line break (a line feed, "^n" or "^N"); 0 for an empty text. A
// doubled '^' is a caret, not the start of a break.
float MeasureTextHeight(std::u16string_view text, float size, float spacing);

} // namespace GAME
