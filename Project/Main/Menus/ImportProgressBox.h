#pragma once

#include <string>

#include "Main/Widgets/MenuProgressBox.h"

namespace GAME {

// The main menu's box while characters are taken over from the base game:
// the progress box titled "xtagCharImportProgress" with one more line,
// centred horizontally in the box, naming the character being imported.
class ImportProgressBox : public MenuProgressBox
{
public:
    ImportProgressBox(MenuControl* parent, MenuManager* manager);

    // Replaces the line's text.
    void SetText(const std::u16string& text);
    MenuRichText* GetLine() const { return line; }

    static constexpr const char* kTitleTag = "xtagCharImportProgress";
    static constexpr float kLineFontSize = 14.0f;

private:
    MenuRichText* line = nullptr;
};

} // namespace GAME
