#pragma once

#include <type_traits>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsFont;
class MenuWindow;

// Base of the front-end controls and windows. A control keeps its rectangle
// in absolute screen pixels; a constructor takes a position relative to the
// parent and adds the parent's position once. Children are owned and drawn
// first to last; input is offered last to first, so a later child lies above
// its earlier siblings. The constructor does not add the control to its
// parent: the creator calls the parent's AddChild.
class MenuControl
{
public:
    explicit MenuControl(MenuControl* parent);
    // Releases the font and deletes every child, first to last.
    virtual ~MenuControl();

    MenuControl(const MenuControl&) = delete;
    MenuControl& operator=(const MenuControl&) = delete;

    // The nearest enclosing window: the parent's, null without a parent.
    virtual MenuWindow* GetWindow();
    virtual bool HandleMouseEvent(const InputDevice::MouseEvent& event);
    virtual bool HandleKeyEvent(const InputDevice::ButtonEvent& event);
    virtual void Update() {}
    virtual void Render(GraphicsCanvas* canvas);
    virtual void Show() { visible = true; }
    virtual void Hide() { visible = false; }
    virtual void SetVisible(bool value) { visible = value; }
    // Appends the child and takes it over; the child's parent is not changed.
    virtual void AddChild(MenuControl* child);
    // Removes the child and deletes it when it was one; the caller's pointer
    // becomes null in every case. The two forms behave alike.
    virtual void DeleteChild(MenuControl*& child);
    virtual void DeleteChild(MenuControl** child);
    // Detaches the first occurrence of the child (its parent becomes null)
    // and hands it back; null when it is not a child.
    virtual MenuControl* RemoveChild(MenuControl* child);
    // Moves a child to the end: drawn last, offered input first.
    virtual void BringChildToFront(MenuControl* child);

    // For a pointer to a derived control.
    template <class T>
        requires(std::is_base_of_v<MenuControl, T> && !std::is_same_v<MenuControl, T>)
    void DeleteChild(T*& child)
    {
        MenuControl* base = child;
        DeleteChild(base);
        child = nullptr;
    }
    // Deletes every child, first to last, and empties the list.
    void DeleteAllChildren();

    MenuControl* GetParent() const { return parent; }
    const std::vector<MenuControl*>& GetChildren() const { return children; }
    bool IsVisible() const { return visible; }
    const Rect& GetPosition() const { return rect; }
    // Relative to the parent; the direct children move along.
    void SetPosition(float x, float y);
    void SetRect(float x, float y, float width, float height);
    // Places the control's centre at (x, y) relative to its parent.
    void SetCenter(float x, float y);
    void SetFontStyle(int value) { fontStyle = value; }
    int GetFontStyle() const { return fontStyle; }
    const GraphicsFont* GetFontResource() const { return font; }
    float GetFontSize() const { return fontSize; }
    void SetColor(const Color& value) { colour = value; }
    const Color& GetColor() const { return colour; }

protected:
    // Loads the font by name through the engine's graphics (none without
    // one, or for an empty name), releasing the one held before.
    void LoadFont(const char* fontName);

    MenuControl* parent;
    Rect rect;
    std::vector<MenuControl*> children;
    bool visible = true;
    const GraphicsFont* font = nullptr;
    float fontSize = 0.0f;
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    int fontStyle = 0;
};

} // namespace GAME
