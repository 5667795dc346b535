/*
 * Sizes a small bordered window around a text label, moves it with the pointer and holds back its
 * drawing until a delay has passed. SetText measures the label and starts the clock,
 * HandleMouseEvent repositions the window, and Render compares the clock with the delay. The
 * label's measured width doubles as the test for having something to show.
 */
#include "Main/Widgets/MenuToolTip.h"

#include <algorithm>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

MenuToolTip::MenuToolTip(MenuControl* parent, MenuManager* manager)
    : MenuWindow(parent, manager, Color(0.0f, 0.0f, 0.0f, 0.5f))
{
    label = new MenuRichText(this, nullptr, nullptr, "Fonts/Albertus MT Light.fnt", 16.0f,
                             Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, false, -1, 50);
    label->SetTextAlignment(GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter);
    AddChild(label);
    SetBorderStyle("Menu/BorderTextBox*01.tex");
}

void MenuToolTip::SetText(std::u16string text)
{
    label->SetText(text);
    const float textWidth = label->GetTextWidth();
    const float textHeight = label->GetTextHeight();
    const Rect& anchor = label->GetPosition();
    // A text of 100 by 16 with its anchor at (300, 200) gives a window at (245, 187) of 110 by 26.
    rect = Rect(anchor.x - (textWidth * 0.5f + 5.0f), anchor.y - (textHeight * 0.5f + 5.0f), textWidth + 10.0f,
                textHeight + 10.0f);
    // Relative to the tooltip: its centre.
    label->SetRect(rect.width * 0.5f, rect.height * 0.5f, anchor.width, anchor.height);
    // Changing the text while the delay runs does not restart it; only Clear makes the next text
    // wait again.
    if (!timing) {
        shownSince = GetSystemTime();
        timing = true;
    }
}

void MenuToolTip::SetTextTag(const char* tag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    // A null tag, a missing manager or a null result all end as an empty text, which keeps the
    // tooltip undrawn.
    const char16_t* text = localization != nullptr && tag != nullptr ? localization->Localize(tag) : nullptr;
    SetText(text != nullptr ? std::u16string(text) : std::u16string());
}

void MenuToolTip::Clear()
{
    label->SetText(std::u16string());
    shownSince = 0;
    timing = false;
}

bool MenuToolTip::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (label->GetTextWidth() <= 0.0f || event.type != InputDevice::MouseEvent::TypeState)
        return false;
    float x = event.x - rect.width;
    float y = event.y - rect.height;
    if (parent != nullptr) {
        const Rect& area = parent->GetPosition();
        // With a parent from 0 to 800 and a tooltip 110 wide, a pointer at 50 gives -60, raised to
        // 0. The right and bottom limits come last, so they win for a tooltip larger than its
        // parent.
        x = std::max(x, area.x);
        y = std::max(y, area.y);
        x = std::min(x, area.x + area.width - rect.width);
        y = std::min(y, area.y + area.height - rect.height);
        // SetPosition is relative to the parent.
        x -= area.x;
        y -= area.y;
    }
    SetPosition(x, y);
    return false;
}

void MenuToolTip::Render(GraphicsCanvas* canvas)
{
    if (label->GetTextWidth() > 0.0f && timing && GetSystemTime() - shownSince > kDelayMilliseconds)
        MenuWindow::Render(canvas);
}

} // namespace GAME
