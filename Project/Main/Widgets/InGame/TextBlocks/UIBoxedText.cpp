/*
 * Wraps a text to a layout rectangle, works out where the paragraph goes and draws it over a
 * coloured box. Lines and placement are computed only in SetText, so the layout rectangle and the
 * style have to be in place before it, and a later change to either needs another SetText to be
 * laid out again.
 */
#include "Main/Widgets/InGame/TextBlocks/UIBoxedText.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

void UIBoxedText::ReadRecord(const LoadTable& table)
{
    UIText::ReadRecord(table);
    boxColor = Color(table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                     table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f));
    const Rect design(static_cast<float>(table.GetInt("textBoxX", 0)), static_cast<float>(table.GetInt("textBoxY", 0)),
                      static_cast<float>(table.GetInt("textBoxXSize", 0)),
                      static_cast<float>(table.GetInt("textBoxYSize", 0)));
    layoutRect = design;
    if (IsUIDownsized())
        ScaleRect(design, layoutRect, UIScaleAll, true, false);
    textRect = Rect();
}

void UIBoxedText::SetText(const std::u16string& value)
{
    // The lines go first, so an empty text or an unknown style leaves nothing for Render to draw.
    lines.clear();
    text = value;
    if (value.empty())
        return;
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr || style->font == nullptr)
        return;
    WrapText(value, lines, style->font, style->size, style->style, static_cast<int>(layoutRect.width),
             static_cast<int>(layoutRect.height), true);
    // Only the line with the most characters is measured, and the first one wins a tie.
    const std::u16string* longest = nullptr;
    for (const std::u16string& line : lines)
        if (longest == nullptr || line.size() > longest->size())
            longest = &line;
    const float w = longest != nullptr ? static_cast<float>(style->font->GetTextWidth(
                                             std::u16string_view(*longest), style->size, RenderFontStyleNormal))
                                       : 0.0f;
    // Three lines in a style of size 14 take 3 * 16 + 15 = 63.
    const float h = static_cast<float>(lines.size()) * static_cast<float>(style->size + 2) + 15.0f;
    const float middle = layoutRect.y + layoutRect.height / 2.0f;
    // In a layout rectangle at y 100 and 200 high, the middle is 200 and the bottom 300. A
    // paragraph of 63 ends at 263 and starts at the middle; one of 120 would end at 320, so it
    // starts at 100.
    const float top = middle + h > layoutRect.y + layoutRect.height ? layoutRect.y : middle;
    textRect = Rect(layoutRect.x, top, w + 15.0f, h);
}

void UIBoxedText::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (lines.empty() || styleName.empty())
        return;
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr)
        return;
    const int centerX = static_cast<int>(textRect.x + textRect.width / 2.0f + offset.x);
    const int centerY = static_cast<int>(textRect.y + textRect.height / 2.0f + offset.y);
    canvas.RenderTextParagraph(centerX, centerY, style->color, boxColor, lines, styleName, true);
}

} // namespace GAME
