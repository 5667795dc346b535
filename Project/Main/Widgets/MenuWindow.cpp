#include "Main/Widgets/MenuWindow.h"

#include "Engine/Graphics/GraphicsCanvas.h"

namespace GAME {

MenuWindow::MenuWindow(MenuControl* parent, MenuManager* manager, const Color& background)
    : MenuControl(parent), backgroundColor(background), manager(manager)
{
}

bool MenuWindow::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (MenuControl::HandleMouseEvent(event))
        return true;
    return event.x >= rect.x && event.x < rect.x + rect.width && event.y >= rect.y && event.y < rect.y + rect.height;
}

void MenuWindow::Update()
{
    for (MenuControl* child : children)
        child->Update();
}

void MenuWindow::Render(GraphicsCanvas* canvas)
{
    RenderBackground(canvas);
    MenuControl::Render(canvas);
}

void MenuWindow::QueueMessage(const char* tag)
{
    queuedMessageTag = tag != nullptr ? tag : "";
}

void MenuWindow::RenderBackground(GraphicsCanvas* canvas)
{
    if (canvas == nullptr || backgroundColor.alpha <= 0.0f)
        return;
    const float inset = static_cast<float>(backgroundInset);
    canvas->RenderRect(Rect(rect.x + inset, rect.y + inset, rect.width - 2.0f * inset, rect.height - 2.0f * inset),
                       RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, backgroundColor);
}

} // namespace GAME
