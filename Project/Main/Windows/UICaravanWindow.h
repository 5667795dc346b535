#pragma once

#include <memory>
#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIStorageExpandWindow;
class UIStorageWindow;

// What the player sees at the caravan driver: the character's stash and the
// transfer area shared by the user's characters, one tab each. Opening it
// reads both storages' files and switches saving off; closing it writes
// both and saves the game. A storage that could not be written is named to
// the player, and the game is then not saved, so the character file still
// holds what went into that storage. The window is modal.
class UICaravanWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kStashTab = 0;
    static constexpr int kTransferTab = 1;
    static constexpr unsigned kStashTutorialPage = 36;
    static constexpr unsigned kTransferTutorialPage = 37;
    // The storage message party of the game's dialog queue.
    static constexpr int kDialogParty = 12;
    static constexpr const char* kSaveFailedTag = "xtagStorageSaveFailed";

    UICaravanWindow();
    ~UICaravanWindow() override;
    UICaravanWindow(const UICaravanWindow&) = delete;
    UICaravanWindow& operator=(const UICaravanWindow&) = delete;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool value) override;
    void OnShow() override;
    void OnHide() override;
    void OnButtonEvent(int event, UIButton* button) override;

    // Writes again a storage whose last save failed; true when no storage
    // is left unwritten. The game is not saved while this is false.
    bool SaveUnsavedStorage();

    int GetCurrentTab() const { return currentTab; }
    UIStorageExpandWindow& GetStashWindow() { return *stashWindow; }
    UIStorageWindow& GetTransferWindow() { return *transferWindow; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    UIBitmapButton& GetStashButton() { return stashButton; }
    UIBitmapButton& GetTransferButton() { return transferButton; }
    UIDynamicText& GetDriverName() { return driverName; }

private:
    // The storages' files that the last close could not write, to the player.
    void TellSaveFailure(const std::string& file);

    UIRecordBitmap background;
    std::unique_ptr<UIStorageExpandWindow> stashWindow;
    std::unique_ptr<UIStorageWindow> transferWindow;
    UIPushButtonGroup pushGroup;
    UIRadioButtonGroup radioGroup;
    UIBitmapButton closeButton;
    UIBitmapButton stashButton;
    UIBitmapButton transferButton;
    UIRecordBitmap titleBitmap;
    UITagText title;
    UITagText driverText;
    UIDynamicText driverName;
    UIRolloverText2 stashRollover;
    UIRolloverText2 transferRollover;
    int currentTab = kStashTab;
    Vec2 origin;
    bool closing = false;
};

} // namespace GAME
