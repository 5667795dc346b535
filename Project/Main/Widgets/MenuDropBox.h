#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/MenuControl.h"

namespace GAME {

class GraphicsTexture;
class InterfaceSkin;
class MenuBorderSkin;
class MenuDropBoxListener;
class SoundDescriptor;

// A closed box showing the selected item with a button beside it; a click
// opens the list of all items below it, a click on a row selects the row
// last hovered and tells the listeners. Its rectangles are absolute and
// fixed when it is built: moving the parent later does not move the box.
class MenuDropBox : public MenuControl
{
public:
    static constexpr const char* kFontName = "Fonts/Albertus MT Light.fnt";
    static constexpr const char* kBorderPattern = "Menu/BorderTextBox*01.tex";

    // Both rectangles are relative to the parent; the sound is not used.
    MenuDropBox(MenuControl* parent, const Rect& box, const char* buttonTexture, const Rect& button,
                const SoundDescriptor* sound, const char* skinFileName);
    ~MenuDropBox() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent&) override { return false; }
    void Update() override {}
    void Render(GraphicsCanvas* canvas) override;

    virtual void AddItem(const std::u16string& text);
    virtual void AddItem(const char* text);
    virtual void AddItemTag(const char* tag);
    virtual void AddListener(MenuDropBoxListener* listener);
    virtual void RemoveListener(MenuDropBoxListener* listener);
    // Draws list row i with its text at (x, y) inside the highlight rectangle.
    virtual void RenderItem(int index, GraphicsCanvas* canvas, float x, float y, const Rect& highlight);
    // Draws the selected item in the closed box.
    virtual void RenderSelection(GraphicsCanvas* canvas);

    int GetSelectedIndex() const { return selectedIndex; }
    // Clamped to the items; listeners are not told.
    void SetSelectedIndex(int index);
    // Empty without items.
    std::u16string GetSelectedText() const;
    // The first exact match; nothing when none; listeners are not told.
    void SelectItemByText(const std::u16string& text);
    void SetTextAlignment(GraphicsCanvas::XAlignment alignment) { textAlignment = alignment; }
    int GetItemCount() const { return static_cast<int>(items.size()); }
    const std::u16string& GetItem(int index) const { return items[static_cast<size_t>(index)]; }
    bool IsOpen() const { return open; }
    int GetHoverIndex() const { return hoverIndex; }
    const Rect& GetBoxRect() const { return boxRect; }
    const Rect& GetButtonRect() const { return buttonRect; }
    const Rect& GetListRect() const { return listRect; }
    float GetTextInsetX() const { return textInsetX; }
    float GetTextInsetY() const { return textInsetY; }
    float GetRowHeight() const { return rowHeight; }

protected:
    GraphicsCanvas::XAlignment textAlignment = GraphicsCanvas::XAlignLeft;
    std::vector<MenuDropBoxListener*> listeners;
    std::vector<std::u16string> items;
    int selectedIndex = 0;
    std::unique_ptr<MenuBorderSkin> borderSkin;
    int hoverIndex = 0;
    float rowHeight = 15.0f;
    float textInsetX = 5.0f;
    float textInsetY = 3.0f;
    float frameLeftWidth = 0.0f;
    float frameTopHeight = 0.0f;
    bool open = false;
    std::unique_ptr<InterfaceSkin> skin;
    const GraphicsTexture* buttonTexture = nullptr;
    Rect buttonSource;
    Rect buttonRect;
    Rect boxRect;
    Rect listRect;
};

// A drop box whose items are colour swatches; the texts are kept (and
// returned as the selection) but not drawn.
class MenuColorDropBox : public MenuDropBox
{
public:
    MenuColorDropBox(MenuControl* parent, const Rect& box, const char* buttonTexture, const Rect& button,
                     const SoundDescriptor* sound, const char* skinFileName);

    // Items come only with their colour.
    void AddItem(const std::u16string&) override {}
    void AddItem(const char*) override {}
    void AddItemTag(const char*) override {}
    void RenderItem(int index, GraphicsCanvas* canvas, float x, float y, const Rect& highlight) override;
    void RenderSelection(GraphicsCanvas* canvas) override;

    void AddColorItem(const char* text, const Color& colour);
    void AddColorItem(const std::u16string& text, const Color& colour);
    void AddColorItemTag(const char* tag, const Color& colour);
    const Color& GetItemColor(int index) const { return colours[static_cast<size_t>(index)]; }

private:
    std::vector<Color> colours;
};

} // namespace GAME
