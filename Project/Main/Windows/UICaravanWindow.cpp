/*
 * Runs a modal window with two storage tabs through opening, use and closing. SetVisible is the
 * hub: opening resets the tab and turns saving off, while closing runs OnHide, the base class's
 * close, and then either an autosave or a failure message. In between, the tab buttons just set
 * currentTab, and Update, Render and HandleMouseEvent read it to choose which storage window gets
 * the frame or the input. Both storage windows are created in the constructor and are used without
 * null tests, whereas gGameEngine may be null and is tested before use.
 */
#include "Main/Windows/UICaravanWindow.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/UICaravanInventory.h"
#include "Main/Windows/UIStorageExpandWindow.h"
#include "Main/Windows/UIStorageWindow.h"

namespace GAME {

UICaravanWindow::UICaravanWindow()
    : stashWindow(std::make_unique<UIStorageExpandWindow>()), transferWindow(std::make_unique<UIStorageWindow>())
{
    // The close button is a plain push button; the two tab buttons share a radio group, so
    // pressing one releases the other. The stash button starts pressed to match currentTab's
    // initial value.
    pushGroup.AddButton(&closeButton, this);
    radioGroup.AddButton(&stashButton, this);
    radioGroup.AddButton(&transferButton, this);
    stashButton.SetPressed(true);
    // Each grid gets its sack.
    stashWindow->Update(0);
    transferWindow->Update(0);
}

// Defined here because the header only forward-declares the storage window classes, and unique_ptr
// needs the complete types to delete them.
UICaravanWindow::~UICaravanWindow() = default;

void UICaravanWindow::LoadFromRecord(const std::string& recordName)
{
    // An empty name or a record that cannot be loaded leaves the window as it was.
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    background.LoadFromRecord(table->GetValue("BackgroundImage", ""));
    stashWindow->LoadFromRecord(table->GetValue("StashWindow", ""));
    transferWindow->LoadFromRecord(table->GetValue("TransferWindow", ""));
    // A button is loaded only if the record names one for it, unlike the other widgets, which are
    // handed an empty name as well.
    for (const auto& [key, button] : {std::pair<const char*, UIBitmapButton*>{"CloseButton", &closeButton},
                                      {"StashButton", &stashButton},
                                      {"TransferButton", &transferButton}})
        if (const std::string record = table->GetValue(key, ""); !record.empty())
            button->LoadFromRecord(record);
    titleBitmap.LoadFromRecord(table->GetValue("TitleBitmap", ""));
    title.LoadFromRecord(table->GetValue("windowTitle", ""));
    driverText.LoadFromRecord(table->GetValue("caravanDriverText", ""));
    driverName.LoadFromRecord(table->GetValue("CaravanDriverName", ""));
    stashRollover.LoadFromRecord(table->GetValue("StashRollover", ""));
    transferRollover.LoadFromRecord(table->GetValue("TransferRollover", ""));
}

void UICaravanWindow::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    stashWindow->SetInGameUI(ui);
    transferWindow->SetInGameUI(ui);
    stashRollover.SetInGameUI(ui);
    transferRollover.SetInGameUI(ui);
}

void UICaravanWindow::SetVisible(bool value)
{
    // Both branches act only on a change of state, so a second SetVisible(false) neither writes
    // the storages nor saves the game again.
    if (value && !visible) {
        currentTab = kStashTab;
        stashButton.SetPressed(true);
        transferButton.SetPressed(false);
        // Saving goes off before the base class shows the window and comes back on in the closing
        // branch, so the two calls must stay paired.
        if (gGameEngine != nullptr)
            gGameEngine->SetSaveEnabled(false);
        UIWindow::SetVisible(true);
    } else if (!value && visible) {
        // The storages are written before anything else hears of the close:
        // the character window closes with this one and saves the game, and
        // while a storage is unwritten the game is not saved (see
        // SaveUnsavedStorage), so the character file still holds what was
        // moved into it.
        OnHide();
        // Tells OnHide that its work is done: if the base class calls it during the close, it
        // returns at once instead of hiding the storages and saying goodbye a second time.
        closing = true;
        UIWindow::SetVisible(false);
        closing = false;
        // Asked only after OnHide, which is where the storages are written. The stash's file has
        // precedence; the transfer area is asked when the stash reports none.
        std::string failed = stashWindow->GetFailedFile();
        if (failed.empty())
            failed = transferWindow->GetFailedFile();
        if (gGameEngine != nullptr) {
            // Saving must be on again before AutoSave is called. It also comes back on after a
            // failed write, when just this autosave is skipped.
            gGameEngine->SetSaveEnabled(true);
            if (failed.empty())
                gGameEngine->AutoSave();
        }
        if (!failed.empty())
            TellSaveFailure(failed);
    }
    stashWindow->SetVisible(value);
    transferWindow->SetVisible(value);
}

bool UICaravanWindow::SaveUnsavedStorage()
{
    // The name is dropped here. The result comes from asking both grids again, so a failure in the
    // stash does not keep the transfer area from being tried.
    std::string failed;
    if (stashWindow->GetGrid().HasUnsavedItems())
        stashWindow->GetGrid().SaveStorage(UICaravanInventory::GetStashFiles(), failed);
    if (transferWindow->GetGrid().HasUnsavedItems())
        transferWindow->GetGrid().SaveStorage(UICaravanInventory::GetTransferFiles(), failed);
    return !stashWindow->GetGrid().HasUnsavedItems() && !transferWindow->GetGrid().HasUnsavedItems();
}

