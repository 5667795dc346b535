/*
 * Runs a two-tab window that belongs to one visit to an NPC. SetEnchanterNpc records the NPC,
 * SetVisible(true) brings up the tab last used, and SetVisible(false) ends the visit. Tab 0 takes
 * artifacts and tab 1 takes recovery results; currentTab decides which one is shown and which
 * bitmap lies behind it, and the radio buttons must agree with it. Presses come back through
 * OnButtonEvent, while items arrive through GiveArtifact and GiveRecoveredItem, which refuse them
 * while the window is hidden.
 */
#include "Main/Windows/UIWindowEnchanter.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

UIWindowEnchanter::UIWindowEnchanter()
{
    // The window registers itself as the listener of both groups, so presses reach OnButtonEvent.
    // The tab buttons share a radio group because one of them stays chosen.
    tabGroup.AddButton(&artifactTabButton, this);
    tabGroup.AddButton(&recoveryTabButton, this);
    pushGroup.AddButton(&closeButton, this);
}

UIWindowEnchanter::~UIWindowEnchanter() = default;

void UIWindowEnchanter::LoadFromRecord(const std::string& recordName)
{
    // An empty name or a missing table leaves the window and its parts as they were.
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    // The empty default covers an absent key, since a std::string must not be built from null.
    auto text = [table](const char* key) { return std::string(table->GetValue(key, "")); };
    background.LoadFromRecord(text("enchanterBaseBitmap"));
    artifactTabBitmap.LoadFromRecord(text("enchanterArtifactTabBitmap"));
    recoveryTabBitmap.LoadFromRecord(text("enchanterRecoverTabBitmap"));
    headingBar.LoadFromRecord(text("enchanterHeadingBar"));
    nameText.LoadFromRecord(text("enchanterNameText"));
    headingText.LoadFromRecord(text("enchanterHeadingText"));
    headingRollover.LoadFromRecord(text("enchanterHeadingRollover"));
    artifactTabButton.LoadFromRecord(text("enchanterArtifactTabButton"));
    recoveryTabButton.LoadFromRecord(text("enchanterRecoverTabButton"));
    artifactTabRollover.LoadFromRecord(text("enchanterArtifactTabButtonRollover"));
    recoveryTabRollover.LoadFromRecord(text("enchanterRecoverTabButtonRollover"));
    closeButton.LoadFromRecord(text("enchanterCloseButton"));
    title.LoadFromRecord(text("enchanterWindowTitle"));
    artifactTab.LoadFromRecord(text("enchanterArtifactTab"));
    recoveryTab.LoadFromRecord(text("enchanterRecoverTab"));
}

void UIWindowEnchanter::SetPlayerId(uint32_t id)
{
    playerId = id;
    artifactTab.SetPlayerId(id);
    recoveryTab.SetPlayerId(id);
}

void UIWindowEnchanter::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    artifactTab.SetInGameUI(ui);
    recoveryTab.SetInGameUI(ui);
    for (UIRolloverText* text : {&headingRollover, &artifactTabRollover, &recoveryTabRollover})
        text->SetInGameUI(ui);
}

void UIWindowEnchanter::SetEnchanterNpc(uint32_t id)
{
    // Kept even when no character is found for it: SetVisible(false) takes a nonzero npcId as a
    // visit still to be ended.
    npcId = id;
    const Character* npc = FindObject<Character>(id);
    nameText.SetText(npc != nullptr ? npc->GetGameDescription(false, false) : std::u16string());
}

void UIWindowEnchanter::SelectTab(int tab)
{
    // Expects 0 or 1. Another value would hide both tabs while Render still drew the artifact
    // bitmap. The radio buttons are not touched here, so callers that change the tab without a
    // press also activate the matching button.
    currentTab = tab;
    artifactTab.SetShown(tab == 0);
    recoveryTab.SetShown(tab == 1);
}

bool UIWindowEnchanter::GiveArtifact(uint32_t itemId)
{
    // A closed window would leave the artifact in a box no one sees: the
    // caller puts it into the bags instead.
    if (!visible)
        return false;
    if (currentTab != 0)
        tabGroup.ActivateButton(&artifactTabButton, false);
    SelectTab(0);
    // False can also come from the tab itself, so the caller has to check the result even when the
    // window is open.
    return artifactTab.ReceiveArtifact(itemId);
}

bool UIWindowEnchanter::GiveRecoveredItem(uint32_t itemId)
{
    if (!visible)
        return false;
    if (currentTab != 1)
        tabGroup.ActivateButton(&recoveryTabButton, false);
    // Runs even when the tab is already current, so the tab is shown before it receives the item.
    SelectTab(1);
    return recoveryTab.ReceiveResult(itemId);
}

