/*
 * Turns quest events into journal entries, map marker changes, notices and sounds, and shows them
 * by location. Each EventHandler forwards one event id to a member function; most of those end in
 * OpenLocation, which records where the next look should land, and OnBeingShown later consumes
 * that. Notices and sound requests only collect until Update finds no NPC dialog open.
 * CurrentPages picks one widget list from journalTab and currentLocation, and drawing, updating,
 * mouse handling and page button actions all work from it, so those two fields decide what the
 * window is at any moment.
 */
#include "Main/Windows/UIWindowQuest.h"

#include <algorithm>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestProgressActions.h"
#include "Game/Rules/TriggerEvents.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/QuestLogUpdates.h"
#include "Main/Windows/UIQuestMapMarker.h"

namespace GAME {

// Keeps each widget once, so it is not drawn or updated twice. A second Add of the same widget is
// ignored along with its action. Insertion order is drawing order, which is why the background
// goes in first.
void UIWindowQuest::QuestPage::Add(UIWidget* widget, void (UIWindowQuest::*action)())
{
    for (const auto& [held, unused] : widgets)
        if (held == widget)
            return;
    widgets.emplace_back(widget, action);
}

UIWindowQuest::EventHandler::EventHandler(UIWindowQuest* window, uint32_t id,
                                          void (UIWindowQuest::*handle)(const GameEvent*))
    : window(window), id(id), handle(handle)
{
    // The event manager is given this object's address, so a handler has to stay where it was
    // built until its destructor unregisters it. The handlers are the window's last members: they
    // are built after the widgets their functions touch and destroyed before them.
    EventManager::Get()->Register(id, this);
}

UIWindowQuest::EventHandler::~EventHandler() { EventManager::Get()->UnRegister(id, this); }

UIWindowQuest::UIWindowQuest()
    : journalEntryEvent(this, kQuestJournalEntryEventId, &UIWindowQuest::OnJournalEntry),
      rewardEvent(this, kRewardEventId, &UIWindowQuest::OnReward),
      questGivenEvent(this, kQuestGivenEventId, &UIWindowQuest::OnQuestGiven),
      questCompleteEvent(this, kQuestCompleteEventId, &UIWindowQuest::OnQuestComplete),
      questLogChangedEvent(this, kQuestLogChangedEventId, &UIWindowQuest::OnQuestLogChanged),
      questUnsolvableEvent(this, kQuestUnsolvableEventId, &UIWindowQuest::OnQuestUnsolvable),
      rewardNoticeEvent(this, kRewardNoticeEventId, &UIWindowQuest::OnRewardNotice),
      questsResetEvent(this, kQuestRepositoryResetEventId, &UIWindowQuest::OnQuestsReset)
{
    // Only the map and the journal tree differ between locations. Backgrounds, the summary, dialog
    // and entry pages and their buttons are single widgets that all four page sets point to, so
    // their state carries over when the location changes.
    for (int i = 0; i < kLocations; ++i) {
        maps[i].SetOwnerWindow(this);
        journalTrees[i].SetOwner(this);
        QuestPage& journal = journalPages[i];
        journal.background = &journalBackground;
        journal.Add(&journalBackground);
        journal.Add(&parchment);
        journal.Add(&entryPage);
        journal.Add(&journalTrees[i]);
        QuestPage& log = logPages[i];
        log.background = &logBackground;
        log.Add(&logBackground);
        log.Add(&maps[i]);
        log.Add(&summaryPage);
        log.Add(&dialogPage);
        log.Add(&summaryButton, &UIWindowQuest::ShowSummary);
        log.Add(&dialogButton, &UIWindowQuest::ShowDialog);
        locationGroup.AddButton(&locationButtons[i], this);
        // Location 1 is open from the start; the others stay disabled until OpenLocation enables
        // them.
        if (i > 0)
            locationButtons[i].SetDisabled(true, true);
    }
    mainTabGroup.AddButton(&logButton, this);
    mainTabGroup.AddButton(&journalButton, this);
    summaryGroup.AddButton(&summaryButton, this);
    dialogGroup.AddButton(&dialogButton, this);
    closeGroup.AddButton(&closeButton, this);
    // Run once to bring the groups and pages into a consistent first state: Log tab, first
    // location, summary page. Clearing shown afterwards matters, because otherwise SelectMainTab
    // would switch tabs at once for events that arrive before the first look instead of
    // remembering the request.
    OnBeingShown();
    shown = false;
}

UIWindowQuest::~UIWindowQuest()
{
    // The window owns the sound paks it created through the object manager and must hand them back
    // there.
    for (QuestSound& sound : sounds)
        if (sound.pak != nullptr)
            ObjectManager::Get()->DestroyObjectEx(sound.pak, __FILE__, __LINE__);
}

void UIWindowQuest::LoadFromRecord(const std::string& recordName)
{
    // The title has a fixed record, so it loads even when no window record is given.
    title.LoadFromRecord(kTitleRecord);
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    auto value = [&table](const std::string& key) { return std::string(table.GetValue(key.c_str(), "")); };
    // A missing or empty key skips the widget, which then keeps its present state.
    auto load = [&value](UIWidget& widget, const std::string& key) {
        if (const std::string record = value(key); !record.empty())
            widget.LoadFromRecord(record);
    };
    load(logButton, "questTabLogButton");
    load(journalButton, "questTabJournalButton");
    if (const std::string record = value("questTabLogButtonRollover"); !record.empty()) {
        logRollover = std::make_unique<UIRolloverText2>();
        logRollover->LoadFromRecord(record);
    }
    if (const std::string record = value("questTabJournalButtonRollover"); !record.empty()) {
        journalRollover = std::make_unique<UIRolloverText2>();
        journalRollover->LoadFromRecord(record);
    }
    for (int i = 0; i < kLocations; ++i) {
        const std::string number = std::to_string(i + 1);
        load(locationButtons[i], "questLocationButton" + number);
        load(maps[i], "questMapBitmap" + number);
        // Loading disables locations 2 to 4 again, so load before quest events arrive: a location
        // opened earlier would stay closed until its next event.
        if (i > 0)
            locationButtons[i].SetDisabled(true, true);
        load(journalTrees[i], "questJournalTreeWindow");
    }
    load(closeButton, "questCloseButton");
    load(logBackground, "questLogWindowBitmap");
    load(journalBackground, "questJournalWindowBitmap");
    load(summaryPage, "questLogSummaryTab");
    load(summaryButton, "questLogSummaryButton");
    load(dialogPage, "questLogDialogTab");
    load(dialogButton, "questLogDialogButton");
    load(parchment, "questJournalParchmentBitmap");
    load(entryPage, "questJournalEntryTab");
    // The order must match the Sound enum, because the index into this list is also the index into
    // sounds.
    const char* soundKeys[SoundCount] = {"beginQuestSoundPak", "completeQuestSoundPak", "updateQuestSoundPak",
                                         "unsolvableQuestSoundPak"};
    for (int i = 0; i < SoundCount; ++i)
        if (const std::string record = value(soundKeys[i]); !record.empty() && sounds[i].pak == nullptr)
            sounds[i].pak = objects->CreateObjectFromFile<SoundPak>(record);
    // These hold localization tags, not finished text; Localize resolves them when a notice is
    // made.
    questAddedText = value("questAddedText");
    questCompleteText = value("questCompleteText");
    questUpdateText = value("questUpdateText");
    questUnsolvableText = value("questUnsolvableText");
    journalUpdateText = value("journalUpdateText");
    questUnsolvableLogText = value("questUnsolvableLogText");
}

// ---- Showing ----

void UIWindowQuest::OnBeingShown()
{
    // Must be set before SelectMainTab, which otherwise would store the waiting request again
    // instead of applying it.
    shown = true;
    // -1 means no event has asked for a location, so the window reopens where it was left. The
    // request is used up here.
    if (pendingLocation >= 0) {
        currentLocation = pendingLocation;
        pendingLocation = -1;
    }
    SelectMainTab(requestedTab);
    locationGroup.ActivateButton(&locationButtons[currentLocation], false);
    // Every showing starts on the summary page, even if the dialog page was open when the window
    // closed.
    summaryPage.Show();
    dialogPage.Hide();
    if (hud != nullptr)
        hud->HighlightQuestButton(false);
}

void UIWindowQuest::SetVisible(bool value)
{
    // Unlike a plain toggle, showing an already visible window runs OnBeingShown again and applies
    // any waiting request.
    UIWindow::SetVisible(value);
    if (value) {
        OnBeingShown();
    } else {
        shown = false;
        dialogPage.StopDialog();
    }
}

void UIWindowQuest::OnShow()
{
    if (hud != nullptr) {
        hud->SlideCharacterWindow(false);
        hud->SlideMapWindow(false);
    }
}

void UIWindowQuest::OnHide()
{
    if (hud != nullptr) {
        hud->SlideCharacterWindow(true);
        hud->SlideMapWindow(true);
    }
}

// While shown, the tab switches at once and any waiting request is dropped; TabNone keeps the
// present tab. While hidden, only requestedTab changes. For example, a finished quest asks for Log
// and a journal entry then asks for Journal: the next look opens Log. In the opposite order Log
// replaces Journal, so Log wins either way.
void UIWindowQuest::SelectMainTab(int tab)
{
    if (shown) {
        if (tab == TabLog)
            journalTab = false;
        else if (tab == TabJournal)
            journalTab = true;
        requestedTab = TabNone;
    } else if (requestedTab != TabLog) {
        // A Log request waiting for the next look is never replaced.
        requestedTab = tab;
    }
    // The pressed button follows journalTab, not the request, so it matches the pages CurrentPages
    // returns even while a request waits.
    mainTabGroup.ActivateButton(journalTab ? &journalButton : &logButton, false);
}

void UIWindowQuest::ShowSummary()
{
    summaryPage.Show();
    dialogPage.Hide();
}

void UIWindowQuest::ShowDialog()
{
    summaryPage.Hide();
    dialogPage.Show();
}

void UIWindowQuest::ResetPages()
{
    // Scrolling and speech are stopped before the dialog page returns to the top, so neither can
    // move it away again.
    summaryPage.ScrollToTop();
    dialogPage.StopAutoScroll();
    dialogPage.StopDialog();
    dialogPage.ScrollToTop();
}

void UIWindowQuest::RestartDialogPage()
{
    // A hidden dialog page is left alone; showing it here would put it on top of the summary page.
    if (dialogPage.IsHidden())
        return;
    dialogPage.Hide();
    dialogPage.Show();
}

UIQuestMapMarker* UIWindowQuest::GetSelectedMarker() const { return maps[currentLocation].GetSelectedMarker(); }

// ---- Notices and sounds ----

void UIWindowQuest::AddNotification(const std::u16string& text)
{
    // Equal texts are dropped only while the first still waits; once Update has handed the queue
    // over, the same text can be queued again.
    if (std::find(pendingNotifications.begin(), pendingNotifications.end(), text) == pendingNotifications.end())
        pendingNotifications.push_back(text);
}

std::u16string UIWindowQuest::Localize(const std::string& tag) const
{
    LocalizationManager* texts = LocalizationManager::Instance();
    // A missing manager, an empty tag or a failed lookup gives an empty string, so Announce still
    // queues its separating space and the remaining text.
    const char16_t* localized =
        texts != nullptr && !tag.empty() ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return localized != nullptr ? std::u16string(localized) : std::u16string();
}

void UIWindowQuest::Announce(const std::string& messageTag, const std::u16string& text)
{
    AddNotification(Localize(messageTag) + u" " + text);
}

void UIWindowQuest::Announce(const std::string& messageTag, const std::string& textTag)
{
    Announce(messageTag, Localize(textTag));
}

void UIWindowQuest::RequestSound(Sound which)
{
    // Only a flag is set, so several requests before the next Update count as one. A pak still
    // playing is not asked for again.
    QuestSound& sound = sounds[which];
    if (sound.pak != nullptr && !sound.pak->IsPlaying())
        sound.requested = true;
    // Without a sound record there is nothing to play; a listening test still hears of it.
    else if (sound.pak == nullptr && soundPlayer)
        sound.requested = true;
}

void UIWindowQuest::PlayRequestedSound()
{
    // The list is a priority order and only the first requested sound plays. If a completion and a
    // journal update arrive together, Complete plays and Update is discarded by the reset below.
    // The same holds for requests gathered during a long NPC dialog: they end in one sound, not a
    // burst.
    for (Sound which : {SoundComplete, SoundBegin, SoundUpdate, SoundUnsolvable}) {
        if (!sounds[which].requested)
            continue;
        if (soundPlayer)
            soundPlayer(which);
        else if (sounds[which].pak != nullptr)
            sounds[which].pak->Play2D(true);
        break;
    }
    for (QuestSound& sound : sounds)
        sound.requested = false;
}

// ---- Frame ----

void UIWindowQuest::Update(int elapsed)
{
    const bool talking = QuestRepository::Get()->IsDialogWindowOpen();
    // The queue is cleared only after the engine has taken it; while an NPC talks or no engine
    // exists, the notices stay for a later frame.
    if (!pendingNotifications.empty() && !talking && gGameEngine != nullptr) {
        gGameEngine->AddUINotification(1, pendingNotifications, false);
        pendingNotifications.clear();
    }
    if (visible)
        for (const auto& [widget, action] : CurrentPages().widgets)
            widget->Update(elapsed);
    // Sounds wait for the NPC to finish.
    if (talking)
        return;
    PlayRequestedSound();
}

void UIWindowQuest::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!visible)
        return;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    // Summary and dialog buttons are drawn from the Log page's list, so they are absent on the
    // Journal tab. The location, tab and close buttons below belong to no page and are drawn over
    // either one.
    for (const auto& [widget, action] : CurrentPages().widgets)
        widget->Render(canvas, origin, alpha);
    for (UITextButton& button : locationButtons)
        if (!button.IsDisabled())
            button.Render(canvas, origin, alpha);
    logButton.Render(canvas, origin, alpha);
    journalButton.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
}

