#pragma once

#include "Main/Widgets/MenuMessageBox.h"

namespace GAME {

class MenuProgressBar;

// A message box with a progress bar filled by value / maximum and, when
// cancellable, a cancel button in place of the OK button. Only the cancel
// button closes it; its owner replaces or removes it when the work is done.
// It takes no keys.
class MenuProgressBox : public MenuMessageBox
{
public:
    // `result` (may be null) is set false when the box is cancelled.
    MenuProgressBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* result, bool cancellable);

    bool HandleKeyEvent(const InputDevice::ButtonEvent&) override { return false; }
    void OnButtonEvent(MenuButton* button) override;

    void SetMaximum(int value);
    void SetValue(int value);
    int GetMaximum() const { return maximum; }
    int GetValue() const { return value; }
    // The bar's fraction: value / maximum within 0 and 1; a maximum of 0
    // gives a full bar for a positive value and an empty one otherwise.
    float GetFraction() const;

    MenuProgressBar* GetBar() const { return bar; }
    MenuButton* GetCancelButton() const { return cancelButton; }
    // The bar's place in screen pixels.
    Rect GetBarRect() const;

private:
    void UpdateBar();

    MenuButton* cancelButton = nullptr;
    bool* result;
    MenuProgressBar* bar = nullptr;
    int maximum = 0;
    int value = 0;
    bool cancellable;
};

} // namespace GAME
