/*
 * Keeps one page object per tab and lets SyncPanes fill empty tabs from the player's skill
 * manager, with either a skill tree or the mastery choice. Records must be loaded before the first
 * sync, because SetPane reads the pane's record name at the moment it builds the page. While the
 * window is visible, Update syncs first, then runs the current page, the label pulse and the tab
 * button states, so those steps see the pages just made. A replaced page moves to a retired list
 * and is destroyed at the end of a later sync. Button presses arrive through OnButtonEvent, and
 * hiding the window ends a reallocation visit.
 */
#include "Main/Windows/UIWindowSkills.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UIMasteryPane.h"
#include "Main/Windows/UISkillPane.h"

namespace GAME {

namespace {

// Pane type by mastery enumeration (Spirit, Nature, Stealth, Hunting, Storm,
// Earth, Defense, Warfare, Dreams).
constexpr int kSkillsWindowPaneOfMastery[9] = {6, 7, 4, 5, 3, 2, 1, 0, 8};

} // namespace

// The window registers itself as listener of both groups, so OnButtonEvent hears tab and close
// presses alike. The first tab starts pressed to agree with currentTab, which starts at 0.
UIWindowSkills::UIWindowSkills()
{
    for (UISizedButton& button : tabButtons)
        tabGroup.AddButton(&button, this);
    tabButtons[0].SetPressed(true);
    closeGroup.AddButton(&closeButton, this);
}

UIWindowSkills::~UIWindowSkills() = default;

// Enumeration 0 gives pane type 6 and 8 gives 8. Anything outside 0 to 8 gives -1, which SetPane
// takes as a request to leave the tab empty.
int UIWindowSkills::PaneIndexFromMastery(int enumeration)
{
    return enumeration >= 0 && enumeration < 9 ? kSkillsWindowPaneOfMastery[enumeration] : -1;
}

// Searches the same table backwards: pane type 6 gives enumeration 0. The table holds each type
// from 0 to 8 once, so the first hit is the only one. The mastery choice, type 9, is not in it and
// gives -1.
int UIWindowSkills::MasteryTypeToPaneIndex(int paneType)
{
    for (int enumeration = 0; enumeration < 9; ++enumeration)
        if (kSkillsWindowPaneOfMastery[enumeration] == paneType)
            return enumeration;
    return -1;
}

// Reads the window's look from one record. An empty name changes nothing, so what was loaded
// earlier stays.
void UIWindowSkills::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    // Copies each value into its own string; a key that is absent yields an empty string.
    auto text = [&table](const std::string& key) { return std::string(table.GetValue(key, "")); };
    baseBitmap.LoadFromRecord(text("skillsBaseBitmap"));
    for (int tab = 0; tab < kTabCount; ++tab) {
        // Record keys count from 1 while tabs count from 0, so tab 0 reads "skillsTab1Bitmap" and
        // its siblings.
        const std::string name = "skillsTab" + std::to_string(tab + 1);
        tabBitmaps[tab].LoadFromRecord(text(name + "Bitmap"));
        tabHideBitmaps[tab].LoadFromRecord(text(name + "HideBitmap"));
        tabButtons[tab].LoadFromRecord(text(name + "Button"));
        activeLabels[tab].LoadFromRecord(text(name + "ButtonTextActive"));
        inactiveLabels[tab].LoadFromRecord(text(name + "ButtonTextDisabled"));
    }
    // Only the names are stored here; SetPane loads a page's record when it builds that page.
    // Types 0 to 8 come from "skillCtrlPane1" to "skillCtrlPane9", and the choice page has a key
    // of its own.
    for (int type = 0; type < kMasteryChoicePane; ++type)
        paneRecords[type] = text("skillCtrlPane" + std::to_string(type + 1));
    paneRecords[kMasteryChoicePane] = text("masterySelectWindow");
    const std::string pulse = text("skillsSelectedMasteryDescriptionPulseInfo");
    // The pulse is created once. A later load keeps the existing one, and without a pulse record
    // UpdateTabPulse does nothing.
    if (!tabPulse && !pulse.empty())
        tabPulse = std::make_unique<ColorPulse>(pulse);
    closeButton.LoadFromRecord(text("skillsCloseButton"));
    title.LoadFromRecord(text("skillsWindowTitle"));
    reallocationTitle.LoadFromRecord(text("skillsWindowReallocationTitle"));
}

