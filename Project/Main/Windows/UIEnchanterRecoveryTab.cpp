/*
 * Runs the tab in which the player pays to part an item from its relic. Update prices the item in
 * the box each frame and enables the two buttons when the box is ready and the player can pay. A
 * press opens a question in the dialog manager and sets awaitingAnswer; later Update calls poll
 * for the reply and a yes goes to Recover, which empties the box and sends the command.
 * ReceiveResult then puts the returned item into the box. Input, drawing and updates all stop
 * while tabShown is false, so hiding the tab also ends the wait for an answer.
 */
#include "Main/Windows/UIEnchanterRecoveryTab.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/InGame/UIRolloverText.h"

namespace GAME {

UIEnchanterRecoveryTab::UIEnchanterRecoveryTab()
{
    // Passing this as the listener routes presses of both buttons to OnButtonEvent.
    buttonGroup.AddButton(&relicButton, this);
    buttonGroup.AddButton(&itemButton, this);
    // Both buttons start disabled; Update enables them once it finds a ready item that the player
    // can afford.
    relicButton.SetDisabled(true, true);
    itemButton.SetDisabled(true, true);
    shown = false;
}

UIEnchanterRecoveryTab::~UIEnchanterRecoveryTab()
{
    if (resultSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(resultSound, __FILE__, __LINE__);
}

void UIEnchanterRecoveryTab::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    // An empty name or an unknown record leaves the widgets and the current sound as they were.
    if (table == nullptr)
        return;
    auto text = [table](const char* key) { return std::string(table->GetValue(key, "")); };
    box.LoadFromRecord(text("recoveryBox"));
    relicButton.LoadFromRecord(text("recoverRelicButton"));
    itemButton.LoadFromRecord(text("recoverItemButton"));
    relicButton.SetDisabled(true, true);
    itemButton.SetDisabled(true, true);
    costNumber.LoadFromRecord(text("recoverCostNumber"));
    tooExpensiveCostNumber.LoadFromRecord(text("tooExpensiveCostNumber"));
    costText.LoadFromRecord(text("recoverCostText"));
    if (resultSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(resultSound, __FILE__, __LINE__);
    // Cleared because the record may name no sound; the pointer would otherwise still refer to the
    // destroyed object.
    resultSound = nullptr;
    // The sound stays null if its name is empty or its record doesn't load, and ReceiveResult then
    // plays nothing.
    if (const std::string sound = text("recoveredItemSound"); !sound.empty() && LoadRecordTable(sound) != nullptr)
        resultSound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound);
}

void UIEnchanterRecoveryTab::SetPlayerId(uint32_t id)
{
    playerId = id;
    box.SetPlayerId(id);
}

void UIEnchanterRecoveryTab::SetShown(bool value)
{
    tabShown = value;
    shown = value;
    if (!value) {
        box.ReturnItem();
        // Update reads replies only while this is set, so hiding the tab drops the open question.
        awaitingAnswer = false;
    }
}

// Takes the key whenever the tab is shown, even with an empty box. It empties the box and drops
// the question but leaves the tab open.
bool UIEnchanterRecoveryTab::HandleEscape()
{
    if (!tabShown)
        return false;
    box.ReturnItem();
    awaitingAnswer = false;
    return true;
}

bool UIEnchanterRecoveryTab::ReceiveResult(uint32_t itemId)
{
    if (!tabShown)
        return false;
    // The old item must go back before SetItem puts the new one in its place.
    box.ReturnItem();
    box.SetItem(itemId);
    if (resultSound != nullptr)
        resultSound->Play2D(true);
    return true;
}

void UIEnchanterRecoveryTab::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // The party number is the key under which Update later looks up the reply, 14 for the relic
    // button and 15 for the item button.
    if (button == &relicButton)
        dialogs.AddDialog(1, false, kRelicParty, std::string(kRelicQuestionTag), true, 0u, true);
    else if (button == &itemButton)
        dialogs.AddDialog(1, false, kItemParty, std::string(kItemQuestionTag), true, 0u, true);
    else
        return;
    // Reached only when a question was really added; an unknown button returns above.
    awaitingAnswer = true;
}

