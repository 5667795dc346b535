/*
 * Adds a check box to the message box and keeps its answer in a file. The answer is loaded on
 * construction, changed by the check box and written back by the destructor, even when the box was
 * never shown.
 */
#include "Main/Menus/MenuPvpPopup.h"

#include "Main/App/Game.h"
#include "Main/Menus/PvpPopupFile.h"
#include "Main/Widgets/MenuToggleButton.h"

namespace GAME {

MenuPvpPopup::MenuPvpPopup(MenuControl* parent, MenuManager* owner, const char* tag)
    : MenuMessageBox(parent, owner, tag, false)
{
    // Room for the check box below the text.
    const Rect area = panel->GetPosition();
    const Rect parentArea = GetPosition();
    // SetRect takes a place relative to the parent, so the parent's origin is subtracted. The
    // check box below then starts 2 units under the old bottom edge (32 - 30).
    panel->SetRect(area.x - parentArea.x, area.y - parentArea.y, area.width, area.height + kExtraHeight);
    checkBox = new MenuToggleButton(panel, kNeverShowTag, kCheckBoxPattern, kFontName, 16.0f,
                                    Color(1.0f, 1.0f, 1.0f, 1.0f), 15.0f, area.height + kExtraHeight - 30.0f, 0, false);
    checkBox->AddListener(this);
    panel->AddChild(checkBox);
    Load();
}

MenuPvpPopup::~MenuPvpPopup()
{
    Save();
}

void MenuPvpPopup::OnButtonEvent(MenuButton* button)
{
    if (button != nullptr && button == checkBox) {
        showAgain = !checkBox->IsChecked();
        return;
    }
    MenuMessageBox::OnButtonEvent(button);
}

std::string MenuPvpPopup::GetPath()
{
    return Game::GetSaveDataFolder() + "Main/PvpPopup.mnu";
}

void MenuPvpPopup::Load()
{
    showAgain = PvpPopupFile::Load(GetPath());
}

bool MenuPvpPopup::Save() const
{
    return PvpPopupFile::Save(GetPath(), showAgain);
}

} // namespace GAME
