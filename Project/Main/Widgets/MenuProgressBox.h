#pragma once

#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuRichText;

// A modal box over the whole screen: a centred panel with the message of a
// text tag and a bar filled by value / maximum. Its size follows the screen
// (the engine's graphics; 0 × 0 without them) and the message's length.
// Not yet: the bar's textures (it is drawn as a plain fill) and the cancel
// button (a cancellable box is built like any other until buttons exist, so
// it never reports a cancel).
class MenuProgressBox : public MenuWindow
{
public:
    // `result` (may be null) is set false when the box is cancelled.
    MenuProgressBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* result, bool cancellable);

    void Render(GraphicsCanvas* canvas) override;
    // Keys are not taken.
    bool HandleKeyEvent(const InputDevice::ButtonEvent&) override { return false; }

    void SetMaximum(int value) { maximum = value; }
    void SetValue(int value) { this->value = value; }
    int GetMaximum() const { return maximum; }
    int GetValue() const { return value; }
    // value / maximum within 0 and 1; a maximum of 0 gives a full bar for a
    // positive value and an empty one otherwise.
    float GetFraction() const;
    bool IsClosed() const { return closed; }

    MenuWindow* GetPanel() const { return panel; }
    MenuRichText* GetLabel() const { return label; }
    // The bar's place in screen pixels.
    Rect GetBarRect() const;

    static constexpr const char* kFontName = "Fonts/Albertus MT Light.fnt";

private:
    MenuWindow* panel = nullptr;
    MenuRichText* label = nullptr;
    bool* result;
    bool cancellable;
    bool closed = false;
    int maximum = 0;
    int value = 0;
};

} // namespace GAME
