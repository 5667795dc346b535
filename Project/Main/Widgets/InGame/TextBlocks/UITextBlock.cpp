/*
 * Wraps a text once when it is set and draws the stored lines on each Render. The style is kept by
 * name and looked up again for every draw, while the line breaks and line height stay as SetText
 * computed them. A change of text, style or width therefore has to go through SetText.
 */
#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

void UITextBlock::SetText(const std::u16string& text, const std::string& style, const Vec2& position, float width)
{
    centeringWidth = width;
    styleName = style;
    // Cleared here because WrapText is skipped for an unknown style, which must leave no old lines
    // behind.
    lines.clear();
    const FontStyle* found = StyleManager::Get()->FindStyle(style);
    if (found != nullptr)
        WrapText(text, lines, found->font, found->size, found->style, static_cast<int>(width - 2.0f * margin), -1,
                 true);
    lineHeight = found != nullptr ? static_cast<float>(found->size) * 1.1f : 0.0f;
    rect = Rect(position.x, position.y, width, static_cast<float>(lines.size()) * lineHeight);
}

void UITextBlock::SetTextTag(const std::string& tag, const std::string& style, const Vec2& position, float width)
{
    SetText(LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str()), style, position, width);
}

void UITextBlock::SetColor(const Color& value)
{
    colorOverride = true;
    color = value;
}

void UITextBlock::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr)
        return;
    for (size_t i = 0; i < lines.size(); ++i) {
        float x = offset.x + margin;
        // Each line is measured by itself, so lines of different lengths each get their own shift:
        // half of what they leave free of the full block width.
        if (centered)
            x += (centeringWidth -
                  static_cast<float>(MeasureTextInFont(lines[i], style->font, style->size, style->style))) *
                 0.5f;
        const float y = offset.y + rect.y + static_cast<float>(i) * lineHeight;
        if (colorOverride)
            canvas.RenderColoredText(static_cast<int>(x), static_cast<int>(y), lines[i], styleName, color);
        else
            canvas.RenderText(static_cast<int>(x), static_cast<int>(y), lines[i].c_str(), styleName, 1.0f);
    }
}

} // namespace GAME
