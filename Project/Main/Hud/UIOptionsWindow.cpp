#include "Main/Hud/UIOptionsWindow.h"

#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Menus/MenuOptionsMenu.h"

namespace GAME {

UIOptionsWindow::UIOptionsWindow() = default;

UIOptionsWindow::~UIOptionsWindow() = default;

void UIOptionsWindow::OnShow()
{
    // No parent window and no menu manager: the screen only reports done.
    screen = std::make_unique<MenuOptionsMenu>(nullptr, nullptr);
}

void UIOptionsWindow::OnHide()
{
    if (inGameUI != nullptr) {
        inGameUI->ReloadKeyBindings();
        inGameUI->GetPlayerHud()->RefreshTutorialWindow();
        inGameUI->GetPlayerHud()->ShowExitWindow();
    }
    // The one place the screen goes: closing when done hides the window and
    // ends up here, so it is never deleted twice.
    screen.reset();
}

void UIOptionsWindow::CloseWhenDone()
{
    if (screen != nullptr && screen->IsDone())
        SetVisible(false);
}

void UIOptionsWindow::Render(GraphicsCanvas& canvas, const Vec2& /*offset*/, float /*alpha*/)
{
    ForwardRender(canvas);
}

void UIOptionsWindow::ForwardRender(GraphicsCanvas& canvas)
{
    // The screen draws in its own (screen) coordinates.
    if (screen != nullptr)
        screen->Render(&canvas);
}

bool UIOptionsWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& /*offset*/,
                                       UIWidget** /*taker*/)
{
    return ForwardMouseEvent(event);
}

bool UIOptionsWindow::ForwardMouseEvent(const InputDevice::MouseEvent& event)
{
    return screen != nullptr && screen->HandleMouseEvent(event);
}

bool UIOptionsWindow::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    return screen != nullptr && screen->HandleKeyEvent(event);
}

bool UIOptionsWindow::HandleEscape()
{
    if (!visible)
        return false;
    SetVisible(false);
    return true;
}

void UIOptionsWindow::Update(int /*elapsed*/)
{
    if (screen != nullptr)
        screen->Update();
}

} // namespace GAME
