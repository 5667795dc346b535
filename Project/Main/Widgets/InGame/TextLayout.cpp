/*
 * Turns one string into lines by taking pieces off its front until nothing is left. NextTextToken
 * cuts a piece, FillTextLine joins pieces while they fit, and WrapText collects the lines and puts
 * the format codes seen so far before each. The remaining text is passed by reference and shrinks
 * at each step, so a piece that does not fit must be put back. Text that cannot be wrapped further
 * ends in TruncateTextToWidth.
 */
#include "Main/Widgets/InGame/TextLayout.h"

#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"

namespace GAME {

namespace {

struct BreakString
{
    std::u16string_view text;
    bool forced;
};

// In the order in which an equal position is decided.
constexpr BreakString kBreakStrings[] = {
    {u" ", false},
    {u"^N", true},
    {u"^n", true},
    {u"\n", true},
};

constexpr std::u16string_view kEllipsis = u"...";
// Shortened texts of up to this many characters keep all of them.
constexpr size_t kShortestWithEllipsis = 4;

bool IsCodeCharacter(char16_t c) { return c == u'^' || c == u'&'; }

} // namespace

int MeasureTextInFont(const std::u16string& text, const GraphicsFont* font, int size, RenderFontStyle fontStyle)
{
    // Without a font every text measures 0 and so fits any width from 0 up.
    return font != nullptr ? font->GetTextWidth(text, size, fontStyle) : 0;
}

std::u16string NextTextToken(std::u16string& text, bool& forcedBreak)
{
    forcedBreak = false;
    size_t bestPosition = std::u16string::npos;
    const BreakString* best = nullptr;
    for (const BreakString& candidate : kBreakStrings)
    {
        // The break nearest the front wins, whatever its kind, so the text is cut strictly from
        // left to right.
        const size_t position = text.find(candidate.text);
        if (position != std::u16string::npos && (best == nullptr || position < bestPosition))
        {
            bestPosition = position;
            best = &candidate;
        }
    }
    if (best == nullptr)
    {
        std::u16string piece = std::move(text);
        // A moved-from string has no guaranteed content, and callers loop until the text is empty.
        text.clear();
        return piece;
    }
    // A space stays in the piece, a forced break does not: "ab cd" gives "ab " and leaves "cd",
    // "ab^ncd" gives "ab" and also leaves "cd".
    const size_t pieceEnd = best->forced ? bestPosition : bestPosition + best->text.size();
    std::u16string piece = text.substr(0, pieceEnd);
    text.erase(0, bestPosition + best->text.size());
    forcedBreak = best->forced;
    return piece;
}

std::u16string FillTextLine(std::u16string& text, const GraphicsFont* font, int size, RenderFontStyle fontStyle,
                            int width)
{
    std::u16string line;
    while (!text.empty())
    {
        bool forcedBreak = false;
        std::u16string piece = NextTextToken(text, forcedBreak);
        std::u16string candidate = line + piece;
        // The joined line is measured as a whole, including a space at its end.
        if (MeasureTextInFont(candidate, font, size, fontStyle) > width)
        {
            // NextTextToken has already dropped the break, so it is written back, as "^n" whatever
            // its spelling was; otherwise the next line would run on past it.
            if (forcedBreak)
                piece += u"^n";
            text.insert(0, piece);
            break;
        }
        line = std::move(candidate);
        if (forcedBreak)
        {
            // WrapText takes an empty line as a sign to stop, so a blank line becomes a space:
            // "^n^nabc" gives " ", " " and "abc".
            if (line.empty())
                line = u" ";
            break;
        }
    }
    return line;
}

void WrapText(const std::u16string& text, std::vector<std::u16string>& lines, const GraphicsFont* font, int size,
              RenderFontStyle fontStyle, int width, int maxHeight, bool wordWrap)
{
    lines.clear();
    if (font == nullptr)
        return;
    // This comes before the word wrap test, so an unbounded text stays one line with its forced
    // breaks still in it.
    if (width == -1)
    {
        lines.push_back(text);
        return;
    }
    if (!wordWrap)
    {
        lines.push_back(TruncateTextToWidth(text, font, size, fontStyle, width));
        return;
    }

    // Lines are stored as separate strings, so each must start with the codes still in force.
    std::u16string carried;
    std::u16string rest = text;
    int height = 0;
    bool done = false;
    while (!rest.empty() && !done)
    {
        const std::u16string line = FillTextLine(rest, font, size, fontStyle, width);
        // Nothing was taken off the rest, so another round would repeat forever; the rest is
        // shortened below instead.
        if (line.empty())
            break;
        lines.push_back(carried + line);
        // Codes are read from the bare line; reading them from the stored one would add the
        // carried codes again.
        carried += GetFormatCodes(line);
        if (maxHeight != -1)
        {
            height += size;
            // Leaves room for the last line added below: with size 10 and maxHeight 30 the loop
            // stops after two lines, at 20 >= 20, and the rest becomes the third.
            done = height >= maxHeight - size;
        }
    }
    if (!rest.empty())
        lines.push_back(carried + TruncateTextToWidth(rest, font, size, fontStyle, width));
}

void WrapTextInStyle(const std::u16string& text, std::vector<std::u16string>& lines, const std::string& styleName,
                     int width, int maxHeight, bool wordWrap)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr)
        return;
    WrapText(text, lines, style->font, style->size, style->style, width, maxHeight, wordWrap);
}

std::u16string TruncateTextToWidth(const std::u16string& text, const GraphicsFont* font, int size,
                                   RenderFontStyle fontStyle, int width)
{
    // Here -1 is not unbounded; WrapText handles that value before it calls.
    if (width < 0)
        return std::u16string();
    if (MeasureTextInFont(text, font, size, fontStyle) <= width)
        return text;
    std::u16string shortened = text;
    while (!shortened.empty())
    {
        // Drops one character at a time and measures again, ending at the empty string at the
        // latest.
        shortened.pop_back();
        if (MeasureTextInFont(shortened, font, size, fontStyle) <= width)
            break;
    }
    // The dots replace characters and add none: "Hello wor" becomes "Hello ...", while "Hell"
    // stays as it is.
    if (shortened.size() > kShortestWithEllipsis)
        shortened.replace(shortened.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis);
    return shortened;
}

std::u16string GetFormatCodes(const std::u16string& line)
{
    std::u16string codes;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (!IsCodeCharacter(line[i]))
            continue;
        // A lone code character at the end starts nothing.
        if (i + 1 >= line.size())
            break;
        if (line[i + 1] != line[i])
        {
            codes += line[i];
            codes += line[i + 1];
        }
        // Steps over the second character of the pair, so in "^^r" the second '^' does not start a
        // code. "^ra^^b&B" gives "^r&B".
        ++i;
    }
    return codes;
}

} // namespace GAME
