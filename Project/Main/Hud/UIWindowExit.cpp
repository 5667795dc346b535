/*
 * Runs the pause menu: a click either acts at once or queues a dialog, and Update picks up the
 * dialog's answer on a later pass by its party number. SetVisible is the one place that pauses and
 * resumes through the HUD, so resume, escape and leaving all go through it. The exiting flag
 * carries the reason for a hide into that call and is cleared there.
 */
#include "Main/Hud/UIWindowExit.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

void UIWindowExit::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    baseBitmap.LoadFromRecord(table.GetValue("exitBaseBitmap", ""));
    const char* keys[] = {"resumeButton", "saveOnlyButton", "exitOnlyButton", "optionsButton", "importButton"};
    UITextButton* order[] = {&resumeButton, &saveButton, &exitButton, &optionsButton, &importButton};
    // The two arrays run in parallel, so a key and its button must keep the same index. The
    // HasButton test keeps a second load from registering a button twice.
    for (int i = 0; i < 5; ++i) {
        if (const std::string record = table.GetValue(keys[i], ""); !record.empty())
            order[i]->LoadFromRecord(record);
        if (!buttons.HasButton(order[i]))
            buttons.AddButton(order[i], this);
    }
    if (const std::string record = table.GetValue("exitWindowTitle", ""); !record.empty())
        title.LoadFromRecord(record);
}

UIWindow* UIWindowExit::ItemSpawnWindow() const
{
    return hud != nullptr ? hud->GetWindow(HudWindow::ItemSpawn) : nullptr;
}

void UIWindowExit::SetVisible(bool value)
{
    // Compared before the base call, which receives the new value. A repeated call with the same
    // value must not pause or resume again.
    const bool changed = value != visible;
    UIWindow::SetVisible(value);
    if (!changed)
        return;
    // The second argument is false only when Update is leaving the game. The flag is reset right
    // after, so the next pause or resume counts as an ordinary one.
    if (hud != nullptr)
        hud->SetPaused(value, !exiting);
    exiting = false;
    if (value) {
        // The menu opens with its buttons released, whatever state the last click left them in.
        for (UITextButton* button : {&resumeButton, &saveButton, &exitButton, &optionsButton, &importButton})
            button->SetPressed(false);
    } else if (UIWindow* codes = ItemSpawnWindow(); codes != nullptr) {
        codes->SetVisible(false);
    }
}

void UIWindowExit::QueueSaveFailure()
{
    if (gGameEngine == nullptr)
        return;
    const std::string folder = Game::GetPlayerFolder(ObjectManager::Get()->GetObject<Player>(gGameEngine->GetPlayerId()));
    // No separator is added, so the folder has to end with its own. Without a folder the bare file
    // name is shown.
    const std::string file = folder.empty() ? std::string("Player.chr") : folder + "Player.chr";
    const std::u16string path(file.begin(), file.end());
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* localized = texts != nullptr ? texts->Localize(kSaveFailedTag, path) : nullptr;
    // With no localization manager, or a missing or empty text, the message is just the path, so
    // the player still learns which file it was.
    const std::u16string text = localized != nullptr && localized[0] != u'\0' ? std::u16string(localized) : path;
    gGameEngine->GetDialogManager().AddDialog(0, true, kPartyGameSaved, text, true, true);
}

bool UIWindowExit::SaveAndTell(bool tellSaved)
{
    // A missing game object counts as a failed save and takes the same path as a failed write.
    const bool saved = gGame != nullptr && gGame->SaveGame();
    if (!saved) {
        QueueSaveFailure();
        return false;
    }
    if (tellSaved && gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(0, true, kPartyGameSaved, std::string(kSavedTag), true, 0u, true);
    return true;
}

void UIWindowExit::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventClicked)
        return;
    if (button == &resumeButton) {
        SetVisible(false);
    } else if (button == &saveButton) {
        SaveAndTell(true);
    } else if (button == &exitButton) {
        // Nothing is left yet: this only asks, and Update acts on the answer.
        if (gGameEngine != nullptr)
            gGameEngine->GetDialogManager().AddDialog(1, true, kPartyExitGame, std::string(kExitQuestionTag), true,
                                                      0u, true);
    } else if (button == &optionsButton) {
        SetVisible(false);
        if (hud != nullptr)
            hud->ShowOptionsWindow();
    } else if (button == &importButton) {
        // The menu stays visible underneath; HandleMouseEvent steps aside while that window is
        // open.
        if (hud != nullptr)
            hud->ShowWindow(HudWindow::ItemSpawn, true);
    }
}

void UIWindowExit::Update(int /*elapsed*/)
{
    if (!visible || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(kPartyExitGame) > 0) {
        // A "no" ends here with the menu still open and nothing saved.
        if (!dialogs.GetResponseFor(kPartyExitGame).answer)
            return;
        QuestRepository* quests = QuestRepository::Get();
        // Pending quest actions run before the save, so that what they change can still be part of
        // it.
        quests->FlushDialogWindowActions();
        quests->FlushDelayedActions();
        // Leaving with the progress unsaved would lose it: the player stays
        // and is told which file could not be written.
        if (!SaveAndTell(false))
            return;
        // Quests are written only after the character save has succeeded.
        if (gGame != nullptr)
            gGame->SaveQuest(true);
        if (inGameUI != nullptr)
            inGameUI->BeginLevelEnd();
        // Must be set before hiding, because SetVisible reads the flag and then clears it.
        exiting = true;
        SetVisible(false);
        return;
    }
    // This dialog offers no choice, so its answer is fetched and dropped.
    if (dialogs.GetNumResponsesFor(kPartyGameSaved) > 0)
        dialogs.GetResponseFor(kPartyGameSaved);
}

void UIWindowExit::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (!visible)
        return;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    baseBitmap.Render(canvas, origin, 1.0f);
    for (UITextButton* button : {&resumeButton, &saveButton, &exitButton, &optionsButton, &importButton})
        button->Render(canvas, origin, 1.0f);
    title.Render(canvas, origin, 1.0f);
}

bool UIWindowExit::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    if (UIWindow* codes = ItemSpawnWindow(); codes != nullptr && codes->IsVisible())
        return false;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    Rect base = baseBitmap.GetScaledRect(true);
    base.x += origin.x;
    base.y += origin.y;
    // Set before the buttons see the event, so that a button under the pointer can still put
    // itself in place of the window.
    if (base.Contains(Vec2(event.x, event.y)) && taker != nullptr)
        *taker = this;
    buttons.HandleMouseEvent(event, origin, taker);
    mouseInside = false;
    // Reported as handled even outside the base picture, which keeps clicks from passing by the
    // open menu.
    return true;
}

bool UIWindowExit::HandleEscape()
{
    if (!visible)
        return false;
    SetVisible(false);
    return true;
}

} // namespace GAME