bool UIWindowQuest::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // A hidden window still handles an event while mouseInside is set; the flag is cleared at the
    // end, so this does not repeat by itself.
    if (!visible && !mouseInside)
        return false;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    bool inside = false;
    QuestPage& pages = CurrentPages();
    if (pages.background != nullptr) {
        // The cast relies on each page's background being a UIBitmap, as the constructor sets it
        // up. Only the background's area counts as the window, and events outside it return false
        // and can go to others.
        const Rect own = static_cast<UIBitmap*>(pages.background)->GetScaledRect(false);
        inside = Rect(origin.x + own.x, origin.y + own.y, own.width, own.height).Contains(Vec2(event.x, event.y));
    }
    if (inside) {
        if (taker != nullptr)
            *taker = this;
        for (const auto& [widget, action] : pages.widgets)
            widget->HandleMouseEvent(event, origin, taker);
    }
    rolloverSource = nullptr;
    if (inside) {
        mousePosition = Vec2(event.x, event.y);
        rolloverAnchor = mousePosition;
        closeGroup.HandleMouseEvent(event, origin, taker);
        locationGroup.HandleMouseEvent(event, origin, taker);
        summaryGroup.HandleMouseEvent(event, origin, taker);
        dialogGroup.HandleMouseEvent(event, origin, taker);
        // A separate taker shows whether a main tab button is under the mouse. The Log and Journal
        // buttons then only choose the rollover and leave the caller's taker as it was.
        UIWidget* tabTaker = nullptr;
        mainTabGroup.HandleMouseEvent(event, origin, &tabTaker);
        if (tabTaker == &logButton)
            rolloverSource = logRollover.get();
        else if (tabTaker == &journalButton)
            rolloverSource = journalRollover.get();
        else if (tabTaker != nullptr && taker != nullptr)
            *taker = tabTaker;
    }
    mouseInside = false;
    return inside;
}