// Syncs at once instead of waiting for Update, so the pages exist even while the window is still
// hidden. The id must be stored first, since both SyncPanes and SetPane read it.
void UIWindowSkills::SetPlayer(uint32_t objectId)
{
    playerId = objectId;
    SyncPanes();
}

void UIWindowSkills::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    for (const std::unique_ptr<UIPane>& pane : panes)
        if (pane != nullptr)
            pane->SetInGameUI(ui);
}

// Both labels of the tab get the same text, because Render draws one or the other depending on
// which tab is current.
void UIWindowSkills::SetTabTitle(int tab, const std::u16string& text)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    activeLabels[tab].SetText(text);
    inactiveLabels[tab].SetText(text);
}

// The index is not checked here, so callers must pass 0 or 1. An empty tab is not a choice.
bool UIWindowSkills::IsChoice(int tab) const
{
    return panes[tab] != nullptr && panes[tab]->GetKind() == UIPane::KindMasteryChoice;
}

// Retires the tab's page and builds the new one. The old page goes first, so an unknown pane type
// still ends with an empty tab. The new page enters the array only after its window, tab, record,
// player and UI have been set.
void UIWindowSkills::SetPane(int tab, int paneType)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    if (panes[tab] != nullptr) {
        // It may be calling from its own button handler: deleted later.
        panes[tab]->Disable();
        retiredPanes.push_back(std::move(panes[tab]));
    }
    // A type outside the table (a mastery the table does not know) leaves
    // the tab empty rather than reading past the records.
    if (paneType < 0 || paneType >= kPaneRecordCount)
        return;
    std::unique_ptr<UIPane> pane;
    if (paneType == kMasteryChoicePane)
        pane = std::make_unique<UIMasteryPane>();
    else
        pane = std::make_unique<UISkillPane>(paneType);
    pane->SetOwnerWindow(this);
    pane->SetTabIndex(tab);
    pane->LoadFromRecord(paneRecords[paneType]);
    pane->SetPlayer(playerId);
    pane->SetInGameUI(inGameUI);
    panes[tab] = std::move(pane);
    // A second tab that offers a choice must not offer the mastery already held by the first.
    // SyncPanes repeats this on later passes, as the first tab's mastery may change.
    if (tab == 1 && paneType == kMasteryChoicePane && panes[0] != nullptr)
        panes[1]->SetExcludedMastery(panes[0]->GetMasteryIndex());
}

void UIWindowSkills::DeleteRetiredPanes() { retiredPanes.clear(); }

// Fills only empty tabs; a page already present is kept and merely told which mastery the other
// tab holds. For example, with masteries {1} and two allowed, tab 0 gets pane type 7 (the table
// entry for 1) and tab 1 gets the choice, type 9. If the player cannot be found, the pages stay as
// they are.
void UIWindowSkills::SyncPanes()
{
    Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    if (player != nullptr) {
        SkillManager& skills = player->GetSkillManager();
        std::vector<uint32_t> masteries;
        skills.GetSkillMasteries(masteries);
        const uint32_t allowed = skills.GetSkillMasteriesAllowed();
        if (panes[0] != nullptr) {
            if (panes[1] != nullptr)
                panes[0]->SetExcludedMastery(panes[1]->GetMasteryIndex());
        } else if (!masteries.empty()) {
            // A mastery already taken wins over the choice page, which is used only when the list
            // is empty but at least one mastery is allowed.
            SetPane(0, PaneIndexFromMastery(static_cast<int>(masteries[0])));
        } else if (allowed >= 1) {
            SetPane(0, kMasteryChoicePane);
        }
        if (panes[1] != nullptr) {
            if (panes[0] != nullptr)
                panes[1]->SetExcludedMastery(panes[0]->GetMasteryIndex());
        } else if (masteries.size() >= 2) {
            SetPane(1, PaneIndexFromMastery(static_cast<int>(masteries[1])));
        } else if (allowed > 1) {
            // Reached only while tab 1 has no page, so the switch below happens when the choice
            // page is created and not on each sync. The player can go back to the first tab
            // without being pulled away again.
            SetPane(1, kMasteryChoicePane);
            // The moment a second mastery becomes allowed, its choice is shown.
            if (panes[0] != nullptr && panes[0]->GetKind() == UIPane::KindSkillTree) {
                // No button was pressed here, so the pressed states are set by hand to match the
                // new current tab.
                currentTab = 1;
                tabButtons[0].SetPressed(false);
                tabButtons[1].SetPressed(true);
            }
        }
    }
    // Stands outside the player check, so retired pages are freed even when the player object is
    // gone. Nothing may keep a pointer to a replaced page across a sync.
    DeleteRetiredPanes();
}

