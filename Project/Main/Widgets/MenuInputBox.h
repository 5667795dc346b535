#pragma once

#include <string>

#include "Main/Widgets/MenuQuestionBox.h"

namespace GAME {

class MenuEditBox;

// A question box with a labelled one-line edit box. While the edit box has
// the focus it takes Enter and Escape itself, so the first Enter ends the
// typing and the next one answers.
class MenuInputBox : public MenuQuestionBox
{
public:
    MenuInputBox(MenuControl* parent, MenuManager* manager, const char* messageTag, const char* fieldLabelTag,
                 bool* result);

    // The edit box's text.
    void SetText(const std::u16string& value) override;
    std::u16string GetText() const override;

    MenuEditBox* GetEditBox() const { return editBox; }
    MenuRichText* GetFieldLabel() const { return fieldLabel; }

private:
    MenuEditBox* editBox = nullptr;
    MenuRichText* fieldLabel = nullptr;
};

} // namespace GAME
