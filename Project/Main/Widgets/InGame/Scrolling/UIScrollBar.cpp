/*
 * Runs a vertical scroll bar made of a track, a thumb and two buttons, and keeps it in step with a
 * scroll window. Control flows two ways: a button step changes the window's offset and the thumb
 * is then placed from it, while a drag moves the thumb and the window is told afterwards. Presses
 * and releases share one hold state, which Update turns into repeated steps. Call SetLength before
 * SetThumbFraction, which sizes the thumb from the usable length computed there.
 */
#include "Main/Widgets/InGame/Scrolling/UIScrollBar.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"

namespace GAME {

UIScrollBar::UIScrollBar()
{
    upButton.SetNoScale(true, UIScaleAll);
    downButton.SetNoScale(true, UIScaleAll);
    // Each button has its own group because the two are hit-tested at different origins, the lower
    // one at the far end of the track.
    upGroup.AddButton(&upButton, this);
    downGroup.AddButton(&downButton, this);
}

void UIScrollBar::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    track.LoadFromRecord(table.GetValue("scrollTrack", ""));
    thumb.LoadFromRecord(table.GetValue("scrollBar", ""));
    upButton.LoadFromRecord(table.GetValue("upButton", ""));
    downButton.LoadFromRecord(table.GetValue("downButton", ""));
    const Rect design(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)),
                      0.0f, 0.0f);
    Rect scaled = design;
    if (IsUIDownsized())
        ScaleRect(design, scaled, UIScaleAll, false, true);
    position = Vec2(scaled.x, scaled.y);
}

void UIScrollBar::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    const Vec2 origin = position + offset;
    track.Render(canvas, origin, alpha);
    upButton.Render(canvas, origin, alpha);
    // The thumb's offset counts from below the upper button: with a button 16 high and an offset
    // of 40 it is drawn 56 below the origin.
    thumb.Render(canvas, Vec2(origin.x, origin.y + static_cast<float>(UpButtonHeight() + thumbOffset)), alpha);
    downButton.Render(canvas, Vec2(origin.x, origin.y + track.GetLength() - static_cast<float>(DownButtonHeight())),
                      alpha);
}

bool UIScrollBar::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    // Ends the drag wherever the button is released, and before the drag step below, so the
    // release itself does not move the thumb.
    if (event.type == Mouse::TypeLeftUp)
        dragging = false;
    const Vec2 origin = position + offset;
    upGroup.HandleMouseEvent(event, origin, taker);
    downGroup.HandleMouseEvent(
        event, Vec2(origin.x, origin.y + track.GetLength() - static_cast<float>(DownButtonHeight())), taker);
    if (dragging) {
        // Positive when the mouse went up: from 200 to 207 gives -7, and the thumb moves down by
        // 7.
        const int d = lastMouseY - static_cast<int>(event.y);
        if (d < 0)
            MoveThumbDown(-d);
        else if (d > 0)
            MoveThumbUp(d);
        lastMouseY = static_cast<int>(event.y);
    }
    if (event.type == Mouse::TypeLeftDown || event.type == Mouse::TypeLeftUp) {
        const Rect thumbRect(origin.x, origin.y + static_cast<float>(UpButtonHeight() + thumbOffset),
                             thumb.GetThickness(), thumb.GetLength());
        if (thumbRect.Contains(Vec2(event.x, event.y))) {
            OnThumbEvent(event.type == Mouse::TypeLeftDown ? EventPressed : EventReleased);
            // The press point becomes the start of the drag, so the first move does not make the
            // thumb jump.
            lastMouseY = static_cast<int>(event.y);
        }
    }
    Rect trackRect = track.GetBarRect();
    trackRect.x += origin.x;
    trackRect.y += origin.y;
    return trackRect.Contains(Vec2(event.x, event.y));
}

void UIScrollBar::Update(int elapsed)
{
    track.Update(elapsed);
    thumb.Update(elapsed);
    if (!held)
        return;
    // The press has already made one step; repeats wait for this delay and then for the interval.
    // The call that uses up the delay also counts its whole elapsed time against the interval.
    if (repeatDelay > 0)
        repeatDelay -= elapsed;
    if (repeatDelay > 0)
        return;
    repeatInterval -= elapsed;
    if (repeatInterval > 0)
        return;
    if (repeatAction == RepeatAction::Down)
        ScrollDownStep(kStep);
    else if (repeatAction == RepeatAction::Up)
        ScrollUpStep(kStep);
    // Restarted in full, so a long frame still gives a single step.
    repeatInterval = kRepeatInterval;
}