// A hidden window does no work here, so pages retired meanwhile wait for the next visible update
// or for SetPlayer.
void UIWindowSkills::Update(int elapsed)
{
    if (!visible)
        return;
    SyncPanes();
    if (panes[currentTab] != nullptr)
        panes[currentTab]->Update(elapsed);
    UpdateTabPulse(elapsed);
    UpdateTabButtons();
}

// Colours the label of a tab that still offers a choice while the other tab is in front. The
// override is lifted once the tab holds no choice or the pulse has stopped.
void UIWindowSkills::UpdateTabPulse(int elapsed)
{
    if (!tabPulse)
        return;
    const Color& colour = tabPulse->Update(elapsed);
    const bool pulsing = tabPulse->IsPulsing();
    for (int tab = 0; tab < kTabCount; ++tab) {
        UIDynamicText& label = inactiveLabels[tab];
        // A choice tab that is itself current matches neither branch while pulsing and keeps its
        // last state. That does not show, because Render draws the active label for the current
        // tab.
        if (IsChoice(tab) && pulsing && currentTab != tab) {
            label.SetColor(colour);
            label.SetColorOverride(true);
        } else if (!IsChoice(tab) || !pulsing) {
            label.SetColorOverride(false);
        }
    }
}

// Starts from both tabs enabled on each update and then disables what does not apply, so no
// disabled state outlives its cause.
void UIWindowSkills::UpdateTabButtons()
{
    for (UISizedButton& button : tabButtons)
        button.SetDisabled(false, false);
    const bool reallocating = (panes[0] != nullptr && panes[0]->IsReallocationMode()) ||
                              (panes[1] != nullptr && panes[1]->IsReallocationMode());
    if (!reallocating) {
        // Outside reallocation the first tab stays enabled, and the second is enabled only when it
        // has a page, the same condition OnButtonEvent tests.
        tabButtons[1].SetDisabled(panes[1] == nullptr, panes[1] == nullptr);
        return;
    }
    // During reallocation there are no points to reclaim on a choice page, so its tab is disabled.
    // If that tab was current, the view moves to the other one: 1 - 1 gives 0, 1 - 0 gives 1.
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (!IsChoice(tab))
            continue;
        tabButtons[tab].SetDisabled(true, true);
        if (currentTab == tab)
            currentTab = 1 - tab;
    }
}

// Paints from back to front: base, current page, tab artwork and labels, tab buttons, titles,
// close button. Later calls draw over earlier ones, so the order matters.
void UIWindowSkills::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!visible)
        return;
    const Vec2 origin = offset + Vec2(rect.x, rect.y);
    baseBitmap.Render(canvas, origin, alpha);
    if (currentTab == 0) {
        if (panes[0] != nullptr)
            panes[0]->Render(canvas, origin, alpha);
        tabBitmaps[0].Render(canvas, origin, alpha);
        activeLabels[0].Render(canvas, origin, alpha);
        // A second tab without a page shows its hide bitmap in place of the label.
        if (panes[1] != nullptr)
            inactiveLabels[1].Render(canvas, origin, alpha);
        else
            tabHideBitmaps[1].Render(canvas, origin, alpha);
    } else {
        if (panes[1] != nullptr)
            panes[1]->Render(canvas, origin, alpha);
        tabBitmaps[1].Render(canvas, origin, alpha);
        inactiveLabels[0].Render(canvas, origin, alpha);
        activeLabels[1].Render(canvas, origin, alpha);
    }
    for (UISizedButton& button : tabButtons)
        button.Render(canvas, origin, alpha);
    const bool reallocating = (panes[0] != nullptr && panes[0]->IsReallocationMode()) ||
                              (panes[1] != nullptr && panes[1]->IsReallocationMode());
    // The hide bitmaps are drawn after the tab buttons so that they cover the buttons of disabled
    // choice tabs.
    if (reallocating) {
        reallocationTitle.Render(canvas, origin, alpha);
        if (IsChoice(0))
            tabHideBitmaps[0].Render(canvas, origin, alpha);
        if (IsChoice(1))
            tabHideBitmaps[1].Render(canvas, origin, alpha);
    } else {
        title.Render(canvas, origin, alpha);
    }
    closeButton.Render(canvas, origin, alpha);
}

