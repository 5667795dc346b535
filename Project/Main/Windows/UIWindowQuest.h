#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UIQuestDialogTab.h"
#include "Main/Windows/UIQuestEntryTab.h"
#include "Main/Windows/UIQuestJournalTree.h"
#include "Main/Windows/UIQuestMap.h"
#include "Main/Windows/UIQuestSummaryTab.h"

namespace GAME {

class SoundPak;
class UIPlayerHud;
class UIQuestMapMarker;

// The quest window and the interface's listener for the quest events: per
// location a map with the quests' markers and a summary or dialog page (the
// Log tab), and a journal tree with the selected entry's page (the Journal
// tab). Events open the right location and tab for the next look, blink the
// HUD's quest button, and queue notices and sounds, which wait while an NPC
// speaks.
class UIWindowQuest : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kLocations = 4;
    static constexpr const char* kTitleRecord = "Records/InGameUI/Player Quests/WindowTitle.dbr";
    enum Tab
    {
        TabNone = 0,
        TabLog = 1,
        TabJournal = 2,
    };
    enum Sound
    {
        SoundBegin,
        SoundComplete,
        SoundUpdate,
        SoundUnsolvable,
        SoundCount
    };

    UIWindowQuest();
    ~UIWindowQuest() override;

    void LoadFromRecord(const std::string& recordName) override;
    void SetVisible(bool value) override;
    // While the journal is open the character and map windows stand aside without sliding.
    void OnShow() override;
    void OnHide() override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleEscape() override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetHud(UIPlayerHud* value) { hud = value; }
    void SelectMainTab(int tab);
    // Queued once however often it is asked for before the next update.
    void AddNotification(const std::u16string& text);
    UIQuestMapMarker* GetSelectedMarker() const;
    int GetCurrentLocation() const { return currentLocation; }
    UIQuestJournalTree* GetCurrentJournalTree() { return &journalTrees[currentLocation]; }
    // The summary page back to the top, the dialog page stopped and at the top.
    void ResetPages();
    // A dialog page on show starts again with the selected marker's dialog.
    void RestartDialogPage();

    // ---- Seen by tests and the HUD ----
    bool IsLogTabCurrent() const { return !journalTab; }
    int GetPendingLocation() const { return pendingLocation; }
    int GetRequestedTab() const { return requestedTab; }
    const std::vector<std::u16string>& GetPendingNotifications() const { return pendingNotifications; }
    UIQuestMap& GetMap(int location) { return maps[location]; }
    UIQuestJournalTree& GetJournalTree(int location) { return journalTrees[location]; }
    UITextButton& GetLocationButton(int location) { return locationButtons[location]; }
    UISizedTextButton& GetLogButton() { return logButton; }
    UISizedTextButton& GetJournalButton() { return journalButton; }
    UISizedTextButton& GetSummaryButton() { return summaryButton; }
    UISizedTextButton& GetDialogButton() { return dialogButton; }
    UIQuestSummaryTab& GetSummaryPage() { return summaryPage; }
    UIQuestDialogTab& GetDialogPage() { return dialogPage; }
    UIQuestEntryTab& GetEntryPage() { return entryPage; }
    SoundPak* GetSound(Sound which) const { return sounds[which].pak; }
    // Sounds are played through this when set (tests listen here).
    void SetSoundPlayer(std::function<void(Sound)> player) { soundPlayer = std::move(player); }

private:
    struct QuestPage
    {
        UIWidget* background = nullptr;
        std::vector<std::pair<UIWidget*, void (UIWindowQuest::*)()>> widgets;
        void Add(UIWidget* widget, void (UIWindowQuest::*action)() = nullptr);
    };
    struct QuestSound
    {
        SoundPak* pak = nullptr;
        bool requested = false;
    };
    class EventHandler : public EventHandlerInterface
    {
    public:
        EventHandler(UIWindowQuest* window, uint32_t id, void (UIWindowQuest::*handle)(const GameEvent*));
        ~EventHandler() override;
        void HandleEvent(const GameEvent* event) override { (window->*handle)(event); }
        const char* GetHandlerTypeName() const override { return "UIWindowQuest"; }

    private:
        UIWindowQuest* window;
        uint32_t id;
        void (UIWindowQuest::*handle)(const GameEvent*);
    };

    QuestPage& CurrentPages() { return journalTab ? journalPages[currentLocation] : logPages[currentLocation]; }
    void OnBeingShown();
    void ShowSummary();
    void ShowDialog();
    void OpenLocation(int location, int tab);
    void RequestSound(Sound which);
    void Announce(const std::string& messageTag, const std::string& textTag);
    void Announce(const std::string& messageTag, const std::u16string& text);
    std::u16string Localize(const std::string& tag) const;
    void PlayRequestedSound();

    void OnJournalEntry(const GameEvent* event);
    void OnReward(const GameEvent* event);
    void OnQuestGiven(const GameEvent* event);
    void OnQuestComplete(const GameEvent* event);
    void OnQuestUnsolvable(const GameEvent* event);
    void OnQuestLogChanged(const GameEvent* event);
    void OnRewardNotice(const GameEvent* event);
    void OnQuestsReset(const GameEvent* event);

    UIPlayerHud* hud = nullptr;
    // Which of the two page sets of the current location is shown.
    bool journalTab = false;
    int currentLocation = 0;
    int pendingLocation = -1;
    std::array<QuestPage, kLocations> journalPages;
    std::array<QuestPage, kLocations> logPages;
    // Before the pages that show their markers: the pages go first.
    std::array<UIQuestMap, kLocations> maps;
    std::array<UIQuestJournalTree, kLocations> journalTrees;
    UIRadioButtonGroup mainTabGroup;
    UISizedTextButton logButton;
    UISizedTextButton journalButton;
    std::unique_ptr<UIRolloverText2> logRollover;
    std::unique_ptr<UIRolloverText2> journalRollover;
    UIRadioButtonGroup locationGroup;
    std::array<UITextButton, kLocations> locationButtons;
    UIRecordBitmap journalBackground;
    UIRecordBitmap logBackground;
    UIRecordBitmap parchment;
    UIPushButtonGroup summaryGroup;
    UISizedTextButton summaryButton;
    UIPushButtonGroup dialogGroup;
    UISizedTextButton dialogButton;
    UIQuestSummaryTab summaryPage{this};
    UIQuestDialogTab dialogPage{this};
    UIQuestEntryTab entryPage{this};
    UITagText title;
    UIPushButtonGroup closeGroup;
    UIBitmapButton closeButton;
    std::array<QuestSound, SoundCount> sounds;
    std::string questAddedText;
    std::string questCompleteText;
    std::string questUpdateText;
    std::string questUnsolvableText;
    std::string journalUpdateText;
    std::string questUnsolvableLogText;
    bool shown = false;
    int requestedTab = TabNone;
    std::vector<std::u16string> pendingNotifications;
    std::function<void(Sound)> soundPlayer;
    Vec2 mousePosition;
    bool holdsMouse = false;

    // In the order they are registered.
    EventHandler journalEntryEvent;
    EventHandler rewardEvent;
    EventHandler questGivenEvent;
    EventHandler questCompleteEvent;
    EventHandler questLogChangedEvent;
    EventHandler questUnsolvableEvent;
    EventHandler rewardNoticeEvent;
    EventHandler questsResetEvent;
};

} // namespace GAME