void UICaravanWindow::TellSaveFailure(const std::string& file)
{
    if (gGameEngine == nullptr)
        return;
    const std::u16string path(file.begin(), file.end());
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* localized = texts != nullptr ? texts->Localize(kSaveFailedTag, path) : nullptr;
    // Without a localized text the bare path is shown, so the player still learns which file
    // failed.
    const std::u16string text = localized != nullptr && localized[0] != u'\0' ? std::u16string(localized) : path;
    gGameEngine->GetDialogManager().AddDialog(0, true, kDialogParty, text, true, true);
}

void UICaravanWindow::OnShow()
{
    stashWindow->OnShow();
    transferWindow->OnShow();
}

void UICaravanWindow::OnHide()
{
    // Already done by SetVisible before the close was announced.
    if (closing)
        return;
    if (gGameEngine != nullptr) {
        gGameEngine->SetTransferOpen(false);
        gGameEngine->CaravanGoodbye();
    }
    stashWindow->OnHide();
    transferWindow->OnHide();
}

void UICaravanWindow::Update(int elapsed)
{
    if (!visible)
        return;
    if (gGameEngine != nullptr) {
        driverName.SetTextTag(gGameEngine->GetCaravanDriverTag());
        // The page follows the current tab, so the transfer page is unlocked once the player first
        // switches to that tab.
        gGameEngine->UnlockTutorialPage(currentTab == kStashTab ? kStashTutorialPage : kTransferTutorialPage, true);
        gGameEngine->SetTransferOpen(currentTab == kTransferTab);
    }
    // The other tab's button is not drawn but still takes clicks.
    stashButton.SetInvisible(currentTab != kStashTab);
    // With the stash tab current, the transfer button is the invisible one, and the other way
    // round.
    transferButton.SetInvisible(currentTab != kTransferTab);
    // Only the storage window on the current tab is given the elapsed time.
    if (currentTab == kStashTab)
        stashWindow->Update(elapsed);
    else
        transferWindow->Update(elapsed);
}

void UICaravanWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!visible)
        return;
    // Children are placed relative to the window's corner: an offset of (100, 50) and a rect at
    // (20, 10) give an origin of (120, 60).
    origin = Vec2(offset.x + rect.x, offset.y + rect.y);
    background.Render(canvas, origin, alpha);
    titleBitmap.Render(canvas, origin, alpha);
    if (currentTab == kStashTab)
        stashWindow->Render(canvas, origin, alpha);
    else
        transferWindow->Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    transferButton.Render(canvas, origin, alpha);
    stashButton.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
    driverText.Render(canvas, origin, alpha);
    driverName.Render(canvas, origin, alpha);
}

bool UICaravanWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    ClearRollover();
    // Starts as the window itself and is replaced when a child claims the mouse; still being the
    // window at the end means no child did.
    UIWidget* under = this;
    rolloverSource = nullptr;
    const Vec2 windowOrigin(offset.x + rect.x, offset.y + rect.y);
    Rect area = background.GetScaledRect(false);
    area.x += windowOrigin.x;
    area.y += windowOrigin.y;
    if (area.Contains(Vec2(event.x, event.y))) {
        rolloverAnchor = Vec2(event.x, event.y);
        if (currentTab == kStashTab)
            stashWindow->HandleMouseEvent(event, windowOrigin, &under);
        else
            transferWindow->HandleMouseEvent(event, windowOrigin, &under);
        // The tab buttons report to a taker of their own, so they choose a rollover text without
        // becoming the widget under the mouse.
        UIWidget* tabTaker = nullptr;
        radioGroup.HandleMouseEvent(event, windowOrigin, &tabTaker);
        if (tabTaker == &stashButton)
            rolloverSource = &stashRollover;
        else if (tabTaker == &transferButton)
            rolloverSource = &transferRollover;
        // Runs after the storage window, so the close button can replace a taker set there.
        pushGroup.HandleMouseEvent(event, windowOrigin, &under);
    }
    if (taker != nullptr)
        *taker = under;
    SetRolloverWidget(under == this ? nullptr : under);
    // Modal: nothing behind the window takes the mouse while it is shown.
    return true;
}

void UICaravanWindow::OnButtonEvent(int event, UIButton* button)
{
    // Changing the tab here takes effect in the next Update, which adjusts the buttons, the
    // tutorial page and the engine's transfer flag.
    if (!visible || event != UIButtonListener::EventPressed)
        return;
    if (button == &closeButton)
        SetVisible(false);
    else if (button == &stashButton)
        currentTab = kStashTab;
    else if (button == &transferButton)
        currentTab = kTransferTab;
}

bool UICaravanWindow::HandleEscape()
{
    if (!visible)
        return false;
    // Goes through SetVisible so that Escape writes the storages and saves just as the close
    // button does.
    SetVisible(false);
    return true;
}

} // namespace GAME