bool UIWindowQuest::HandleEscape()
{
    if (!visible)
        return false;
    closeGroup.ActivateButton(&closeButton, true);
    return true;
}

void UIWindowQuest::OnButtonEvent(int event, UIButton* button)
{
    // Page buttons act on release, through the action stored with them in the current page; all
    // other buttons act on press. The journal pages hold no actions, so a release of Summary or
    // Dialog does nothing there.
    if (event == UIButtonListener::EventReleased) {
        for (const auto& [widget, action] : CurrentPages().widgets)
            if (widget == button && action != nullptr) {
                (this->*action)();
                return;
            }
    }
    if (event != UIButtonListener::EventPressed)
        return;
    for (int i = 0; i < kLocations; ++i) {
        if (button != &locationButtons[i])
            continue;
        // Pressing the current location again keeps the open page and its dialog. On a real change
        // currentLocation is set last, so GetSelectedMarker still answers for the location being
        // left while its dialog stops.
        if (i != currentLocation) {
            dialogPage.StopDialog();
            ShowSummary();
        }
        currentLocation = i;
        return;
    }
    if (button == &logButton)
        SelectMainTab(TabLog);
    else if (button == &journalButton)
        SelectMainTab(TabJournal);
    else if (button == &closeButton)
        SetVisible(false);
}

