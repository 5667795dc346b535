#pragma once

#include "Main/Widgets/MenuButton.h"

namespace GAME {

// The front-end's check box: a button that inverts on every press, with its
// label beside the box. The label's text is part of the area it takes clicks
// in. While its visible flag is false it ignores the mouse.
class MenuToggleButton : public MenuButton
{
public:
    // labelAlignment 0: the label starts at the box's right edge; otherwise
    // it is anchored at the box's left edge with that x alignment.
    MenuToggleButton(MenuControl* parent, const char* textTag, const char* texturePattern, const char* fontName,
                     float fontSize, const Color& colour, float x, float y, int labelAlignment, bool dropShadow);
    ~MenuToggleButton() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Render(GraphicsCanvas* canvas) override;

    // The box widened to the right by the label's width.
    Rect GetHitRect() const;

private:
    const GraphicsTexture* downOverTexture = nullptr;
    int labelAlignment;
};

} // namespace GAME
