#pragma once

#include <string>
#include <vector>

#include "Main/Widgets/InGame/Scrolling/UIScrollBar.h"

namespace GAME {

// A clipped rectangle of child widgets moved up by the scroll offset, with a
// scroll bar at its right edge that is shown (and takes the mouse) only while
// the children reach below the window and the owner has not said its content
// fits. Owns its children.
class UIScrollWindow : public UIWidget
{
public:
    UIScrollWindow();
    ~UIScrollWindow() override;

    // verticalScrollbar, positionX, positionY, width (bar included), height.
    void LoadFromRecord(const std::string& recordName) override;
    // The children clipped to the window, then the bar.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    // The children, the bar, then the scroll range from the children.
    void Update(int elapsed) override;
    // The rectangle with the bar's width.
    Rect GetRect() override;

    // Taken over; a child added twice is kept once.
    void AddWidget(UIWidget* widget);
    // Given back, not deleted.
    void RemoveWidget(UIWidget* widget);
    void DeleteWidgets();
    void SetPosition(const Vec2& value);
    // Width without the bar, and height; the bar's length follows.
    void SetSize(const Vec2& value);
    // From an owner that measures its content itself: 0 says it fits, a
    // negative height says nothing.
    void SetContentHeight(int height);
    void SetScrollOffset(int value, bool clamp);
    void SetScrollFraction(float fraction);
    float GetScrollFraction() const;
    // The offset to the thumb's place in its travel.
    void OnScrollBarMoved();
    void ScrollToTop() { scrollBar.ScrollToTop(); }
    // In the rectangle, the bar excluded.
    bool ContainsPoint(const Vec2& point) const { return rect.Contains(point); }

    bool IsBarShown() const { return scrollable && !fits; }
    int GetScrollOffset() const { return scrollOffset; }
    int GetMaximumOffset() const { return maximumOffset; }
    float GetContentHeight() const { return contentHeight; }
    const Rect& GetWindowRect() const { return rect; }
    const std::vector<UIWidget*>& GetWidgets() const { return children; }
    UIScrollBar& GetScrollBar() { return scrollBar; }

private:
    UIScrollBar scrollBar;
    Rect rect;
    float contentHeight = 0.0f;
    int32_t scrollOffset = 0;
    int32_t maximumOffset = 0;
    std::vector<UIWidget*> children;
    bool scrollable = false;
    bool fits = false;
};

} // namespace GAME
