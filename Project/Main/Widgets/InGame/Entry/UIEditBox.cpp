/*
 * A one-line text field that holds its text, a selection as two indexes, and the pixel rectangle
 * of that selection. Update runs the blinking and the scroll, Render fixes where the box stands,
 * and mouse and key events edit the text. Pixel positions come from the widths of text prefixes,
 * and SetSelection is the step that clamps indexes and turns them into the rectangle. The caret is
 * drawn at the rectangle's right end, so an empty selection is simply a caret.
 */
#include "Main/Widgets/InGame/Entry/UIEditBox.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

void UIEditBox::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    const Rect design(static_cast<float>(table.GetInt("LocationX", 0)), static_cast<float>(table.GetInt("LocationY", 0)),
                      static_cast<float>(table.GetInt("Width", 0)), static_cast<float>(table.GetInt("Height", 0)));
    Rect box = design;
    if (IsUIDownsized())
        ScaleRect(design, box, UIScaleAll, false, true);
    location = Vec2(box.x, box.y);
    // Until the first Render the box stands at its location.
    drawnRect = box;
    numericOnly = table.GetBool("NumericOnly", false);
    style = table.GetValue("Style", "");
    invertedStyle = table.GetValue("InvertedStyle", "");
    errorStyle = table.GetValue("ErrorStyle", "");
    // Puts the caret at the left edge of the box until a selection is set.
    selectionRect.x = location.x;
}

float UIEditBox::MeasureText(const std::u16string& value) const
{
    const FontStyle* found = StyleManager::Get()->FindStyle(DrawingStyle());
    if (found == nullptr || found->font == nullptr || value.empty())
        return 0.0f;
    // Measured as typed: colour and font codes are characters here.
    if (gEngine != nullptr)
        gEngine->DisableCharacterProcessing();
    const int width = found->font->GetTextWidth(std::u16string_view(value), found->size, found->style);
    // Turned back on before returning, since the switch belongs to the engine and not to this box.
    // The early return above comes before it is turned off.
    if (gEngine != nullptr)
        gEngine->EnableCharacterProcessing();
    return static_cast<float>(width);
}

// Gives the x of the gap before character count, measured from the start of the text; a count past
// the end gives the whole width.
float UIEditBox::PrefixWidth(size_t count) const { return MeasureText(text.substr(0, std::min(count, text.size()))); }

void UIEditBox::Update(int elapsed)
{
    caretTimer += elapsed;
    quarterTimer += elapsed;
    // With a blinkPeriod of 400, quarterBlink flips once its timer passes 100 and the caret once
    // its own passes 400. Both timers restart at 0, so time beyond the mark is dropped.
    if (quarterTimer > blinkPeriod / 4) {
        quarterTimer = 0;
        quarterBlink = !quarterBlink;
    }
    if (caretTimer > blinkPeriod) {
        caretTimer = 0;
        caretVisible = !caretVisible;
    }
    const float textWidth = MeasureText(text);
    // Zero or negative: a text 130 wide in a box 100 wide scrolls by -30, which holds the end of
    // the text at the right edge.
    scroll = textWidth > drawnRect.width ? drawnRect.width - textWidth : 0.0f;
}

