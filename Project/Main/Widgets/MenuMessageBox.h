#pragma once

#include <string>

#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuButton;
class MenuRichText;

// A modal message over the whole screen: a faint blue tint, a centred panel
// sized by the text's length with the word-wrapped text and an OK button (or
// none). It takes every click; Escape, Enter or Space answer it. The window
// that shows it deletes it once it reports closed.
class MenuMessageBox : public MenuDialogWindow
{
public:
    MenuMessageBox(MenuControl* parent, MenuManager* manager, const char* tag, bool noButton);
    // Sized for the text's length; the label stays empty until SetText.
    MenuMessageBox(MenuControl* parent, MenuManager* manager, const std::u16string& text, bool noButton);

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonEvent(MenuButton* button) override;

    virtual bool IsClosed() const { return closed; }
    virtual void SetText(const std::u16string& value);
    virtual std::u16string GetText() const { return text; }

    MenuWindow* GetPanel() const { return panel; }
    MenuRichText* GetLabel() const { return label; }
    MenuButton* GetOkButton() const { return okButton; }

    static constexpr const char* kFontName = "Fonts/Albertus MT Light.fnt";
    static constexpr const char* kButtonPattern = "Menu/ButtonSmall*01.tex";
    static constexpr const char* kClickSoundRecord = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";
    static constexpr const char* kPanelBorder = "Menu/BorderSimple*01.tex";

protected:
    // A button as the box's buttons are, in the panel at (x, y) relative to
    // it, with the box listening.
    MenuButton* AddPanelButton(const char* tag, float x, float y);

    MenuRichText* label = nullptr;
    MenuWindow* panel = nullptr;
    MenuButton* okButton = nullptr;
    bool closed = false;
    std::u16string text;

private:
    void Layout(const char* tag, size_t length, bool noButton);
};

} // namespace GAME