// ---- Events ----

void UIWindowQuest::OpenLocation(int location, int tab)
{
    // The index is not checked here; callers must pass 0 to 3. The location is kept for the next
    // OnBeingShown even if the window is already open.
    pendingLocation = location;
    locationButtons[location].SetDisabled(false, false);
    // TabNone is skipped because a hidden window would store it over a waiting Journal request.
    if (tab != TabNone)
        SelectMainTab(tab);
    locationGroup.ActivateButton(&locationButtons[location], false);
    if (hud != nullptr)
        hud->HighlightQuestButton(true);
}

void UIWindowQuest::OnJournalEntry(const GameEvent* event)
{
    const auto* entry = static_cast<const GameEvent_QuestJournalEntry*>(event);
    // Locations are 1 to 4: any other indexes nothing.
    if (entry->region < 1 || entry->region > kLocations)
        return;
    // Regions count from 1 and the arrays from 0: region 3 goes to the third tree, index 2.
    const int location = entry->region - 1;
    OpenLocation(location, TabJournal);
    UIQuestLogUpdate update;
    update.questName = entry->quest;
    update.parentTitleTag = entry->locationTag;
    update.titleTag = entry->titleTag;
    update.textTag = entry->fullTextTag;
    update.rewardTag = entry->rewardItemTag;
    update.gold = entry->rewardGold;
    update.experience = entry->rewardXP;
    update.skillPoints = entry->rewardSkill;
    update.attributePoints = entry->rewardAttr;
    update.completed = entry->complete;
    update.notify = entry->playSound;
    journalTrees[location].AddJournalEntry(update);
    QuestRepository::Get()->AddActiveQuest(entry->quest);
    // This one flag decides both the notice and the sound; a silent entry still opens its location
    // and highlights the HUD button.
    if (entry->playSound) {
        Announce(journalUpdateText, entry->titleTag);
        RequestSound(SoundUpdate);
    }
}

