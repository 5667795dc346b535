#pragma once

// Text layout of the interface: breaks a text into lines that fit a pixel
// width, honours the embedded line breaks, carries colour and font codes from
// line to line and shortens what does not fit with "...".
//
// Codes take no width: '^' and a letter set the colour, '&' and B, I or S the
// font; a doubled '^' or '&' is the character itself. "^n", "^N" and the line
// feed are forced line breaks; a space is a break that stays at the end of
// the piece before it. Widths are the font's measure at the size and font
// style; a width or maximum height of -1 is unbounded.

#include <string>
#include <vector>

#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class GraphicsFont;

// Takes one piece off the front of the text: up to and including the first
// space, or up to the first forced break (which is dropped, forcedBreak set),
// or the whole text.
std::u16string NextTextToken(std::u16string& text, bool& forcedBreak);

// Takes one line of at most `width` pixels off the front of the text, piece by
// piece; a forced break ends it (an empty line so ended is " "). A piece that
// does not fit goes back to the front (with "^n" after it when it had ended
// in a forced break); an empty result means the next piece alone is too wide.
std::u16string FillTextLine(std::u16string& text, const GraphicsFont* font, int size, RenderFontStyle fontStyle,
                            int width);

// Replaces the lines with the layout of the text. Without word wrap the text
// is one line, shortened to the width (breaks are not read). With word wrap
// every line after the first starts with the codes of the lines above it; a
// piece wider than the width, or the height limit (lines are added until
// their sizes reach maxHeight - size), ends the wrap with the rest shortened
// into one last line. No font: no lines.
void WrapText(const std::u16string& text, std::vector<std::u16string>& lines, const GraphicsFont* font, int size,
              RenderFontStyle fontStyle, int width, int maxHeight, bool wordWrap);

// WrapText in a text style's font, size and font style; an unknown style
// leaves the lines as they were.
void WrapTextInStyle(const std::u16string& text, std::vector<std::u16string>& lines, const std::string& styleName,
                     int width, int maxHeight, bool wordWrap);

// The text when it fits, else its longest fitting prefix; a prefix of more
// than four characters ends in "..." in place of its last three. A negative
// width gives an empty text.
std::u16string TruncateTextToWidth(const std::u16string& text, const GraphicsFont* font, int size,
                                   RenderFontStyle fontStyle, int width);

// The colour and font codes of a line, in order (doubled characters are not
// codes).
std::u16string GetFormatCodes(const std::u16string& line);

// The width of a text in the font (0 without a font).
int MeasureTextInFont(const std::u16string& text, const GraphicsFont* font, int size, RenderFontStyle fontStyle);

} // namespace GAME
