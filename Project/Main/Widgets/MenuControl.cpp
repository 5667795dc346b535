/*
 * Keeps a tree of controls and passes drawing and input down it. Render walks the children
 * forwards; the two event handlers walk them backwards and stop at the first child that returns
 * true. Rectangles are absolute, so SetPosition turns a parent-relative position into screen
 * pixels and shifts the children itself.
 */
#include "Main/Widgets/MenuControl.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

MenuControl::MenuControl(MenuControl* parent) : parent(parent) {}

MenuControl::~MenuControl()
{
    // The font can go back only while a graphics engine is still there; without one the pointer is
    // just dropped.
    if (font != nullptr && MenuGraphics() != nullptr)
        MenuGraphics()->UnloadFont(font);
    for (MenuControl* child : children)
        delete child;
    children.clear();
}

MenuWindow* MenuControl::GetWindow()
{
    return parent != nullptr ? parent->GetWindow() : nullptr;
}

bool MenuControl::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    // A handler may reorder this list through BringChildToFront, which invalidates the iterator,
    // so it must then return true to end the loop.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if ((*child)->HandleMouseEvent(event))
            return true;
    return false;
}

bool MenuControl::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if ((*child)->HandleKeyEvent(event))
            return true;
    return false;
}

void MenuControl::Render(GraphicsCanvas* canvas)
{
    for (MenuControl* child : children)
        child->Render(canvas);
}

void MenuControl::AddChild(MenuControl* child)
{
    if (child != nullptr)
        children.push_back(child);
}

void MenuControl::DeleteChild(MenuControl*& child)
{
    // AddChild keeps null out of the list, so a null child is not found and nothing is deleted.
    if (RemoveChild(child) != nullptr)
        delete child;
    child = nullptr;
}

void MenuControl::DeleteChild(MenuControl** child)
{
    if (child != nullptr)
        DeleteChild(*child);
}

void MenuControl::BringChildToFront(MenuControl* child)
{
    const auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end())
        return;
    children.erase(found);
    children.push_back(child);
}

void MenuControl::DeleteAllChildren()
{
    // Taken out first: a child's destructor must not find itself in the list.
    std::vector<MenuControl*> doomed;
    doomed.swap(children);
    for (MenuControl* child : doomed)
        delete child;
}

MenuControl* MenuControl::RemoveChild(MenuControl* child)
{
    const auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end())
        return nullptr;
    children.erase(found);
    child->parent = nullptr;
    return child;
}

void MenuControl::SetPosition(float x, float y)
{
    const float oldX = rect.x;
    const float oldY = rect.y;
    rect.x = x + (parent != nullptr ? parent->rect.x : 0.0f);
    rect.y = y + (parent != nullptr ? parent->rect.y : 0.0f);
    // With the parent at (100, 50), SetPosition(10, 5) gives (110, 55); if the control was at
    // (100, 50), its children move by (10, 5).
    for (MenuControl* child : children) {
        child->rect.x += rect.x - oldX;
        child->rect.y += rect.y - oldY;
    }
}

void MenuControl::SetRect(float x, float y, float width, float height)
{
    rect.width = width;
    rect.height = height;
    SetPosition(x, y);
}

void MenuControl::SetCenter(float x, float y)
{
    // Works from the current size, so width and height must be set first.
    SetPosition(x - rect.width * 0.5f, y - rect.height * 0.5f);
}

void MenuControl::LoadFont(const char* fontName)
{
    // Without graphics the old font is kept; otherwise it is released first, and an empty name
    // then leaves none.
    GraphicsEngine* graphics = MenuGraphics();
    if (graphics == nullptr)
        return;
    if (font != nullptr)
        graphics->UnloadFont(font);
    font = nullptr;
    if (fontName != nullptr && fontName[0] != '\0')
        font = graphics->LoadFont(fontName);
}

} // namespace GAME