// The base bitmap defines the window's extent; its own offset is added to the window's position.
Rect UIWindowSkills::GetRect()
{
    const Rect bitmap = baseBitmap.GetScaledRect(true);
    return Rect(bitmap.x + rect.x, bitmap.y + rect.y, bitmap.width, bitmap.height);
}

// Offers the event to the tabs, the close button and then the current page, but only inside the
// window's area. A window just hidden still passes the first test while mouseInside is set; the
// flag is then cleared below.
bool UIWindowSkills::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (visible || mouseInside) {
        const Vec2 origin = offset + Vec2(rect.x, rect.y);
        Rect area = GetRect();
        area.x += offset.x;
        area.y += offset.y;
        if (area.Contains(Vec2(event.x, event.y))) {
            if (taker != nullptr)
                *taker = this;
            tabGroup.HandleMouseEvent(event, origin, taker);
            closeGroup.HandleMouseEvent(event, origin, taker);
            if (panes[currentTab] != nullptr)
                panes[currentTab]->HandleMouseEvent(event, origin, taker);
            // Visibility is tested again because a handler above may have closed the window. In
            // that case the event is reported as not taken and mouseInside is cleared.
            if (visible) {
                mouseInside = true;
                return true;
            }
        }
    }
    mouseInside = false;
    return false;
}

// Only presses count. Changing currentTab is enough to switch pages, as Render, Update and the
// mouse handling all read it.
void UIWindowSkills::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    if (button == &tabButtons[0])
        currentTab = 0;
    else if (button == &tabButtons[1] && panes[1] != nullptr)
        currentTab = 1;
    else if (button == &closeButton)
        SetVisible(false);
}

// Goes through the close button's group instead of hiding the window directly. When hidden it
// returns false, leaving the key unhandled.
bool UIWindowSkills::HandleEscape()
{
    if (!visible)
        return false;
    closeGroup.ActivateButton(&closeButton, true);
    return true;
}

void UIWindowSkills::OnShow()
{
    for (const std::unique_ptr<UIPane>& pane : panes)
        if (pane != nullptr)
            pane->OnShow();
    if (tabPulse)
        tabPulse->Reset();
}

void UIWindowSkills::OnHide()
{
    for (const std::unique_ptr<UIPane>& pane : panes)
        if (pane != nullptr)
            pane->OnHide();
}

// Besides keeping its own flag, the window passes the mode to the pages, which UpdateTabButtons
// and Render then ask.
void UIWindowSkills::SetReallocationMode(bool value)
{
    reallocationMode = value;
    for (const std::unique_ptr<UIPane>& pane : panes)
        if (pane != nullptr)
            pane->SetReallocationMode(value);
}

// Hiding also ends the reallocation visit: the mode is cleared, the reallocator gets its goodbye
// and the game is saved. Set the reallocation mode before showing the window, since the tutorial
// page is unlocked only if the mode is already on.
void UIWindowSkills::SetVisible(bool value)
{
    // Showing or hiding commits the changes: undo reaches back to here.
    for (const std::unique_ptr<UIPane>& pane : panes)
        if (pane != nullptr)
            pane->ResetChanges();
    UIWindow::SetVisible(value);
    if (value) {
        if (reallocationMode && gGameEngine != nullptr)
            gGameEngine->UnlockTutorialPage(35, true);
        return;
    }
    SetReallocationMode(false);
    // Without a reallocator the window was opened in the ordinary way, and closing it triggers no
    // save.
    if (reallocatorId == 0)
        return;
    // The lookup by id may find nothing if the creature no longer exists; the visit still ends and
    // the save still happens.
    if (auto* npc = ObjectManager::Get()->GetObject<NpcSkillReallocator>(reallocatorId))
        npc->Dialog_Goodbye();
    // Forgetting the id means that a second hide neither says goodbye nor saves again.
    reallocatorId = 0;
    if (gGameEngine != nullptr)
        gGameEngine->AutoSave();
}

} // namespace GAME
