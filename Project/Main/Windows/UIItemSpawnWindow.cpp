/*
 * Lets the player type a code and grants the items listed for it, once per player. LoadFromRecord
 * reads the layout and fills the code table, Update enables the OK button while the typed text
 * matches a code, and pressing OK leads to Redeem. A token named after the code is put on the
 * player to mark it as used, and a second attempt brings up an error dialog. Hiding the window
 * clears the text, so the code has to be read before that.
 */
#include "Main/Windows/UIItemSpawnWindow.h"

#include <cctype>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/ItemRecordCheck.h"

namespace GAME {

namespace {

std::string ItemSpawnLower(const std::string& text)
{
    std::string lower = text;
    // The cast to unsigned char is required because tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool ItemSpawnSameCode(const std::string& a, const std::string& b) { return ItemSpawnLower(a) == ItemSpawnLower(b); }

// The lower-cased record name with '\' separators, as item records are named.
std::string ItemSpawnRecordName(const std::string& text)
{
    std::string name = ItemSpawnLower(text);
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

} // namespace

// The window registers itself as listener for its three buttons, so their presses arrive in
// OnButtonEvent. OK starts disabled because an empty box has not been checked against the codes
// yet.
UIItemSpawnWindow::UIItemSpawnWindow()
{
    editBox.SetMaxLength(kMaxCodeLength);
    buttons.AddButton(&closeButton, this);
    buttons.AddButton(&okButton, this);
    buttons.AddButton(&cancelButton, this);
    okButton.SetDisabled(true, true);
}

void UIItemSpawnWindow::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    auto text = [table](const char* key) { return std::string(table->GetValue(key, "")); };
    background.LoadFromRecord(text("BackgroundImage"));
    // The window takes its size from the background picture, or keeps the size from the layout
    // when there is none.
    if (background.HasTexture()) {
        rect.width = background.GetWidth();
        rect.height = background.GetHeight();
    }
    editBox.LoadFromRecord(text("CodeEditBox"));
    // Set again after loading, so the limit holds whatever the edit box took from its record.
    editBox.SetMaxLength(kMaxCodeLength);
    closeButton.LoadFromRecord(text("CloseButton"));
    okButton.LoadFromRecord(text("OKButton"));
    cancelButton.LoadFromRecord(text("CancelButton"));
    okButton.SetDisabled(true, true);
    title.LoadFromRecord(text("WindowTitle"));
    // The message's position and width are given for the full-size UI, so they are scaled here
    // when the UI is downsized.
    Vec2 position(30.0f, 52.0f);
    float width = 300.0f;
    if (IsUIDownsized()) {
        ScaleXValues({&position.x, &width});
        ScaleYValues({&position.y});
    }
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* line = texts != nullptr ? texts->Localize("SimpleStringFormat", kMessageTag) : nullptr;
    message.SetText(line != nullptr ? line : u"", kMessageStyle, position, width);
    // LoadCodes only adds or replaces entries, so the table is emptied first to drop codes from an
    // earlier load.
    codes.clear();
    LoadCodes(text("ItemMasterList"));
}

// Follows two levels of records: the list names one record per code, and each of those holds the
// code and its items. Entries without a record or without items are skipped, and if two records
// have the same code the later one replaces the earlier.
void UIItemSpawnWindow::LoadCodes(const std::string& listRecord)
{
    const LoadTable* list = LoadRecordTable(listRecord);
    if (list == nullptr)
        return;
    std::vector<std::string> entries;
    list->GetArrayValue("dbrArray", entries);
    for (const std::string& entry : entries) {
        const LoadTable* record = LoadRecordTable(entry);
        if (record == nullptr)
            continue;
        std::vector<std::string> items;
        record->GetArrayValue("Items", items);
        if (items.empty())
            continue;
        codes[record->GetValue("Code", "")] = items;
    }
}

void UIItemSpawnWindow::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    editBox.SetInGameUI(ui);
}

// Scans the whole table because the codes keep the spelling of their records, so a direct lookup
// would miss text typed in another case.
bool UIItemSpawnWindow::IsKnownCode(const std::string& text) const
{
    for (const auto& [code, items] : codes)
        if (ItemSpawnSameCode(code, text))
            return true;
    return false;
}

std::string UIItemSpawnWindow::TypedCode() const
{
    std::string narrow;
    // Codes are compared as plain ASCII. Any other character becomes '?', so the text keeps its
    // length and is not shortened into a different code by accident.
    for (char16_t c : editBox.GetText())
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

void UIItemSpawnWindow::Redeem(const std::string& text)
{
    // The normalised text also serves as the token name, so "ABC" and "abc" count as the same code
    // and cannot both be redeemed.
    const std::string code = ItemSpawnRecordName(text);
    const std::vector<std::string>* items = nullptr;
    // The loop does not stop at a match, so among codes that differ only in case the last one in
    // the table is used.
    for (const auto& [name, list] : codes)
        if (ItemSpawnSameCode(name, code))
            items = &list;
    if (items == nullptr || items->empty() || gGameEngine == nullptr)
        return;
    Player* player = gGameEngine->GetMainPlayer();
    if (player != nullptr && !player->HasToken(code.c_str())) {
        // The token is given before the items are made, so the code counts as used even if some of
        // its records grant nothing.
        player->BestowTokenNow(code);
        for (const std::string& record : *items) {
            // A code may only hand out items: a record of another class grants nothing.
            if (!IsItemRecord(record))
                continue;
            ItemReplicaInfo info;
            info.baseName = ItemSpawnRecordName(record);
            // Each item gets its own random seed below kSeedRange, so two copies of one record in
            // the list are rolled separately.
            info.seed = static_cast<uint32_t>(Rand15() % kSeedRange);
            gGameEngine->CreateItemForCharacter(0, player->GetCoords(), info, nullptr);
        }
        return;
    }
    // Reached when the player already has the token or there is no main player. The box is emptied
    // and the error shown.
    editBox.Clear();
    gGameEngine->GetDialogManager().AddDialog(0, true, kErrorParty, std::string(kErrorTag), true, 0u, true);
}

void UIItemSpawnWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    if (button == &closeButton || button == &cancelButton) {
        SetVisible(false);
    } else if (button == &okButton) {
        // Redeem comes first because it needs the typed text, which is lost once the window is
        // hidden. The HUD's windows are closed afterwards whether or not the code was accepted.
        Redeem(TypedCode());
        if (auto* hud = dynamic_cast<UIPlayerHud*>(owner)) {
            hud->HideExitWindow();
            hud->CloseAllWindows();
        }
    }
}

void UIItemSpawnWindow::Update(int /*elapsed*/)
{
    if (!visible)
        return;
    // The caret and the buttons run on a fixed step while the game is paused.
    buttons.Update(50);
    editBox.Update(50);
    // Checked on each update rather than on each key, so OK follows the text at the next update
    // after a change.
    okButton.SetDisabled(!IsKnownCode(TypedCode()), true);
}

void UIItemSpawnWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!visible)
        return;
    // The child widgets are placed relative to the window, so they all receive this origin in
    // drawing and in mouse handling alike.
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    background.Render(canvas, origin, alpha);
    closeButton.Render(canvas, origin, alpha);
    okButton.Render(canvas, origin, alpha);
    cancelButton.Render(canvas, origin, alpha);
    editBox.Render(canvas, origin, alpha);
    title.Render(canvas, origin, alpha);
    float shift = 20.0f;
    if (IsUIDownsized())
        ScaleXValues({&shift});
    // The message is moved right by 20 units, scaled with the UI, in addition to the position set
    // at loading.
    message.Render(canvas, Vec2(origin.x + shift, origin.y), alpha);
}