void UIWindowQuest::OnReward(const GameEvent* event)
{
    const auto* reward = static_cast<const GameEvent_Reward*>(event);
    if (reward->region < 1 || reward->region > kLocations)
        return;
    UIQuestRewardUpdate update;
    update.parentTitleTag = reward->locationTag;
    update.titleTag = reward->titleTag;
    update.line = reward->text;
    // A reward only amends a journal entry; it neither opens a location nor asks for a sound.
    journalTrees[reward->region - 1].UpdateEntry(update);
}

void UIWindowQuest::OnQuestGiven(const GameEvent* event)
{
    const auto* given = static_cast<const GameEvent_QuestGiven*>(event);
    // The quest becomes active only if some map has a marker for it, and the first match ends the
    // search so it is added once.
    for (UIQuestMap& map : maps)
        if (map.HasMarker(given->quest)) {
            QuestRepository::Get()->AddActiveQuest(given->quest);
            return;
        }
}

void UIWindowQuest::OnQuestComplete(const GameEvent* event)
{
    const auto* complete = static_cast<const GameEvent_QuestComplete*>(event);
    bool found = false;
    // There is no early exit: a quest with markers on several maps opens every one of those
    // locations and the last stays current. Markers at indexes 0 and 2 leave both currentLocation
    // and pendingLocation at 2. Equal notices from the two markers merge in AddNotification.
    for (int i = 0; i < kLocations; ++i) {
        UIQuestMapMarker* marker = maps[i].FindMarker(complete->quest);
        if (marker == nullptr)
            continue;
        found = true;
        // Set before OpenLocation, so a press reported for the location button is no change to
        // OnButtonEvent and the page on show stays.
        currentLocation = i;
        OpenLocation(i, TabLog);
        if (complete->b)
            Announce(questCompleteText, marker->GetDescriptionTag());
    }
    if (found && complete->a)
        RequestSound(SoundComplete);
}

