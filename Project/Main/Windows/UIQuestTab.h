#pragma once

#include <string>

#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class UIWindowQuest;

// A page of the quest window: a background and a scroll window at the
// page's position, with hooks for the page kinds.
class UIQuestTab : public UIWidget
{
public:
    explicit UIQuestTab(UIWindowQuest* owner) : owner(owner) {}

    // questTabBackground, questTabScrollWindow, positionX/Y, then the load hook.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;

    void Hide();
    void Show();
    bool IsHidden() const { return hidden; }
    void ScrollToTop() { scrollWindow.ScrollToTop(); }
    void AddToScrollWindow(UIWidget* widget) { scrollWindow.AddWidget(widget); }
    void RemoveFromScrollWindow(UIWidget* widget) { scrollWindow.RemoveWidget(widget); }
    UIScrollWindow& GetScrollWindow() { return scrollWindow; }
    const Vec2& GetPosition() const { return position; }

protected:
    virtual void OnLoad(const std::string& /*recordName*/) {}
    virtual bool OnMouse(const InputDevice::MouseEvent& /*event*/, const Vec2& /*offset*/, UIWidget** /*taker*/)
    {
        return false;
    }
    virtual void OnRender(GraphicsCanvas& /*canvas*/, const Vec2& /*offset*/) {}
    virtual void OnUpdate(int /*elapsed*/) {}
    virtual void OnHideTab() {}
    virtual void OnShowTab() {}
    // Screen units from design units on a downsized screen.
    static float ScaleX(float value);

    Vec2 position;
    UIScrollWindow scrollWindow;
    UIRecordBitmap background;
    bool hidden = false;
    UIWindowQuest* owner = nullptr;
};

} // namespace GAME
