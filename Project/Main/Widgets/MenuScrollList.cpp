/*
 * Handles a vertical scroll bar by turning wheel, button, page and drag input into one clamped
 * value and laying the thumb out from it. The constructor fixes the buttons and the track from the
 * texture sizes; the thumb and the two page areas around it are rebuilt by each SetValue. Mouse
 * handling changes the value only through that method, so what is drawn and what can be hit stay
 * in step. SetRange and SetPageSize first recompute the maximum, then set the old value again to
 * pull it inside the new limits.
 */
#include "Main/Widgets/MenuScrollList.h"

#include <cmath>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/InterfaceSkin.h"
#include "Main/Widgets/MenuControlResources.h"
#include "Main/Widgets/MenuDropBoxFrame.h"

namespace GAME {

MenuScrollList::MenuScrollList(MenuControl* parent, float height, float rightEdge, float top_,
                               const char* upUpTexture, const char* upDownTexture, const char* upDisabledTexture,
                               const char* downUpTexture, const char* downDownTexture,
                               const char* downDisabledTexture, const char* thumbTexture, const char* skinFileName)
    : MenuControl(parent)
{
    // The parent's position is added once, here, so that the rectangles below share the
    // coordinates of the mouse events they are tested against.
    if (parent != nullptr) {
        rightEdge += parent->MenuControl::GetPosition().x;
        top_ += parent->MenuControl::GetPosition().y;
    }
    upUp = LoadMenuTexture(upUpTexture);
    upDown = LoadMenuTexture(upDownTexture);
    upDisabled = LoadMenuTexture(upDisabledTexture);
    downUp = LoadMenuTexture(downUpTexture);
    downDown = LoadMenuTexture(downDownTexture);
    downDisabled = LoadMenuTexture(downDisabledTexture);
    thumb = LoadMenuTexture(thumbTexture);

    barHeight = height;
    barWidth = TextureWidth(upUp);
    left = rightEdge - barWidth;
    top = top_;
    upRect = Rect(left, top, TextureWidth(upUp), TextureHeight(upUp));
    downRect = Rect(left, top + barHeight - TextureHeight(downUp), TextureWidth(downUp), TextureHeight(downUp));
    // The track is what the two buttons leave: a bar 200 high with buttons 16 high gives a track
    // of 168.
    trackLength = barHeight - TextureHeight(upUp) - TextureHeight(downUp);
    trackTop = top + TextureHeight(upUp);
    trackBottom = trackTop + trackLength;
    // Centres the thumb across the bar. The same gap is kept above and below it in the track: a
    // bar 16 wide and a thumb 12 wide give 2.
    thumbInset = (barWidth - TextureWidth(thumb)) * 0.5f;
    barRect = Rect(left, top, barWidth, barHeight);
    rect = barRect;
    colour = Color(1.0f, 1.0f, 1.0f, 1.0f);
    skin = std::make_unique<InterfaceSkin>(skinFileName != nullptr ? skinFileName : "");
    // Must come last: it lays out the thumb and page rectangles from the track fields and the
    // thumb texture set above.
    SetValue(0.0f);
}

MenuScrollList::~MenuScrollList()
{
    for (const GraphicsTexture** texture : {&upUp, &upDown, &upDisabled, &downUp, &downDown, &downDisabled, &thumb})
        UnloadMenuTexture(*texture);
}

void MenuScrollList::UpdateMaxValue()
{
    // Range and page count units, the maximum is in value terms: 50 units, 20 to a page and a step
    // of 10 give 300. Content shorter than a page gives 0, so nothing scrolls.
    maxValue = range < pageSize ? 0.0f : (range - pageSize) * step;
}

void MenuScrollList::SetRange(float value_)
{
    range = value_;
    UpdateMaxValue();
    SetValue(value);
}

void MenuScrollList::SetPageSize(float value_)
{
    pageSize = value_;
    UpdateMaxValue();
    SetValue(value);
}

int MenuScrollList::GetPosition() const
{
    // A zero step has no units to count.
    return step != 0.0f ? static_cast<int>(value / step) : 0;
}

float MenuScrollList::Travel() const
{
    // A track of 168, a thumb 20 high and an inset of 2 leave 144 pixels of movement.
    return trackLength - TextureHeight(thumb) - 2.0f * thumbInset;
}

void MenuScrollList::SetValue(float newValue)
{
    value = newValue < minValue ? minValue : (newValue > maxValue ? maxValue : newValue);
    // A list that cannot scroll, or a thumb that fills its track, stays at
    // the top: no division by zero, no negative travel.
    const float travel = Travel();
    const float span = maxValue - minValue;
    // minValue stays 0, so value / span is the fraction scrolled: value 150 of 300 with a travel
    // of 144 puts the thumb 72 pixels down.
    const float offset = (span > 0.0f && travel > 0.0f) ? value / span * travel : 0.0f;
    const float thumbTop = trackTop + thumbInset + offset;
    const float thumbBottom = thumbTop + TextureHeight(thumb);
    thumbRect = Rect(left + thumbInset, thumbTop, TextureWidth(thumb), TextureHeight(thumb));
    // The page areas take up the track above and below the thumb, so they grow and shrink as it
    // moves.
    pageUpRect = Rect(left, trackTop, barWidth, thumbTop - trackTop);
    pageDownRect = Rect(left, thumbBottom, barWidth, trackBottom - thumbBottom);
}

bool MenuScrollList::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    const Vec2 p(event.x, event.y);
    bool result = false;
    // The wheel works anywhere over the parent, not just over the bar, and is taken even when the
    // value is already at its end. Without a parent the wheel does nothing.
    if (parent != nullptr && parent->MenuControl::GetPosition().Contains(p)) {
        if (event.type == InputDevice::MouseEvent::TypeWheelUp) {
            result = true;
            if (value > minValue)
                SetValue(value - step);
        } else if (event.type == InputDevice::MouseEvent::TypeWheelDown) {
            result = true;
            if (value < maxValue)
                SetValue(value + step);
        }
    }
    const bool press = event.type == InputDevice::MouseEvent::TypeLeftDown;
    if (press && upRect.Contains(p)) {
        upPressed = true;
        result = true;
        if (value > minValue)
            SetValue(value - step);
    }
    if (press && downRect.Contains(p) && !downPressed) {
        downPressed = true;
        result = true;
        if (value < maxValue)
            SetValue(value + step);
    }
    if (press) {
        // SetValue clamps, so a page past either end stops there. The else chain matters: paging
        // moves the thumb, perhaps under the pointer, and the same press must not go on to start a
        // drag.
        if (pageUpRect.Contains(p)) {
            SetValue(value - step * pageSize);
            result = true;
        } else if (pageDownRect.Contains(p)) {
            SetValue(value + step * pageSize);
            result = true;
        } else if (thumbRect.Contains(p)) {
            dragging = true;
            grabOffset = p.y - thumbRect.y;
            // Equals the thumb's present offset in its travel, so the first drag step is measured
            // from where the thumb stands and it does not jump.
            lastDragOffset = p.y - (trackTop + thumbInset) - grabOffset;
            result = true;
        }
    }
    // Moves outside the track are skipped without updating lastDragOffset, so the first move back
    // inside covers the whole distance at once.
    if (dragging && event.type == InputDevice::MouseEvent::TypeState && trackTop < p.y && p.y < trackBottom) {
        const float offset = p.y - (trackTop + thumbInset) - grabOffset;
        const float delta = offset - lastDragOffset;
        lastDragOffset = offset;
        const float travel = Travel();
        // Scales pixels to value: with a maximum of 300 and a travel of 144, a move of 48 pixels
        // adds 100.
        if (travel > 0.0f)
            SetValue(value + (maxValue - minValue) / travel * delta);
        result = true;
    }
    if (event.type == InputDevice::MouseEvent::TypeLeftUp) {
        upPressed = false;
        downPressed = false;
        if (dragging) {
            dragging = false;
            // Releasing the thumb snaps the value down to a whole unit: 47 with a step of 20
            // becomes 40.
            SetValue(static_cast<float>(GetPosition()) * step);
        }
    }
    return result;
}

void MenuScrollList::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const GraphicsTexture* up = upPressed ? upDown : upUp;
    canvas->RenderRect(upRect, TextureRect(up), up, white);
    const Rect track(left, top + TextureHeight(upUp), barWidth,
                     barHeight - TextureHeight(upUp) - TextureHeight(downUp));
    canvas->RenderRect(track, Color(0.0f, 0.0f, 0.0f, 1.0f));
    RenderDropBoxFrame(skin.get(), track, canvas);
    // A thumb taller than the track is left out, as it would cover the buttons.
    if (TextureHeight(thumb) <= trackLength)
        canvas->RenderRect(thumbRect, TextureRect(thumb), thumb, white);
    const GraphicsTexture* down = downPressed ? downDown : downUp;
    canvas->RenderRect(downRect, TextureRect(down), down, white);
}

} // namespace GAME