Rect UIScrollBar::GetRect()
{
    return Rect(position.x, position.y, upButton.GetSize().x, static_cast<float>(length));
}

void UIScrollBar::OnButtonEvent(int event, UIButton* button)
{
    if (event == EventPressed) {
        if (button != &upButton && button != &downButton)
            return;
        held = true;
        repeatAction = button == &downButton ? RepeatAction::Down : RepeatAction::Up;
        if (repeatAction == RepeatAction::Down)
            ScrollDownStep(kStep);
        else
            ScrollUpStep(kStep);
    } else if (event == EventReleased) {
        // Either button's release shares the thumb's reset, which ends the hold and any drag.
        OnThumbEvent(EventReleased);
    }
}

void UIScrollBar::OnThumbEvent(int event)
{
    if (event == EventPressed) {
        held = true;
        dragging = true;
        return;
    }
    if (event != EventReleased)
        return;
    repeatAction = RepeatAction::None;
    // Rearmed on release, so the next hold starts with the full delay.
    repeatDelay = kRepeatDelay;
    // The interval runs on from where the last hold left it: a hold let go
    // between repeats makes the next hold's first repeat wait for the rest.
    held = false;
    dragging = false;
}

void UIScrollBar::SetLength(int value)
{
    int end = 0;
    length = track.SetLength(value, end);
    // With a length of 200 and buttons 16 high, 168 remain for the thumb. The thumb is not
    // refitted here; SetThumbFraction does that.
    usableLength = length - UpButtonHeight() - DownButtonHeight();
}

void UIScrollBar::SetThumbFraction(float fraction)
{
    int end = 0;
    thumb.SetLength(static_cast<int>(static_cast<float>(usableLength) * fraction), end);
    // A longer thumb has less travel, so the old offset may lie past the end: with 168 usable and
    // a thumb of 42, an offset of 140 becomes 126.
    thumbOffset = std::clamp(thumbOffset, 0, ThumbTravel());
}

int UIScrollBar::GetThumbLength() const { return static_cast<int>(thumb.GetLength()); }

// Never negative, which std::clamp in SetThumbFraction relies on for its upper bound.
int UIScrollBar::ThumbTravel() const { return std::max(0, usableLength - GetThumbLength()); }

float UIScrollBar::GetThumbFraction() const
{
    // A thumb that fills its track has nowhere to go.
    const int travel = ThumbTravel();
    return travel > 0 ? static_cast<float>(thumbOffset) / static_cast<float>(travel) : 0.0f;
}

void UIScrollBar::ScrollUpStep(int pixels)
{
    if (window == nullptr)
        return;
    // The step is in the window's own offset, not in thumb pixels, and stops at zero.
    window->SetScrollOffset(std::max(0, window->GetScrollOffset() - pixels), false);
    SyncFromWindow();
}

void UIScrollBar::ScrollDownStep(int pixels)
{
    if (window == nullptr)
        return;
    window->SetScrollOffset(std::min(window->GetMaximumOffset(), window->GetScrollOffset() + pixels), false);
    SyncFromWindow();
}

// Moves by thumb pixels and works without a window too; one that is set hears of it only after the
// offset has been limited.
void UIScrollBar::MoveThumbDown(int pixels)
{
    thumbOffset = std::min(thumbOffset + pixels, ThumbTravel());
    if (window != nullptr)
        window->OnScrollBarMoved();
}

void UIScrollBar::MoveThumbUp(int pixels)
{
    thumbOffset = std::max(thumbOffset - pixels, 0);
    if (window != nullptr)
        window->OnScrollBarMoved();
}

void UIScrollBar::ScrollToTop()
{
    thumbOffset = 0;
    if (window != nullptr)
        window->OnScrollBarMoved();
}

void UIScrollBar::SyncFromWindow()
{
    const float fraction = window != nullptr ? window->GetScrollFraction() : 0.0f;
    // Truncated to whole pixels: a third of a travel of 100 gives 33. Without a window the thumb
    // returns to the top.
    thumbOffset = static_cast<int>(static_cast<float>(ThumbTravel()) * fraction);
}

// Takes design units and stores screen pixels, so feeding a stored position back in would scale it
// twice on a downsized interface.
void UIScrollBar::SetPosition(const Vec2& value)
{
    const Rect design(value.x, value.y, 0.0f, 0.0f);
    Rect scaled = design;
    if (IsUIDownsized())
        ScaleRect(design, scaled, UIScalePosition, false, true);
    position = Vec2(scaled.x, scaled.y);
}

} // namespace GAME
