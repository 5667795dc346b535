/*
 * Measures a block of text in one pass over its characters. The height grows with each line break
 * found; the width cuts the text at the breaks and keeps the widest piece. Both width overloads
 * share one template, so narrow and wide text follow the same rules.
 */
#include "Main/Hud/TextMeasures.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsFont.h"

namespace GAME {

float MeasureTextHeight(std::u16string_view text, float size, float spacing)
{
    if (text.empty())
        return 0.0f;
    // The first line needs no break. With size 10 and spacing 2, "a^nb" gives 10 + 12 = 22.
    float height = size;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\n')
        {
            height += size + spacing;
        }
        else if (text[i] == u'^')
        {
            // A caret at the very end has no letter to read.
            if (i + 1 >= text.size())
                break;
            if (text[i + 1] == u'n' || text[i + 1] == u'N')
                height += size + spacing;
            // The letter (or the second caret of a doubled one) is used up.
            ++i;
        }
    }
    return height;
}

} // namespace GAME

namespace GAME {

namespace {

template <typename Char>
float TextMeasuresWidthOf(const GraphicsFont& font, std::basic_string_view<Char> text, int size)
{
    constexpr size_t kLongestMeasured = 255;
    int widest = 0;
    size_t start = 0;
    const auto measure = [&](size_t end) {
        const size_t length = std::min(end - start, kLongestMeasured);
        widest = std::max(widest, font.GetTextWidth(text.substr(start, length), size, RenderFontStyleNormal));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == Char('\n')) {
            measure(i);
            start = i + 1;
        } else if (text[i] == Char('^') && i + 1 < text.size() && (text[i + 1] == Char('n') || text[i + 1] == Char('N'))) {
            measure(i);
            // Steps over caret and letter: in "ab^ncd" the first line is [0, 2) and the next
            // starts at 4.
            start = i + 2;
            ++i;
        }
    }
    // After a final break nothing is left, and an empty line could not be the widest.
    if (start < text.size())
        measure(text.size());
    return static_cast<float>(widest);
}

} // namespace

float MeasureTextWidth(const GraphicsFont& font, std::string_view text, int size)
{
    return TextMeasuresWidthOf(font, text, size);
}

float MeasureTextWidth(const GraphicsFont& font, std::u16string_view text, int size)
{
    return TextMeasuresWidthOf(font, text, size);
}

} // namespace GAME
