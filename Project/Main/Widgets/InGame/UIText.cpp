/*
 * Places and draws one text from a layout record and lets its owner change it afterwards.
 * LoadFromRecord fetches the record's table and hands it to the virtual ReadRecord, where a
 * subclass can add its own keys. Render and HandleMouseEvent both start from ScreenRect, so the
 * area that takes the mouse follows the rectangle the text is drawn in. Call the position and size
 * setters after loading, because a load overwrites the rectangle.
 */
#include "Main/Widgets/InGame/UIText.h"

#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

namespace {

// Record alignment texts, compared exactly; anything else keeps the current
// value. "Botton" is the word the layout records use for the bottom.
void ReadXAlignment(const std::string& value, GraphicsCanvas::XAlignment& alignment)
{
    if (value == "Left")
        alignment = GraphicsCanvas::XAlignLeft;
    else if (value == "Center")
        alignment = GraphicsCanvas::XAlignCenter;
    else if (value == "Right")
        alignment = GraphicsCanvas::XAlignRight;
}

void ReadYAlignment(const std::string& value, GraphicsCanvas::YAlignment& alignment)
{
    if (value == "Top")
        alignment = GraphicsCanvas::YAlignTop;
    else if (value == "Center")
        alignment = GraphicsCanvas::YAlignCenter;
    else if (value == "Botton")
        alignment = GraphicsCanvas::YAlignBottom;
}

std::u16string LocalizedTagText(const std::string& tag)
{
    return LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str());
}

} // namespace

void UIText::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    ReadRecord(objects->GetLoadTable(recordName));
}

void UIText::ReadRecord(const LoadTable& table)
{
    const std::string style = table.GetValue("style", "");
    // Colour and size count only for a record without a style. A missing colour key reads as 0, so
    // a record with neither style nor colours gives opaque black; a style name set earlier stays.
    if (style.empty())
    {
        color = Color(table.GetFloat("fontColorRed", 0.0f), table.GetFloat("fontColorGreen", 0.0f),
                      table.GetFloat("fontColorBlue", 0.0f), 1.0f);
        const int size = table.GetInt("fontSize", 0);
        if (size != 0)
            fontSize = size;
    }
    else
    {
        styleName = style;
    }

    textRect = Rect(static_cast<float>(table.GetInt("textBoxX", 0)), static_cast<float>(table.GetInt("textBoxY", 0)),
                    static_cast<float>(table.GetInt("textBoxXSize", 0)),
                    static_cast<float>(table.GetInt("textBoxYSize", 0)));
    // Record values are scaled once, here; SetPosition and SetSize store what they get, so a
    // caller must pass units that already fit the screen.
    if (IsUIDownsized())
    {
        Rect scaled = textRect;
        ScaleRect(textRect, scaled, UIScaleAll, false, true);
        textRect = scaled;
    }

    ReadXAlignment(table.GetValue("textAlignmentX", ""), xAlignment);
    ReadYAlignment(table.GetValue("textAlignmentY", ""), yAlignment);
}

Rect UIText::ScreenRect(const Vec2& offset) const
{
    return Rect(textRect.x + offset.x, textRect.y + offset.y, textRect.width, textRect.height);
}

void UIText::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (styleName.empty())
        return;
    const Rect rect = ScreenRect(offset);
    // The override takes font, size and shadow from the style and replaces only the colour;
    // fontSize is not used.
    if (colorOverride)
    {
        const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
        if (style == nullptr)
            return;
        canvas.RenderText(rect, color, text.c_str(), style->font, style->size, xAlignment, yAlignment,
                          style->dropShadow, style->shadowDistance, style->style, false);
        return;
    }
    canvas.RenderText(rect, text.c_str(), styleName, 1.0f, xAlignment, yAlignment);
}

bool UIText::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // The text plays no part, so an empty one still takes the event. A rectangle at (10, 20) with
    // offset (100, 50) is tested from (110, 70).
    if (!ScreenRect(offset).Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    return true;
}

void UIText::SetPosition(const Vec2& position)
{
    textRect.x = position.x;
    textRect.y = position.y;
}

void UIText::SetSize(const Vec2& size)
{
    textRect.width = size.x;
    textRect.height = size.y;
}

void UIText::SetNumber(int number)
{
    text = LocalizationManager::Instance()->Localize("IntFormat", number);
}

float UIText::GetTextWidth() const
{
    if (text.empty())
        return 0.0f;
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr || style->font == nullptr)
        return 0.0f;
    return static_cast<float>(style->font->GetTextWidth(text, style->size, style->style));
}

// The tag is resolved at once and not kept, so the text does not follow a later change of
// language.
void UIDynamicText::SetTextTag(const std::string& tag) { text = LocalizedTagText(tag); }

void UIDynamicText::SetText(const std::u16string& value) { text = value; }

void UITagText::ReadRecord(const LoadTable& table)
{
    // The base call reads geometry and style. The text is then replaced on each load, even when
    // textTag is missing and an empty tag is looked up.
    UIText::ReadRecord(table);
    text = LocalizedTagText(table.GetValue("textTag", ""));
}

} // namespace GAME
