#pragma once

#include <memory>
#include <string>

#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class MenuOptionsMenu;

// The settings during a game: the front end's options screen, made when the
// window is shown and deleted when it is hidden, drawn and fed by this
// window. While it is shown the HUD keeps the game paused and gives it every
// input. Closing it puts the new key bindings into the game at once and
// brings the exit window back.
class UIOptionsWindow : public UIWindow
{
public:
    UIOptionsWindow();
    ~UIOptionsWindow() override;
    UIOptionsWindow(const UIOptionsWindow&) = delete;
    UIOptionsWindow& operator=(const UIOptionsWindow&) = delete;

    // The screen has its own layout.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void OnShow() override;
    void OnHide() override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleEscape() override;
    // The screen's own per-frame work (its list's tooltip, its boxes).
    void Update(int elapsed) override;

    // Called by the HUD at the end of every update: a screen that reports
    // done is closed by hiding the window, which deletes it once.
    virtual void CloseWhenDone();
    virtual bool Reserved() { return false; }
    virtual bool ForwardMouseEvent(const InputDevice::MouseEvent& event);
    virtual void ForwardRender(GraphicsCanvas& canvas);

    MenuOptionsMenu* GetScreen() const { return screen.get(); }

private:
    std::unique_ptr<MenuOptionsMenu> screen;
};

} // namespace GAME
