#pragma once

#include <string>

#include "Main/Widgets/MenuMessageBox.h"

namespace GAME {

// A message box with two buttons side by side (OK and a second one, or Yes
// and No) that writes the answer to the caller's bool: true for the first
// button or Enter, false for the second or Escape. It swallows every other
// key press its children leave.
class MenuQuestionBox : public MenuMessageBox
{
public:
    // The tag's text with one parameter; *closedOut (may be null) starts
    // false.
    MenuQuestionBox(MenuControl* parent, MenuManager* manager, const char* tag, const std::u16string& parameter,
                    bool* result, bool* closedOut, bool yesNo);
    MenuQuestionBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* result, bool* closedOut,
                    bool yesNo);
    MenuQuestionBox(MenuControl* parent, MenuManager* manager, const std::u16string& text, bool* result,
                    bool* closedOut, bool yesNo);

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonEvent(MenuButton* button) override;

    MenuButton* GetSecondButton() const { return secondButton; }

protected:
    void Answer(bool value);

    MenuButton* secondButton = nullptr;
    bool* result;
    bool* closedOut;

private:
    void LayoutButtons(bool yesNo);
};

} // namespace GAME
