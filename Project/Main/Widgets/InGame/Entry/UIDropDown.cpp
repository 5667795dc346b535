/*
 * Measures, draws and hit-tests a pop-up list. Layout works out the sizes from the current texts
 * and styles, and both Render and HandleMouseEvent run it first, so the drawn rows and the tested
 * rows agree. Rows run downwards: the headers, each at its own height, then the items at one
 * shared height. A button press is reported to the listener last, the chosen item before the
 * closing.
 */
#include "Main/Widgets/InGame/Entry/UIDropDown.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/TextMeasures.h"

namespace GAME {

namespace {

// Behind the lines, so that they read over the world.
const Color kDropDownBackground(0.0f, 0.0f, 0.0f, 0.75f);

// A style or font that is not found counts as zero width, so such a text can't widen the list.
float DropDownTextWidth(const std::u16string& text, const std::string& styleName)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    if (style == nullptr || style->font == nullptr)
        return 0.0f;
    return static_cast<float>(style->font->GetTextWidth(std::u16string_view(text), style->size, style->style));
}

float DropDownTextHeight(const std::u16string& text, const std::string& styleName)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(styleName);
    return style != nullptr ? MeasureTextHeight(text, static_cast<float>(style->size), 0.0f) : 0.0f;
}

} // namespace

void UIDropDown::AddItem(const std::string& tag)
{
    items.push_back({LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str()), false});
    // Grows in step with items: entry i here is the tag of item i, and HandleMouseEvent relies on
    // that.
    itemTags.push_back(tag);
}

void UIDropDown::AddHeader(const std::u16string& text, const std::string& styleName)
{
    headers.push_back({text, styleName});
}

void UIDropDown::Layout()
{
    // A fixed sample sets the height, so item rows are equal whatever their texts, and a row can
    // be found by division.
    lineHeight = DropDownTextHeight(u"Test String", normalStyle) + kLineSpacing;
    float widest = kMinimumWidth;
    for (const Item& item : items)
        widest = std::max(widest, DropDownTextWidth(item.text, normalStyle));
    headerHeight = 0.0f;
    for (const Header& header : headers) {
        widest = std::max(widest, DropDownTextWidth(header.text, header.style));
        headerHeight += DropDownTextHeight(header.text, header.style) + kLineSpacing;
    }
    width = widest + kPadding;
    // Three items at line height 20 under one header row of 25 give 3 * 20 + 25 = 85.
    height = lineHeight * static_cast<float>(items.size()) + headerHeight;
}

void UIDropDown::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    Layout();
    const float x = position.x + offset.x;
    float y = position.y + offset.y;
    canvas.RenderRect(Rect(x, y, width, height), kDropDownBackground);
    for (const Header& header : headers) {
        // Has to be the same sum as in Layout; otherwise the items would start somewhere other
        // than headerHeight and the mouse would pick the wrong row.
        const float rowHeight = DropDownTextHeight(header.text, header.style) + kLineSpacing;
        canvas.RenderText(Rect(x, y, width, rowHeight), header.text.c_str(), header.style, alpha,
                          GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter);
        y += rowHeight;
    }
    for (const Item& item : items) {
        canvas.RenderText(Rect(x, y, width, lineHeight), item.text.c_str(), item.highlighted ? brightStyle : normalStyle,
                          alpha, GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter);
        y += lineHeight;
    }
}

bool UIDropDown::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    if (listener == nullptr)
        return false;
    // The list is measured where it is drawn, also before its first drawing.
    Layout();
    // Cleared on each event, so at most one item is lit and none stays lit once the mouse leaves.
    for (Item& item : items)
        item.highlighted = false;
    const Rect area(position.x + offset.x, position.y + offset.y, width, height);
    const bool inside = area.Contains(Vec2(event.x, event.y));
    int index = -1;
    if (inside && lineHeight > 0.0f) {
        // With headerHeight 25 and lineHeight 20, a point 70 below the top gives 45 / 20, cut to
        // index 2. The test against zero matters because -5 / 20 would also be cut to 0 and pick
        // the first item.
        const float below = event.y - (offset.y + position.y) - headerHeight;
        // A point on a header is on no item.
        if (below >= 0.0f)
            index = static_cast<int>(below / lineHeight);
        if (index >= static_cast<int>(items.size()))
            index = -1;
        if (index >= 0)
            items[static_cast<size_t>(index)].highlighted = true;
    }
    if (inside && taker != nullptr)
        *taker = this;
    // Other events only update the highlight. A press outside goes on too: it closes the list but
    // returns false.
    if (event.type != Mouse::TypeLeftDown && event.type != Mouse::TypeRightDown)
        return inside;
    // The listener may close and delete the list: nothing of it is read after.
    UIDropDownListener* told = listener;
    if (index >= 0)
        told->OnDropDownItemChosen(itemTags[static_cast<size_t>(index)]);
    told->OnDropDownClose();
    return inside;
}

int UIDropDown::GetHighlightedItem() const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].highlighted)
            return static_cast<int>(i);
    return -1;
}

} // namespace GAME
