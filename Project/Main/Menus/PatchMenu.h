#pragma once

#include <string>

#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class ConnectionManager;
class MenuMessageBox;
class MenuProgressBox;

// Menu state 9: downloads the patch the last update check found into the
// user folder, with a progress box the player may cancel. A finished download
// is never run: its file name is kept as the patch program, the player is
// told where the file was saved, and the program ends once that message is
// closed. A failure or a cancel goes back to the state it came from.
class PatchMenu : public MenuDialogWindow
{
public:
    // Starts the download at once; when it cannot start, the previous state
    // is requested straight away.
    PatchMenu(MenuControl* parent, MenuManager* owner, int previousState);

    // Replaces the window's update: the children are not updated from here.
    void Update() override;

    int GetPreviousState() const { return previousState; }
    MenuProgressBox* GetProgressBox() const { return progressBox; }
    // The message saying where the patch was saved, while it is shown.
    MenuMessageBox* GetSavedBox() const { return savedBox; }

private:
    void GoBack();
    void Succeed(const std::string& path);

    int previousState;
    MenuProgressBox* progressBox = nullptr;
    // Written false by the progress box's cancel button.
    bool going = true;
    MenuMessageBox* savedBox = nullptr;
    bool ended = false;
};

} // namespace GAME
