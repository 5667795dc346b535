#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Engine/Framework/Options.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class KeyBindingMap;
class MenuButton;
class MenuDropBox;
class MenuKeyBindingList;
class MenuOptionsPage;

// The settings screen (menu state 3, and the in-game options window's
// content): four tab pages over a private copy of the options and of the
// key bindings. Nothing reaches the files until Apply; volumes and picture
// are heard and seen while they are changed. Without a menu manager it only
// reports that it is done and leaves closing to its host.
class MenuOptionsMenu : public MenuDialogWindow
{
public:
    enum PageIndex : int
    {
        kGameplayPage,
        kKeyBindingPage,
        kAudioPage,
        kVideoPage,
        kPageCount
    };

    static constexpr float kPanelWidth = 780.0f;
    static constexpr float kDeveloperPanelWidth = 878.0f;
    static constexpr float kPanelHeight = 450.0f;

    MenuOptionsMenu(MenuWindow* parent, MenuManager* owner);
    ~MenuOptionsMenu() override;

    void Render(GraphicsCanvas* canvas) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonEvent(MenuButton* button) override;
    void OnListBoxEvent(MenuListBox* list) override;
    void OnDropBoxEvent(MenuDropBox* box) override;

    void SelectPage(int index);
    // Writes the options and key-binding files and reloads the engine's options.
    void Apply();
    bool IsDone() const { return close; }
    // What Escape and the close button do: ask when something changed.
    void RequestClose();
    // What the apply button does.
    void ApplyAndClose();

    // The pages' changes: the apply buttons appear.
    void ShowApplyButtons(bool show);
    bool AreApplyButtonsShown() const { return applyShown; }
    void NoteRestartNeeded() { restartNoticeNeeded = true; }
    bool IsRestartNeeded() const { return restartNoticeNeeded; }
    // A host's own apply button, shown and hidden with the screen's.
    void SetSecondApplyButton(MenuButton* button) { secondApplyButton = button; }

    Options& GetOptionsCopy() { return options; }
    KeyBindingMap* GetKeyMap() const { return keyMap.get(); }
    MenuKeyBindingList* GetKeyList() const { return keyList; }
    MenuOptionsPage* GetPage(int index) const { return pages[static_cast<size_t>(index)]; }
    MenuOptionsPage* GetCurrentPage() const { return currentPage; }
    MenuButton* GetTabButton(int index) const { return tabButtons[static_cast<size_t>(index)]; }
    MenuButton* GetApplyButton() const { return applyButton; }
    MenuButton* GetCloseButton() const { return closeButton; }
    MenuWindow* GetPanel() const { return panel; }
    MenuDropBox* GetLanguageBox() const { return languageBox; }
    MenuDropBox* GetResolutionBox() const { return resolutionBox; }
    const std::vector<std::pair<int, int>>& GetDisplayModes() const { return displayModes; }
    // A key capture is waiting for its box or its question.
    bool IsCapturingKey() const { return startCapture || awaitingKey; }

    static constexpr const char* kButtonPattern = "Menu/ButtonSmall*01.tex";
    static constexpr const char* kFontName = "Fonts/Albertus MT Light.fnt";
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";

private:
    bool IsMessageBoxOpen() const;
    // The box is shown now, over everything of the screen.
    void OpenBox(MenuMessageBox* box);
    void RunKeyCapture();
    void BuildPages(float pageWidth);
    MenuButton* MakePanelButton(const char* tag, float x, float y);

    bool close = false;
    MenuWindow* panel = nullptr;
    std::unique_ptr<KeyBindingMap> keyMap;
    bool restartNoticeNeeded = false;
    bool showRestartNotice = false;
    bool restartNoticeShown = false;
    // Key capture.
    bool conflictAsked = false;
    bool keyAccepted = false;
    bool awaitingKey = false;
    int capturedKey = 0;
    int captureAction = 0;
    int captureSlot = 0;
    bool startCapture = false;
    MenuKeyBindingList* keyList = nullptr;
    bool askToApply = false;
    bool askToApplyShown = false;
    bool askToApplyAnswer = false;
    MenuOptionsPage* currentPage = nullptr;
    std::vector<MenuOptionsPage*> pages;
    std::vector<MenuButton*> tabButtons;
    MenuButton* applyButton = nullptr;
    MenuButton* secondApplyButton = nullptr;
    MenuButton* closeButton = nullptr;
    bool applyShown = true;
    MenuDropBox* languageBox = nullptr;
    MenuDropBox* resolutionBox = nullptr;
    Options options;
    std::vector<std::pair<int, int>> displayModes;
};

} // namespace GAME
