#pragma once

#include <cstdint>
#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIPlayerHud;

// The in-game menu over a paused game: resume, save, leave the game after a
// yes/no question, the options and the item codes. Leaving saves the
// character and the quests first; when the character cannot be saved the
// player is told which file and stays in the game.
class UIWindowExit : public UIWindow, public UIButtonListener
{
public:
    // The parties that wait for the window's two dialogs.
    static constexpr int kPartyExitGame = 8;
    static constexpr int kPartyGameSaved = 9;
    static constexpr const char* kSavedTag = "tagGameSaved";
    static constexpr const char* kExitQuestionTag = "tagGameExitError";
    // Formats the character file's path into the failure message.
    static constexpr const char* kSaveFailedTag = "tagGameSaveFailed";

    UIWindowExit() = default;

    // The window layout, exitBaseBitmap, resumeButton, saveOnlyButton,
    // exitOnlyButton, optionsButton, importButton and exitWindowTitle.
    void LoadFromRecord(const std::string& recordName) override;
    void SetVisible(bool value) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleEscape() override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetHud(UIPlayerHud* value) { hud = value; }
    void SetPlayer(uint32_t objectId) { playerId = objectId; }
    bool IsExiting() const { return exiting; }

    UITextButton& GetResumeButton() { return resumeButton; }
    UITextButton& GetSaveButton() { return saveButton; }
    UITextButton& GetExitButton() { return exitButton; }
    UITextButton& GetOptionsButton() { return optionsButton; }
    UITextButton& GetImportButton() { return importButton; }
    UIRecordBitmap& GetBaseBitmap() { return baseBitmap; }

private:
    // The character saved; false, with the player told which file, when not.
    bool SaveAndTell(bool tellSaved);
    void QueueSaveFailure();
    UIWindow* ItemSpawnWindow() const;

    UIPlayerHud* hud = nullptr;
    uint32_t playerId = 0;
    bool exiting = false;
    UIRecordBitmap baseBitmap;
    UIPushButtonGroup buttons;
    UITextButton resumeButton;
    UITextButton saveButton;
    UITextButton exitButton;
    UITextButton optionsButton;
    UITextButton importButton;
    UITagText title;
};

} // namespace GAME