void UIEnchanterRecoveryTab::Update(int elapsed)
{
    if (!tabShown)
        return;
    const Item* item = FindObject<Item>(box.GetItem());
    if (item != nullptr && box.IsReady()) {
        const float factor = gGameEngine != nullptr ? gGameEngine->GetDatabase().GetFloat("enchanterRecoveryFactor", 0.0f)
                                                    : 0.0f;
        // The cast drops the fraction: a factor of 0.25 and an item cost of 1250 give 312.5,
        // charged as 312. Without an engine or a database entry the factor is 0 and so is the
        // cost.
        cost = static_cast<int>(factor * static_cast<float>(item->GetItemCost(false)));
        costNumber.SetText(FormatGroupedNumber(cost));
        tooExpensiveCostNumber.SetText(FormatGroupedNumber(cost));
    } else {
        cost = 0;
        costNumber.SetText(u"");
        tooExpensiveCostNumber.SetText(u"");
    }
    box.Update(elapsed);
    const Player* player = FindObject<Player>(playerId);
    const int64_t money = player != nullptr ? static_cast<int64_t>(player->GetCurrentMoney()) : 0;
    // Having exactly the cost is enough: with a cost of 312, 312 is accepted and 311 is too
    // little. An empty box costs 0, so it doesn't count as too expensive even without a player.
    tooExpensive = money < cost;
    const bool enabled = box.IsReady() && !tooExpensive;
    for (UIBitmapButton* button : {&relicButton, &itemButton}) {
        button->SetDisabled(!enabled, true);
        button->Update(elapsed);
    }
    if (!awaitingAnswer || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // At most one reply is handled per call, the relic question first. Yes or no, the button is
    // released and the wait ends.
    if (dialogs.GetNumResponsesFor(kRelicParty) >= 1) {
        if (dialogs.GetResponseFor(kRelicParty).answer)
            Recover(true);
        relicButton.SetPressed(false);
    } else if (dialogs.GetNumResponsesFor(kItemParty) >= 1) {
        if (dialogs.GetResponseFor(kItemParty).answer)
            Recover(false);
        itemButton.SetPressed(false);
    } else {
        // No reply yet, so awaitingAnswer stays set and the next Update asks again.
        return;
    }
    awaitingAnswer = false;
}

void UIEnchanterRecoveryTab::Recover(bool relic)
{
    // The box is read again when the answer arrives, so if it was emptied meanwhile nothing is
    // sent.
    const uint32_t itemId = box.GetItem();
    Player* player = FindObject<Player>(playerId);
    ControllerPlayer* controller = player != nullptr ? FindObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (itemId == 0 || controller == nullptr)
        return;
    // SetItem(0) clears the box without ReturnItem, since the item now goes out with the command.
    box.SetItem(0);
    controller->SendEnchanterRecoveryCmd(itemId, ObjectManager::Get()->CreateObjectID(), relic);
}

void UIEnchanterRecoveryTab::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!tabShown)
        return;
    box.Render(canvas, offset, alpha);
    relicButton.Render(canvas, offset, alpha);
    itemButton.Render(canvas, offset, alpha);
    // Both widgets hold the same number; only one is drawn, depending on whether the player can
    // pay.
    if (tooExpensive)
        tooExpensiveCostNumber.Render(canvas, offset, alpha);
    else
        costNumber.Render(canvas, offset, alpha);
    costText.Render(canvas, offset, alpha);
}

bool UIEnchanterRecoveryTab::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                              UIWidget** taker)
{
    if (!tabShown)
        return false;
    // The results of both calls are ignored: while shown, the tab reports every mouse event as
    // handled. The box runs second, so its choice of taker can replace that of the buttons.
    buttonGroup.HandleMouseEvent(event, offset, taker);
    box.HandleMouseEvent(event, offset, taker);
    return true;
}

} // namespace GAME
