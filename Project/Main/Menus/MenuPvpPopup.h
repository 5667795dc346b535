#pragma once

#include <string>

#include "Main/Widgets/MenuMessageBox.h"

namespace GAME {

class MenuToggleButton;

// The warning shown when a player-versus-player game is chosen, with a
// check box for never showing it again. The choice lives in
// "<save data>Main/PvpPopup.mnu", one little-endian u32 (1 show, 0 not),
// read when the box is made and written whenever it goes away.
class MenuPvpPopup : public MenuMessageBox
{
public:
    static constexpr const char* kNeverShowTag = "xtagCharCreateNeverShow";
    static constexpr const char* kCheckBoxPattern = "Menu/ButtonCheckBox*01.tex";
    static constexpr float kExtraHeight = 32.0f;

    MenuPvpPopup(MenuControl* parent, MenuManager* owner, const char* tag);
    // Saves the choice.
    ~MenuPvpPopup() override;

    void OnButtonEvent(MenuButton* button) override;

    // Whether the notice is still wanted; the caller shows the box only then.
    bool ShouldShow() const { return showAgain; }
    MenuToggleButton* GetCheckBox() const { return checkBox; }

    void Load();
    // False when the file was not written.
    bool Save() const;

    // "<save data>Main/PvpPopup.mnu".
    static std::string GetPath();

private:
    MenuToggleButton* checkBox = nullptr;
    bool showAgain = true;
};

} // namespace GAME