void UIEditBox::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    // Stored and not just used here, because HandleMouseEvent tests the pointer against the place
    // last drawn.
    drawnRect.x = location.x + offset.x;
    drawnRect.y = location.y + offset.y;
    // The highlight moves with the box like the text and the caret do.
    if (selectionRect.width > 0.0f)
        canvas.RenderRect(Rect(selectionRect.x + scroll + offset.x, selectionRect.y, selectionRect.width,
                               selectionRect.height),
                          Color(1.0f, 1.0f, 1.0f, 0.5f));
    const int x = static_cast<int>(drawnRect.x + scroll);
    const int y = static_cast<int>(drawnRect.y);
    // The error style wins over the background: a text in error is drawn without its coloured box.
    if (error)
        canvas.RenderText(x, y, text.c_str(), errorStyle, 1.0f);
    else if (backgroundColor.alpha == 0.0f)
        canvas.RenderText(x, y, text.c_str(), style, 1.0f);
    else
        canvas.RenderTextBox(x, y, backgroundColor, text.c_str(), style, 1.0f, false, nullptr);
    if (caretVisible && focused)
        canvas.RenderRect(Rect(selectionRect.x + selectionRect.width + scroll + offset.x, drawnRect.y, 1.0f,
                               drawnRect.height),
                          Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void UIEditBox::SetSelection(int start, int end)
{
    const int length = static_cast<int>(text.size());
    start = std::clamp(start, 0, length);
    // The end is held at or after the start, so a reversed pair such as (5, 2) in a text of 8
    // becomes (5, 5) and is not swapped.
    end = std::clamp(end, start, length);
    selectionStart = start;
    selectionEnd = end;
    if (text.empty()) {
        selectionRect = Rect(location.x, location.y, 0.0f, 0.0f);
        selectionStart = selectionEnd = 0;
        return;
    }
    const float startX = PrefixWidth(static_cast<size_t>(start));
    // Prefix widths of 20 and 50 give a rectangle 20 to the right of the box's location and 30
    // wide.
    selectionRect = Rect(location.x + startX, drawnRect.y, PrefixWidth(static_cast<size_t>(end)) - startX,
                         drawnRect.height);
}

// Turns a pixel span, measured from the start of the text, into two indexes. Each edge snaps to
// the nearer side of the character under it: for one reaching from 10 to 20, an edge at 14 falls
// before it and one at 16 after it.
void UIEditBox::SelectRange(const Rect& range)
{
    const int length = static_cast<int>(text.size());
    if (length == 0) {
        SetSelection(0, 0);
        return;
    }
    // The loop below would make no pass for a single character, so the caret simply goes after it.
    if (length == 1) {
        SetSelection(1, 1);
        return;
    }
    int start = -1;
    int end = -1;
    const float right = range.x + range.width;
    // The last character is never tested: a point on it lies after it.
    for (int i = 1; i < length; ++i) {
        const float a = PrefixWidth(static_cast<size_t>(i - 1));
        const float b = PrefixWidth(static_cast<size_t>(i));
        const float middle = (a + b) / 2.0f;
        if (a <= range.x && range.x < b)
            start = range.x < middle ? i - 1 : i;
        if (a <= right && right < b)
            end = right < middle ? i - 1 : i;
    }
    // Still -1 when no tested character held the edge. In "abc" with characters 10 wide, a press
    // at 25 matches neither 0 to 10 nor 10 to 20, so both indexes become 3 and the caret stands at
    // the end.
    if (end < 0)
        end = length;
    if (start < 0)
        start = end;
    SetSelection(start, end);
}

bool UIEditBox::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& /*offset*/, UIWidget** /*taker*/)
{
    using Mouse = InputDevice::MouseEvent;
    const bool inside = drawnRect.Contains(Vec2(event.x, event.y));
    // mouseOver remembers the side the pointer was on, so the cursor is changed once per crossing
    // and not on each event.
    if (inside && !mouseOver) {
        SetCursor(kCursorOutside, kCursorInside);
        mouseOver = true;
    } else if (!inside && mouseOver) {
        SetCursor(kCursorInside, kCursorOutside);
        mouseOver = false;
    }
    // An event that shows the left button up ends the drag, even if no release event reached the
    // box.
    if (event.left == 0)
        dragging = false;
    if (event.type == Mouse::TypeLeftDown && inside) {
        BeginTextEntry();
        lastDragPoint = Vec2(event.x, event.y);
        // From screen to text position: with the location at 100, a scroll of -30 and a press at
        // 150, the point is 80 into the text.
        Rect range(event.x - location.x - scroll, 0.0f, 0.0f, 0.0f);
        if (range.x < 0.0f) {
            range.width += range.x;
            range.x = 0.0f;
        }
        SelectRange(range);
        focused = true;
        dragging = true;
        return true;
    }
    if (event.type == Mouse::TypeLeftDown) {
        // Only the box that has the keyboard gives it back.
        if (focused) {
            EndTextEntry();
            SetCursor(kCursorOutside, kCursorInside);
        }
        focused = false;
        return false;
    }
    if (event.type == Mouse::TypeState && dragging) {
        const float origin = location.x + scroll;
        // lastDragPoint stays where the button went down, so the span always runs between the
        // press and the pointer; taking min and max lets the drag go either way.
        float lo = std::min(lastDragPoint.x, event.x) - origin;
        const float hi = std::max(lastDragPoint.x, event.x) - origin;
        float width = hi - lo;
        // Cuts off the part left of the text: a span from -10 to 30 becomes 0 with width 30.
        if (lo < 0.0f) {
            width += lo;
            lo = 0.0f;
        }
        // Both points may lie left of the text, which would make the width negative.
        SelectRange(Rect(lo, 0.0f, std::max(0.0f, width), 0.0f));
        return true;
    }
    if (event.type == Mouse::TypeLeftUp)
        dragging = false;
    return inside;
}

