/*
 * Turns the message box into a two-way question whose answer goes straight into the caller's
 * variables. Every constructor has the base class create the OK button, then moves it aside to
 * make room for a second one. Clicks and keys meet in one answer step. The result and closed
 * pointers are kept, not copied from, so their targets must outlive the box's last answer.
 */
#include "Main/Widgets/MenuQuestionBox.h"

#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

MenuQuestionBox::MenuQuestionBox(MenuControl* parent, MenuManager* manager, const char* tag,
                                 const std::u16string& parameter, bool* result, bool* closedOut, bool yesNo)
    : MenuMessageBox(parent, manager, tag, false), result(result), closedOut(closedOut)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* localized =
        localization != nullptr && tag != nullptr ? localization->Localize(tag, parameter) : nullptr;
    // Replaces the text the base class localized without the parameter; the panel size still comes
    // from that earlier text.
    label->SetText(localized != nullptr ? localized : u"");
    // The other constructors leave the caller's flag as it was until an answer is given.
    if (closedOut != nullptr)
        *closedOut = false;
    LayoutButtons(yesNo);
}

MenuQuestionBox::MenuQuestionBox(MenuControl* parent, MenuManager* manager, const char* tag, bool* result,
                                 bool* closedOut, bool yesNo)
    : MenuMessageBox(parent, manager, tag, false), result(result), closedOut(closedOut)
{
    LayoutButtons(yesNo);
}

MenuQuestionBox::MenuQuestionBox(MenuControl* parent, MenuManager* manager, const std::u16string& text, bool* result,
                                 bool* closedOut, bool yesNo)
    : MenuMessageBox(parent, manager, text, false), result(result), closedOut(closedOut)
{
    label->SetText(text);
    LayoutButtons(yesNo);
}

void MenuQuestionBox::LayoutButtons(bool yesNo)
{
    const Rect& area = panel->GetPosition();
    const float buttonWidth = okButton->GetPosition().width;
    // In a panel 560 wide with buttons of 100, OK starts at 130 and the second at 330, leaving one
    // button's width between them around the middle.
    okButton->SetPosition(area.width * 0.5f - 1.5f * buttonWidth, area.height * 0.75f);
    secondButton = AddPanelButton("tagMenuButton06", area.width * 0.5f + 0.5f * buttonWidth, area.height * 0.75f);
    if (yesNo) {
        okButton->SetTextTag("tagInfoButtonYes");
        secondButton->SetTextTag("tagInfoButtonNo");
    }
}

void MenuQuestionBox::Answer(bool value)
{
    closed = true;
    if (result != nullptr)
        *result = value;
    if (closedOut != nullptr)
        *closedOut = true;
}

void MenuQuestionBox::OnButtonEvent(MenuButton* button)
{
    // Any sender other than the OK button counts as the negative answer.
    Answer(button == okButton);
}

bool MenuQuestionBox::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (MenuControl::HandleKeyEvent(event) || event.released != 0)
        return false;
    if (event.key == kKeyEscape)
        Answer(false);
    else if (event.key == kKeyEnter)
        Answer(true);
    // Other presses are consumed without an answer, Space included, although it closes a plain
    // message box.
    return true;
}

} // namespace GAME