void UIWindowQuest::OnQuestUnsolvable(const GameEvent* event)
{
    const auto* unsolvable = static_cast<const GameEvent_QuestUnsolvable*>(event);
    bool found = false;
    // Stops at the first map with a marker, unlike OnQuestComplete.
    for (int i = 0; i < kLocations && !found; ++i) {
        UIQuestMapMarker* marker = maps[i].FindMarker(unsolvable->quest);
        if (marker == nullptr)
            continue;
        found = true;
        currentLocation = i;
        OpenLocation(i, TabLog);
        Announce(questUnsolvableText, marker->GetDescriptionTag());
        marker->SetUnsolvable(questUnsolvableLogText);
    }
    // A quest without a marker may still have journal entries, so every tree is asked to mark it.
    // No location opens in that case, but the sound is requested either way.
    if (!found)
        for (UIQuestJournalTree& tree : journalTrees)
            tree.MarkUnsolvable(unsolvable->quest, questUnsolvableLogText);
    RequestSound(SoundUnsolvable);
}

void UIWindowQuest::OnQuestLogChanged(const GameEvent* event)
{
    const auto* changed = static_cast<const GameEvent_QuestLogChanged*>(event);
    for (int i = 0; i < kLocations; ++i) {
        UIQuestMapMarker* marker = maps[i].FindMarker(changed->questName);
        if (marker == nullptr)
            continue;
        currentLocation = i;
        OpenLocation(i, changed->openJournal ? TabJournal : TabLog);
        // Clearing the marker takes precedence: the summary loses its bullets and no update notice
        // is queued, even if the event asks for one.
        if (changed->markerCleared)
            summaryPage.ClearBullets();
        else if (changed->announce)
            Announce(questUpdateText, marker->GetDescriptionTag());
        break;
    }
    // Outside the loop, so the sound is requested even when no map has a marker for the quest.
    if (changed->playSound)
        RequestSound(SoundUpdate);
}

void UIWindowQuest::OnRewardNotice(const GameEvent* event)
{
    Announce("tagReward", static_cast<const GameEvent_RewardNotice*>(event)->text);
}

void UIWindowQuest::OnQuestsReset(const GameEvent* /*event*/)
{
    // Only the journal trees are emptied; map markers, opened locations and waiting notices are
    // left as they are.
    for (UIQuestJournalTree& tree : journalTrees)
        tree.Clear();
}

} // namespace GAME