// Needs both indexes to lie inside the text. It leaves selectionRect as it was, so callers follow
// it with SetSelection.
void UIEditBox::EraseSelection()
{
    text.erase(static_cast<size_t>(selectionStart), static_cast<size_t>(selectionEnd - selectionStart));
    selectionEnd = selectionStart;
}

bool UIEditBox::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (!focused || event.released != 0)
        return false;
    // Clamps the stored indexes to the current text before an erase or insert uses them.
    SetSelection(selectionStart, selectionEnd);
    switch (event.key) {
    case kKeyEraseBackward:
        if (text.empty())
            break;
        if (selectionEnd > selectionStart)
            EraseSelection();
        else if (selectionStart > 0)
            text.erase(static_cast<size_t>(--selectionStart), 1);
        // Collapses the selection to a caret and measures its rectangle again for the changed
        // text.
        SetSelection(selectionStart, selectionStart);
        break;
    case kKeyCommit:
        // Focus is dropped before the listener hears of the commit; HandleEscape does it the other
        // way round.
        focused = false;
        EndTextEntry();
        SetCursor(kCursorOutside, kCursorInside);
        Notify(UIEditBoxListener::CodeCommitted);
        break;
    case kKeyEraseForward:
        if (text.empty())
            break;
        if (selectionEnd > selectionStart)
            EraseSelection();
        else if (selectionStart < static_cast<int>(text.size()))
            text.erase(static_cast<size_t>(selectionStart), 1);
        SetSelection(selectionStart, selectionStart);
        break;
    default: {
        // Past this test the text is shorter than maxLength, so the subtraction in the resize
        // below can't wrap.
        if (static_cast<int>(text.size()) >= maxLength)
            break;
        std::u16string typed = event.GetText();
        if (typed.empty())
            break;
        if (numericOnly && (typed.size() != 1 || typed[0] < u'0' || typed[0] > u'9'))
            break;
        EraseSelection();
        // Never past the limit, whatever the key typed.
        typed.resize(std::min(typed.size(), static_cast<size_t>(maxLength) - text.size()));
        text.insert(static_cast<size_t>(selectionStart), typed);
        // With a limit of 5 and the caret at the end of "abcd", a typed "xy" is cut to "x" and the
        // caret lands at 5.
        const int caret = selectionStart + static_cast<int>(typed.size());
        SetSelection(caret, caret);
        break;
    }
    }
    // A focused box takes each key press, also one that changed nothing.
    return true;
}

// Gives up the keyboard but keeps the text as typed. The result is false with or without focus, so
// the key is never reported as taken.
bool UIEditBox::HandleEscape()
{
    if (focused) {
        EndTextEntry();
        SetCursor(kCursorOutside, kCursorInside);
        Notify(UIEditBoxListener::CodeCancelled);
        focused = false;
    }
    return false;
}

void UIEditBox::SetFocus(bool value)
{
    // Setting the same state again must not begin or end text entry a second time.
    if (value == focused)
        return;
    focused = value;
    if (value)
        BeginTextEntry();
    else
        EndTextEntry();
}

void UIEditBox::Clear()
{
    text.clear();
    // Resets the rectangle along with the indexes, so no highlight of the old text stays on
    // screen.
    SetSelection(0, 0);
}

void UIEditBox::SelectEnd()
{
    const int length = static_cast<int>(text.size());
    SetSelection(length, length);
}

// The listener gets the address of this function's parameter, which is valid only during the call
// and must not be kept.
void UIEditBox::Notify(int code)
{
    if (listener != nullptr)
        listener->OnEditBoxEvent(&code);
}

// Without an in-game UI this and the two helpers below do nothing, and the box still edits its
// text.
void UIEditBox::BeginTextEntry()
{
    if (inGameUI != nullptr)
        inGameUI->BeginTextEntry();
}

void UIEditBox::EndTextEntry()
{
    if (inGameUI != nullptr)
        inGameUI->EndTextEntry();
}

void UIEditBox::SetCursor(int cursor, int onlyIfCurrent)
{
    if (inGameUI != nullptr)
        inGameUI->SetCursor(cursor, onlyIfCurrent);
}

} // namespace GAME