bool UIItemSpawnWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!visible)
        return false;
    const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
    // The hit area is the background's size, so a click beside the picture is left to other
    // widgets.
    const Rect area(origin.x, origin.y, background.GetWidth(), background.GetHeight());
    if (!area.Contains(Vec2(event.x, event.y)))
        return false;
    UIWidget* under = nullptr;
    // Both get every event, not just the one under the pointer, and the edit box comes second, so
    // it can replace the widget reported by the buttons.
    buttons.HandleMouseEvent(event, origin, &under);
    editBox.HandleMouseEvent(event, origin, &under);
    if (taker != nullptr)
        *taker = under;
    SetRolloverWidget(under);
    return true;
}

// While visible the window claims every key, including those the edit box has no use for, so
// typing does not reach whatever handles keys after it.
bool UIItemSpawnWindow::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (!visible)
        return false;
    editBox.HandleKeyEvent(event);
    return true;
}

// Works through the close button instead of hiding the window directly. The result is false even
// when the window was open, so callers cannot tell from it whether anything was closed.
bool UIItemSpawnWindow::HandleEscape()
{
    if (visible)
        buttons.ActivateButton(&closeButton, true);
    return false;
}

void UIItemSpawnWindow::SetVisible(bool value)
{
    UIWindow::SetVisible(value);
    if (value) {
        // The code is typed at once, without a click into the box first.
        editBox.SetFocus(true);
        return;
    }
    // Hiding undoes the text entry: focus goes, the in-game UI is told that typing has ended, and
    // the box is emptied so that the window next opens blank.
    editBox.SetFocus(false);
    if (inGameUI != nullptr)
        inGameUI->EndTextEntry();
    editBox.Clear();
}

} // namespace GAME
