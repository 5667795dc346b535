/*
 * Word-wraps a text once and draws the stored lines centred in a rectangle. Each setter stores its
 * text and calls Relayout, which fills the lines and line height that Render reads, so a later
 * change to the style name or rectangle shows only after another Relayout.
 */
#include "Main/Widgets/InGame/UIMultiLineText.h"

#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

namespace {

// Lines of a multi-line text stand this many sizes apart.
constexpr float kLineSpacing = 1.1f;

} // namespace

void UIMultiLineText::SetTextTag(const std::string& tag)
{
    text = LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str());
    Relayout();
}

void UIMultiLineText::SetText(const std::u16string& value)
{
    text = value;
    Relayout();
}

void UIMultiLineText::Relayout()
{
    // Without a style the previous lines and line height stay as they were.
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr)
        return;
    WrapText(text, lines, style->font, style->size, style->style, static_cast<int>(textRect.width), -1, true);
    lineHeight = static_cast<float>(style->size) * kLineSpacing;
}

void UIMultiLineText::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (lines.empty() || styleName.empty())
        return;
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    // Half the block's height above the rectangle's middle: three lines of 22 in a height of 100
    // start at 50 - 33 = 17.
    float lineY = textRect.y + textRect.height * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f;
    for (const std::u16string& line : lines)
    {
        const float width = style != nullptr && style->font != nullptr
                                ? static_cast<float>(style->font->GetTextWidth(line, style->size, style->style))
                                : 0.0f;
        const float x = offset.x + textRect.x + textRect.width * 0.5f - width * 0.5f;
        canvas.RenderText(static_cast<int>(x), static_cast<int>(offset.y + lineY), line.c_str(), styleName, 1.0f,
                          GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop);
        lineY += lineHeight;
    }
}

void UIMultiLineTagText::ReadRecord(const LoadTable& table)
{
    // The base fields come first because SetText wraps at once, with whatever style name and
    // rectangle are set by then.
    UIText::ReadRecord(table);
    SetText(LocalizationManager::Instance()->Localize("SimpleStringFormat", table.GetValue("textTag", "")));
}

} // namespace GAME
