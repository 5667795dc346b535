#pragma once

#include <string>

#include "Main/Widgets/InGame/Scrolling/UIThreePartBar.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"

namespace GAME {

class UIScrollWindow;

// The vertical bar at the right edge of a scroll window: a track, a thumb
// that travels in the track between an up and a down button, and the two
// buttons, which scroll in steps of 5 pixels and repeat while held. The thumb
// can be dragged. Positions are relative to the window's top-left corner.
class UIScrollBar : public UIWidget, public UIButtonListener
{
public:
    static constexpr int kStep = 5;
    static constexpr int kRepeatDelay = 300;
    static constexpr int kRepeatInterval = 100;

    UIScrollBar();

    // scrollTrack, scrollBar (the thumb), upButton, downButton, positionX, positionY.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // Only the buttons set the taker; the result says whether the event lies
    // on the track.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    // (position, the up button's width, length).
    Rect GetRect() override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetWindow(UIScrollWindow* value) { window = value; }
    // The track's length; the thumb travels in what the buttons leave.
    void SetLength(int value);
    // The thumb's length as that share of the usable length.
    void SetThumbFraction(float fraction);
    // Where the thumb stands in its travel, 0 to 1; 0 when it has no travel.
    float GetThumbFraction() const;
    void ScrollUpStep(int pixels);
    void ScrollDownStep(int pixels);
    void MoveThumbDown(int pixels);
    void MoveThumbUp(int pixels);
    void ScrollToTop();
    // The thumb to the window's scroll fraction.
    void SyncFromWindow();
    // Scaled as a position on a downsized interface.
    void SetPosition(const Vec2& value);

    int GetLength() const { return length; }
    int GetUsableLength() const { return usableLength; }
    int GetThumbOffset() const { return thumbOffset; }
    int GetThumbLength() const;
    bool IsHeld() const { return held; }
    bool IsDragging() const { return dragging; }
    UIVerticalThreePartBar& GetTrack() { return track; }
    UIVerticalThreePartBar& GetThumb() { return thumb; }
    UIBitmapButton& GetUpButton() { return upButton; }
    UIBitmapButton& GetDownButton() { return downButton; }

private:
    enum class RepeatAction
    {
        None,
        Up,
        Down,
    };

    void OnThumbEvent(int event);
    // The pixels the thumb can move: never below 0.
    int ThumbTravel() const;
    int UpButtonHeight() const { return static_cast<int>(upButton.GetSize().y); }
    int DownButtonHeight() const { return static_cast<int>(downButton.GetSize().y); }

    UIScrollWindow* window = nullptr;
    UIVerticalThreePartBar track;
    UIVerticalThreePartBar thumb;
    UIPushButtonGroup upGroup;
    UIPushButtonGroup downGroup;
    UIBitmapButton upButton;
    UIBitmapButton downButton;
    Vec2 position;
    int32_t length = 0;
    int32_t usableLength = 0;
    int32_t thumbOffset = 0;
    bool held = false;
    bool dragging = false;
    int32_t lastMouseY = 0;
    int32_t repeatDelay = kRepeatDelay;
    int32_t repeatInterval = 0;
    RepeatAction repeatAction = RepeatAction::None;
};

} // namespace GAME
