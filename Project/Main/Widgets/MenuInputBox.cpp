/*
 * Turns a question box into a text prompt by putting an edit box and its label on the inherited
 * panel, and passes the text straight through to that edit box. The base constructor has to run
 * first, because the panel, button and message label used here come from it.
 */
#include "Main/Widgets/MenuInputBox.h"

#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuRichText.h"

namespace GAME {

MenuInputBox::MenuInputBox(MenuControl* parent, MenuManager* manager, const char* messageTag,
                           const char* fieldLabelTag, bool* result)
    : MenuQuestionBox(parent, manager, messageTag, std::u16string(), result, nullptr, false)
{
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Rect& area = panel->GetPosition();
    // With a panel 600 wide and a button 100 wide, the left edge is 300 - 150 = 150, so the button
    // ends half its width before the centre.
    okButton->SetPosition(area.width * 0.5f - 1.5f * okButton->GetPosition().width, area.height * 0.75f);
    editBox = new MenuEditBox(panel, "Menu/BorderTextBox*01.tex", kFontName, white, 18.0f,
                              Rect(area.width / 3.0f, area.height * 0.5f, area.width * 0.5f, 20.0f), false);
    panel->AddChild(editBox);
    label->SetPosition(area.width * 0.5f, area.height * 0.25f);
    fieldLabel = new MenuRichText(panel, fieldLabelTag, nullptr, kFontName, 20.0f, white, area.width / 6.0f,
                                  area.height * 0.5f + 10.0f, true, -1, 50);
    panel->AddChild(fieldLabel);
}

void MenuInputBox::SetText(const std::u16string& value)
{
    editBox->SetText(value);
}

std::u16string MenuInputBox::GetText() const
{
    return editBox->GetText();
}

} // namespace GAME
