/*
 * Gives the quest window's pages their shared frame: a background and a scroll window placed at
 * one position. Each public step does the common work first and then calls a virtual hook, so a
 * page kind adds its own loading, drawing, input or updating without repeating the frame.
 */
#include "Main/Windows/UIQuestTab.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

float UIQuestTab::ScaleX(float value)
{
    // On a downsized screen 800 wide, 250 becomes 250 * 800 / 1024, about 195.3.
    return IsUIDownsized() ? value * static_cast<float>(GetScreenWidth()) / 1024.0f : value;
}

void UIQuestTab::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    background.LoadFromRecord(table.GetValue("questTabBackground", ""));
    if (const std::string scroll = table.GetValue("questTabScrollWindow", ""); !scroll.empty())
        scrollWindow.LoadFromRecord(scroll);
    Vec2 design(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)));
    position = design;
    if (IsUIDownsized())
        ScaleToScreen(design, position);
    // Runs last, so the hook finds the table loaded and the position set.
    OnLoad(recordName);
}

void UIQuestTab::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    // Hiding stops the drawing alone; input and updates still reach the page.
    if (hidden)
        return;
    const Vec2 at = offset + position;
    background.Render(canvas, at, alpha);
    scrollWindow.Render(canvas, at, alpha);
    OnRender(canvas, at);
}

bool UIQuestTab::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Vec2 at = offset + position;
    const bool scrolled = scrollWindow.HandleMouseEvent(event, at, taker);
    // Kept apart from the return expression, because || would skip the hook once the scroll window
    // had taken the event.
    const bool hooked = OnMouse(event, at, taker);
    return scrolled || hooked;
}

void UIQuestTab::Update(int elapsed)
{
    scrollWindow.Update(elapsed);
    OnUpdate(elapsed);
}

void UIQuestTab::Hide()
{
    hidden = true;
    OnHideTab();
}

void UIQuestTab::Show()
{
    hidden = false;
    OnShowTab();
}

} // namespace GAME