void UIWindowEnchanter::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    if (button == &artifactTabButton) {
        SelectTab(0);
    } else if (button == &recoveryTabButton) {
        SelectTab(1);
    } else if (button == &closeButton) {
        // Released by hand before hiding: once hidden, HandleMouseEvent returns at once and the
        // push group sees no further events through this window.
        closeButton.SetPressed(false);
        SetVisible(false);
    }
}

void UIWindowEnchanter::SetVisible(bool value)
{
    UIWindow::SetVisible(value);
    if (value) {
        if (gGameEngine != nullptr)
            gGameEngine->UnlockTutorialPage(kTutorialPage, true);
        // currentTab is not reset on closing, so the window reopens on the tab it was left on.
        SelectTab(currentTab);
        tabGroup.ActivateButton(currentTab == 0 ? &artifactTabButton : &recoveryTabButton, false);
        return;
    }
    // The tabs are hidden before the goodbye and the save, so whatever they do with their items on
    // hiding is already done when AutoSave runs.
    artifactTab.SetShown(false);
    recoveryTab.SetShown(false);
    if (npcId == 0)
        return;
    if (auto* enchanter = FindObject<NpcEnchanter>(npcId))
        enchanter->Dialog_Goodbye();
    // Clearing the id makes a second hide stop at the test above, without another goodbye or save.
    // If the NPC can no longer be found, the goodbye is skipped but the game is still saved.
    npcId = 0;
    if (gGameEngine != nullptr)
        gGameEngine->AutoSave();
}

bool UIWindowEnchanter::HandleEscape()
{
    if (!visible)
        return false;
    pushGroup.ActivateButton(&closeButton, true);
    artifactTab.HandleEscape();
    recoveryTab.HandleEscape();
    return true;
}

void UIWindowEnchanter::Update(int elapsed)
{
    if (!visible)
        return;
    artifactTab.Update(elapsed);
    recoveryTab.Update(elapsed);
}

void UIWindowEnchanter::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!visible)
        return;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    // Drawn back to front: the background, the current tab's bitmap, the texts and buttons, and
    // the tab contents last.
    background.Render(canvas, origin, alpha);
    if (currentTab == 1)
        recoveryTabBitmap.Render(canvas, origin, alpha);
    else
        artifactTabBitmap.Render(canvas, origin, alpha);
    headingBar.Render(canvas, origin, alpha);
    nameText.Render(canvas, origin, alpha);
    headingText.Render(canvas, origin, alpha);
    artifactTabButton.Render(canvas, origin, alpha);
    recoveryTabButton.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    artifactTab.Render(canvas, origin, alpha);
    recoveryTab.Render(canvas, origin, alpha);
}

bool UIWindowEnchanter::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    // The background's rectangle is relative to the window, so it is moved to screen space. With
    // the window at (100, 50), no offset and a background at (10, 10), the area starts at (110,
    // 60).
    Rect area = background.GetRect();
    area.x += origin.x;
    area.y += origin.y;
    const Vec2 point(event.x, event.y);
    const bool inside = area.Contains(point);
    UIWidget* under = nullptr;
    if (inside) {
        under = this;
        rolloverAnchor = point;
    }
    ClearRollover();
    if (inside) {
        tabGroup.HandleMouseEvent(event, origin, &under);
        pushGroup.HandleMouseEvent(event, origin, &under);
        // Over the heading bar or a tab button the window names itself as the widget under the
        // mouse, even if a button group has just named another, because the rollover text is kept
        // in the window's rolloverSource.
        Rect bar = headingBar.GetRect();
        bar.x += origin.x;
        bar.y += origin.y;
        if (bar.Contains(point)) {
            rolloverSource = &headingRollover;
            under = this;
        } else if (artifactTabButton.HitTest(point, true, origin)) {
            rolloverSource = &artifactTabRollover;
            under = this;
        } else if (recoveryTabButton.HitTest(point, true, origin)) {
            rolloverSource = &recoveryTabRollover;
            under = this;
        }
        // The tabs come last, so a widget of theirs under the mouse replaces what was found
        // before.
        artifactTab.HandleMouseEvent(event, origin, &under);
        recoveryTab.HandleMouseEvent(event, origin, &under);
        if (taker != nullptr)
            *taker = under;
        SetRolloverWidget(under);
    }
    return true;
}

} // namespace GAME
