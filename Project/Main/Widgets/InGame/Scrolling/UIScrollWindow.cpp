/*
 * Shows child widgets through a clipped window by drawing them from an origin shifted up by the
 * scroll offset. Update measures the children, and from that come the scroll range, the thumb's
 * size and whether the bar is wanted, so the offset setters work with the range of the last
 * Update. Offset and thumb follow each other: those setters push the offset to the bar, while
 * OnScrollBarMoved reads it back from the thumb. The stored rectangle leaves out the bar, whose
 * width GetRect adds again.
 */
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

UIScrollWindow::UIScrollWindow() { scrollBar.SetWindow(this); }

UIScrollWindow::~UIScrollWindow() { DeleteWidgets(); }

void UIScrollWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    scrollBar.LoadFromRecord(table.GetValue("verticalScrollbar", ""));
    const Rect design(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)),
                      static_cast<float>(table.GetInt("width", 0)), static_cast<float>(table.GetInt("height", 0)));
    rect = design;
    if (IsUIDownsized())
        ScaleRect(design, rect, UIScaleAll, false, true);
    scrollBar.SetLength(static_cast<int>(rect.height));
    // The record's width includes the bar, whose own width is known only once it has loaded. With
    // a width of 200 and a bar 16 wide, the children get 184 and the bar stands at x 184.
    rect.width -= scrollBar.GetRect().width;
    scrollBar.SetPosition(Vec2(rect.width, 0.0f));
}

void UIScrollWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    Rect clip = IsBarShown() ? rect : GetRect();
    if (clip.width <= 0.0f || clip.height <= 0.0f) {
        LogLine(1, "Invalid window size: (%f, %f)", static_cast<double>(clip.width), static_cast<double>(clip.height));
        return;
    }
    clip.x += offset.x;
    clip.y += offset.y;
    if (clip.x >= static_cast<float>(canvas.GetWidth()) || clip.y >= static_cast<float>(canvas.GetHeight()))
        return;
    canvas.SetClippingRect(clip, true);
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y - static_cast<float>(scrollOffset));
    for (UIWidget* child : children)
        child->Render(canvas, origin, alpha);
    // The bar lies to the right of the children's clip, so the clip has to go first.
    canvas.ClearClippingRect();
    if (IsBarShown())
        scrollBar.Render(canvas, Vec2(clip.x, clip.y), alpha);
}

bool UIScrollWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const bool inside = rect.Contains(Vec2(event.x, event.y));
    if (inside && taker != nullptr)
        *taker = this;
    bool taken = inside;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y - static_cast<float>(scrollOffset));
    // The call comes first in the expression, so each child sees the event even when an earlier
    // one took it. A child that sets the taker replaces this window.
    for (UIWidget* child : children)
        taken = child->HandleMouseEvent(event, origin, taker) || taken;
    if (IsBarShown())
        taken = scrollBar.HandleMouseEvent(event, Vec2(rect.x + offset.x, rect.y + offset.y), taker) || taken;
    return taken;
}

void UIScrollWindow::Update(int elapsed)
{
    for (UIWidget* child : children)
        child->Update(elapsed);
    scrollBar.Update(elapsed);
    // The tiny start value keeps the division below from dividing by zero when there are no
    // children.
    float bottom = 0.0001f;
    for (UIWidget* child : children) {
        const Rect childRect = child->GetRect();
        bottom = std::max(bottom, childRect.y + childRect.height);
    }
    contentHeight = bottom;
    // Content shorter than the window does not scroll at all.
    maximumOffset = std::max(0, static_cast<int>(bottom - rect.height));
    // Children that shrank or left can leave the offset past the end. In a window 100 high with
    // content down to 250, the range is 150, so an offset of 180 becomes 150 and the thumb
    // fraction is 0.4.
    scrollOffset = std::clamp(scrollOffset, 0, maximumOffset);
    const float fraction = rect.height / bottom;
    if (fraction < 1.0f) {
        scrollBar.SetThumbFraction(fraction);
        scrollable = true;
    } else {
        scrollable = false;
    }
}

Rect UIScrollWindow::GetRect() { return Rect(rect.x, rect.y, rect.width + scrollBar.GetRect().width, rect.height); }

void UIScrollWindow::AddWidget(UIWidget* widget)
{
    // A duplicate would be drawn twice and deleted twice.
    if (widget != nullptr && std::find(children.begin(), children.end(), widget) == children.end())
        children.push_back(widget);
}

void UIScrollWindow::RemoveWidget(UIWidget* widget)
{
    children.erase(std::remove(children.begin(), children.end(), widget), children.end());
}

void UIScrollWindow::DeleteWidgets()
{
    for (UIWidget* child : children)
        delete child;
    children.clear();
}

void UIScrollWindow::SetPosition(const Vec2& value)
{
    const Rect design(value.x, value.y, rect.width, rect.height);
    Rect scaled = design;
    if (IsUIDownsized())
        ScaleRect(design, scaled, UIScalePosition, false, true);
    rect.x = scaled.x;
    rect.y = scaled.y;
}

void UIScrollWindow::SetSize(const Vec2& value)
{
    const Rect design(rect.x, rect.y, value.x, value.y);
    Rect scaled = design;
    if (IsUIDownsized())
        ScaleRect(design, scaled, UIScaleWidth | UIScaleHeight, false, true);
    rect.width = scaled.width;
    rect.height = scaled.height;
    scrollBar.SetLength(static_cast<int>(rect.height));
    scrollBar.SetPosition(Vec2(rect.width, 0.0f));
    // A resize sends the bar back to the top, so a caller that wants another place sets it
    // afterwards.
    scrollBar.ScrollToTop();
}

void UIScrollWindow::SetContentHeight(int height)
{
    // A negative height clears the flag, which leaves the choice to the children's measure in
    // Update.
    if (height <= 0) {
        fits = height == 0;
        return;
    }
    if (static_cast<float>(height) < rect.height) {
        fits = true;
        return;
    }
    scrollBar.SetThumbFraction(rect.height / static_cast<float>(height));
    fits = false;
}

void UIScrollWindow::SetScrollOffset(int value, bool clamp)
{
    // An unclamped value stands only until the next Update, which limits it to the range.
    scrollOffset = clamp ? std::clamp(value, 0, maximumOffset) : value;
    scrollBar.SyncFromWindow();
}

void UIScrollWindow::SetScrollFraction(float fraction)
{
    scrollOffset = std::clamp(static_cast<int>(static_cast<float>(maximumOffset) * fraction), 0, maximumOffset);
    scrollBar.SyncFromWindow();
}

float UIScrollWindow::GetScrollFraction() const
{
    return maximumOffset != 0 ? static_cast<float>(scrollOffset) / static_cast<float>(maximumOffset) : 0.0f;
}

void UIScrollWindow::OnScrollBarMoved()
{
    // The thumb leads here, so it is not synced back.
    scrollOffset = static_cast<int>(scrollBar.GetThumbFraction() * static_cast<float>(maximumOffset));
}

} // namespace GAME
