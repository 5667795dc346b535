#pragma once

#include <memory>
#include <string>

#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class CharacterImporter;
class ImportProgressBox;
class MenuButton;
class MenuMessageBox;
class MenuProgressBox;
class MenuRichText;

// The update check of the sixth button, one step a frame so that the menus
// keep drawing: the matchmaking service is started, polled until it answers
// or fails, then asked for a newer version. A check that cannot be made
// answers Failed, never "no update"; one that takes longer than the limit
// gives up.
class OnlinePatchCheck
{
public:
    enum Result : int
    {
        kPending,
        kFailed,
        kNoPatch,
        kPatchFound,
    };

    void Start();
    // Advances by the frame's milliseconds.
    Result Step(int elapsedMilliseconds);

    static constexpr int kTimeLimit = 10000;

private:
    int waited = 0;
};

// The screen of menu state 1: six buttons in a column at the right edge, the
// version in the bottom-right corner, and the start-up checks (base game
// version, a due voice-over patch, the one-time import of the base game's
// characters).
class MenuMainMenu : public MenuWindow
{
public:
    MenuMainMenu(MenuWindow* root, MenuManager* owner);
    ~MenuMainMenu() override;

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void Update() override;
    void Render(GraphicsCanvas* canvas) override;
    void RenderBackground(GraphicsCanvas* canvas) override;
    void OnButtonEvent(MenuButton* button) override;
    // Starts the update check; its answer comes in a later Update.
    void CheckForOnlinePatch();

    MenuButton* GetButton(int index) const { return buttons[index]; }
    MenuRichText* GetVersionLabel() const { return versionLabel; }
    int GetCheckState() const { return checkState; }
    bool AreChecksDone() const { return checksDone; }
    bool IsPatchCheckRunning() const { return patchCheck != nullptr; }
    ImportProgressBox* GetImportBox() const { return importBox; }

    static constexpr int kButtonCount = 6;
    static constexpr const char* kButtonTags[kButtonCount] = {"tagMenu01", "tagMenu02", "tagMenu04",
                                                              "tagMenu05", "tagMenu06", "tagMenu07"};
    static constexpr const char* kMarkerFile = "KV.dhl";
    static constexpr int kImportFrames = 50;

private:
    void RunCheckStep();
    void RunImport();
    void StepPatchCheck();

    bool markerChecked = false;
    MenuButton* buttons[kButtonCount] = {};
    MenuRichText* versionLabel = nullptr;
    std::unique_ptr<CharacterImporter> importer;
    ImportProgressBox* importBox = nullptr;
    float backgroundMargin = 42.0f;
    bool importRestart = true;
    int importFrameCounter = 0;
    bool importPending = false;
    std::string voiceOverProgram;
    std::string voiceOverMessage;
    MenuWindow* versionBox = nullptr;
    MenuMessageBox* voiceOverBox = nullptr;
    int checkState = 0;
    bool versionBoxDone = false;
    bool versionBoxAccepted = false;
    bool checksDone = false;
    std::unique_ptr<OnlinePatchCheck> patchCheck;
    MenuProgressBox* patchBox = nullptr;
};

} // namespace GAME
