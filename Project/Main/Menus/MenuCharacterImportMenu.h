#pragma once

#include <string>
#include <vector>

#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuButton;
class MenuListBox;

// The new name's field: Tab is taken and does nothing, so it cannot move the
// focus away; every other key is the edit box's.
class MenuImportNameBox : public MenuEditBox
{
public:
    using MenuEditBox::MenuEditBox;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
};

// The play menu's dialog to pick a character of another save folder and the
// name it will carry here. It only chooses: on acceptance it writes the
// chosen and the new name into the caller's strings and sets the caller's
// flag; the play menu polls IsDone and does the copying. Folder kinds are
// those of the importer: 0 base game campaign, 1 base game custom, 2
// campaign, 3 custom. The campaign variant shows one tab (base campaign into
// campaign); the custom variant two (base custom into custom, and our own
// campaign into custom).
class MenuCharacterImportMenu : public MenuDialogWindow
{
public:
    static constexpr int kMaxNameLength = 14;

    // `accepted` is cleared here; the strings are written on acceptance only.
    // `campaign` picks the variant (the play menu's mode).
    MenuCharacterImportMenu(MenuControl* parent, MenuManager* owner, bool* accepted, std::u16string* chosenName,
                            std::u16string* newName, int sourceKind, int targetKind, bool campaign);

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonEvent(MenuButton* button) override;
    void OnListBoxEvent(MenuListBox* listBox) override;

    bool IsDone() const { return done; }
    // The kinds of the tab shown last.
    int GetTargetKind() const { return currentTarget; }
    int GetSourceKind() const { return currentSource; }

    // The source kind's characters as rows, the target kind's names as the
    // names taken.
    void FillList(int sourceKind, int targetKind);
    // Whether a name of the target folder equals it, letter case ignored.
    bool NameExists(const std::u16string& name) const;

    MenuListBox* GetList() const { return list; }
    MenuImportNameBox* GetNameBox() const { return nameBox; }
    MenuButton* GetImportButton() const { return importButton; }
    MenuButton* GetCancelButton() const { return cancelButton; }
    // The second tab is null in the campaign variant.
    MenuButton* GetTab(int index) const { return index == 0 ? firstTab : secondTab; }
    const std::vector<std::u16string>& GetExistingNames() const { return existingNames; }

private:
    void TakeSelectedName();
    void SwitchTab(MenuButton* tab);

    std::vector<std::u16string> existingNames;
    bool done = false;
    bool* accepted;
    MenuImportNameBox* nameBox = nullptr;
    MenuWindow* frame = nullptr;
    MenuWindow* panel = nullptr;
    MenuButton* importButton = nullptr;
    MenuButton* cancelButton = nullptr;
    std::u16string* chosenName;
    std::u16string* newName;
    MenuButton* firstTab = nullptr;
    MenuButton* secondTab = nullptr;
    MenuWindow* firstStrip = nullptr;
    MenuWindow* secondStrip = nullptr;
    MenuListBox* list = nullptr;
    int currentTarget;
    int currentSource;
    int firstTarget;
    int firstSource;
    int secondTarget = 3;
    int secondSource = 2;
    int shownTab = 0;
};

} // namespace GAME
