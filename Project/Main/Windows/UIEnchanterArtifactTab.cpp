/*
 * Runs a crafting tab that turns a formula and three reagents into an artifact for a price. Update
 * is the centre: it reads the formula lying in its box, hands reagent names and counts to the
 * reagent boxes and displays, compares price with money and enables the button from the result. A
 * press only opens a question; a later Update finds the answer and calls Create, which sends the
 * command through the player's controller and empties the input boxes. ReceiveArtifact puts a
 * finished item into the output box, and while one lies there the inputs get no mouse events.
 */
#include "Main/Windows/UIEnchanterArtifactTab.h"

#include <vector>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandler.h"
#include "Game/Items/ItemArtifactFormula.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Windows/ItemRecordCheck.h"

namespace GAME {

namespace {

// Gives null for an empty name or a record without a table, so callers must test the result. The
// tab owns the sound it gets and destroys it through the ObjectManager.
SoundPak* EnchanterTabLoadSound(const std::string& record)
{
    if (record.empty() || LoadRecordTable(record) == nullptr)
        return nullptr;
    return ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record);
}

} // namespace

UIEnchanterArtifactTab::UIEnchanterArtifactTab()
{
    buttonGroup.AddButton(&createButton, this);
    createButton.SetDisabled(true, true);
    shown = false;
}

UIEnchanterArtifactTab::~UIEnchanterArtifactTab()
{
    // The ObjectManager may already be gone when the tab is destroyed, so it is tested before use.
    if (createdSound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(createdSound, __FILE__, __LINE__);
}

// The order is fixed: formula, reagents 1 to 3, output. Update, Render and ReturnAllItems walk the
// boxes in this order. The pointers are to members, so they last only as long as the tab.
std::array<UIEnchanterItemBox*, 5> UIEnchanterArtifactTab::Boxes()
{
    return {&formulaBox, &reagentBoxes[0], &reagentBoxes[1], &reagentBoxes[2], &artifactBox};
}

void UIEnchanterArtifactTab::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    auto text = [table](const char* key) { return std::string(table->GetValue(key, "")); };
    autoSense = Rect(table->GetFloat("autoSenseX", 0.0f), table->GetFloat("autoSenseY", 0.0f),
                     table->GetFloat("autoSenseXSize", 0.0f), table->GetFloat("autoSenseYSize", 0.0f));
    // The source is passed as a temporary copy because the result is written into the same
    // rectangle.
    if (IsUIDownsized())
        ScaleRect(Rect(autoSense), autoSense, UIScaleAll, true, false);
    formulaBox.LoadFromRecord(text("artifactFormulaBox"));
    const char* reagentKeys[3] = {"reagent1Box", "reagent2Box", "reagent3Box"};
    const char* displayKeys[3] = {"reagent1Display", "reagent2Display", "reagent3Display"};
    for (int i = 0; i < 3; ++i) {
        reagentBoxes[i].LoadFromRecord(text(reagentKeys[i]));
        reagentDisplays[i].LoadFromRecord(text(displayKeys[i]));
    }
    artifactBox.LoadFromRecord(text("artifactBox"));
    createButton.LoadFromRecord(text("createArtifactButton"));
    // Disabled again after loading, so the button stays unusable until an Update finds everything
    // ready.
    createButton.SetDisabled(true, true);
    costNumber.LoadFromRecord(text("costNumber"));
    tooExpensiveCostNumber.LoadFromRecord(text("tooExpensiveCostNumber"));
    costText.LoadFromRecord(text("costText"));
    helpText.LoadFromRecord(text("displayHelpText"));
    requirementsText.LoadFromRecord(text("reguirementsText"));
    artifactName.LoadFromRecord(text("artifactNameText"));
    // A second load replaces the sound, so the old one is destroyed first; otherwise its only
    // pointer would be lost.
    if (createdSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(createdSound, __FILE__, __LINE__);
    createdSound = EnchanterTabLoadSound(text("createdArtifactSound"));
}

void UIEnchanterArtifactTab::SetInGameUI(InGameUI* ui)
{
    inGameUI = ui;
    for (UIEnchanterItemBox* box : Boxes())
        box->SetInGameUI(ui);
}

// The id is kept here for the lookups in Update and Create and copied to each box, so both must
// change together.
void UIEnchanterArtifactTab::SetPlayerId(uint32_t id)
{
    playerId = id;
    for (UIEnchanterItemBox* box : Boxes())
        box->SetPlayerId(id);
}

void UIEnchanterArtifactTab::ReturnAllItems()
{
    for (UIEnchanterItemBox* box : Boxes())
        box->ReturnItem();
}

void UIEnchanterArtifactTab::SetShown(bool value)
{
    // An unchanged value does nothing, so hiding a hidden tab does not return the items a second
    // time.
    if (value == tabShown)
        return;
    tabShown = value;
    shown = value;
    if (!value) {
        // Without this, an answer to a question asked before hiding could still start Create once
        // the tab is shown again.
        awaitingAnswer = false;
        ReturnAllItems();
    }
}

// Takes the key whenever the tab is shown, even with empty boxes, and leaves the tab open.
bool UIEnchanterArtifactTab::HandleEscape()
{
    if (!tabShown)
        return false;
    awaitingAnswer = false;
    ReturnAllItems();
    return true;
}

// False means the tab is hidden and the item was not taken, so the caller still has to deal with
// it. ReturnItem comes before SetItem so that an item already in the box is dealt with before its
// id is replaced.
bool UIEnchanterArtifactTab::ReceiveArtifact(uint32_t itemId)
{
    if (!tabShown)
        return false;
    artifactBox.ReturnItem();
    artifactBox.SetItem(itemId);
    if (createdSound != nullptr)
        createdSound->Play2D(true);
    return true;
}

void UIEnchanterArtifactTab::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed || button != &createButton || gGameEngine == nullptr)
        return;
    gGameEngine->GetDialogManager().AddDialog(1, false, kCreateParty, std::string(kCreateQuestionTag), true, 0u,
                                              true);
    // Nothing is created yet: Update polls for the answer under the same kCreateParty while this
    // flag is set.
    awaitingAnswer = true;
}

void UIEnchanterArtifactTab::Update(int elapsed)
{
    if (!tabShown)
        return;
    Character* character = FindObject<Character>(playerId);
    // Without a character the formula counts as absent, because the reagent count below needs one.
    const ItemArtifactFormula* formula =
        character != nullptr ? FindObject<ItemArtifactFormula>(formulaBox.GetItem()) : nullptr;
    int cost = 0;
    if (formula != nullptr) {
        cost = formula->GetCreationCost();
        costNumber.SetText(FormatGroupedNumber(cost));
        tooExpensiveCostNumber.SetText(FormatGroupedNumber(cost));
        artifactName.SetText(formula->GetGameDescription(false, false));
        for (unsigned i = 0; i < 3; ++i) {
            std::vector<std::string> bases, prefixes, suffixes;
            formula->GetReagent(i, bases, prefixes, suffixes);
            const int carried = formula->GetReagentCount(i, *character);
            const std::u16string& name = formula->GetReagentDisplayName(i, false);
            UIEnchanterReagentBox& box = reagentBoxes[i];
            // The boxes get the formula's data on each pass and before their own Update, so they
            // never work with the names of a formula that has been taken out.
            box.SetAcceptedNames(bases, prefixes, suffixes);
            box.SetDisplayName(name);
            box.SetHaveSome(carried > 0);
            box.SetFormulaPresent(true);
            UITextLabel& display = reagentDisplays[i];
            display.SetTexture(formula->GetReagentBitmapName(i));
            display.text = name;
            display.count = carried;
            // Set when nothing is carried: a count of 0 gives true, 1 or more gives false.
            display.useColor = carried < 1;
        }
    } else {
        costNumber.SetText(u"");
        tooExpensiveCostNumber.SetText(u"");
        artifactName.SetText(u"");
        for (int i = 0; i < 3; ++i) {
            UIEnchanterReagentBox& box = reagentBoxes[i];
            box.SetAcceptedNames({}, {}, {});
            box.SetDisplayName(u"");
            box.SetHaveSome(false);
            box.SetFormulaPresent(false);
            UITextLabel& display = reagentDisplays[i];
            display.SetTexture("");
            display.text.clear();
            display.count = 0;
            display.useColor = false;
        }
    }
    for (UIEnchanterItemBox* box : Boxes())
        box->Update(elapsed);
    const Player* player = FindObject<Player>(playerId);
    const int64_t money = player != nullptr ? static_cast<int64_t>(player->GetCurrentMoney()) : 0;
    // Having exactly the price is enough: with a cost of 500, money of 500 passes and 499 is too
    // expensive. Without a formula the cost is 0, so an empty tab shows the normal cost number.
    tooExpensive = money < cost;
    formulaPresent = formulaBox.HasItem();
    bool ready = formulaBox.HasItem() && artifactBox.IsReady() && !tooExpensive;
    for (UIEnchanterReagentBox& box : reagentBoxes)
        ready = ready && box.IsReady();
    createButton.SetDisabled(!ready, true);
    createButton.Update(elapsed);

    if (awaitingAnswer && gGameEngine != nullptr) {
        DialogManager& dialogs = gGameEngine->GetDialogManager();
        // The response is read only once one exists. Yes runs Create, no skips it; either way the
        // button is released and the waiting ends.
        if (dialogs.GetNumResponsesFor(kCreateParty) >= 1) {
            if (dialogs.GetResponseFor(kCreateParty).answer)
                Create();
            createButton.SetPressed(false);
            awaitingAnswer = false;
        }
    }
}

// Formula, player and controller are looked up again by id, since the question may have been open
// for many updates and any of them may have gone meanwhile.
void UIEnchanterArtifactTab::Create()
{
    ItemArtifactFormula* formula = FindObject<ItemArtifactFormula>(formulaBox.GetItem());
    Player* player = FindObject<Player>(playerId);
    ControllerPlayer* controller = player != nullptr ? FindObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (formula == nullptr || controller == nullptr)
        return;
    CreateArtifactConfigInfo info;
    info.artifactId = ObjectManager::Get()->CreateObjectID();
    ItemReplicaInfo artifact;
    formula->GetArtifactInfo(artifact);
    info.artifactName = artifact.baseName;
    info.bonusName = artifact.relicBonus;
    // Only the low 16 bits of the seed travel with the command: 70000 would be sent as 4464.
    info.seed = static_cast<uint16_t>(artifact.seed);
    info.formulaId = formula->GetObjectId();
    // The ids must be read before the boxes are emptied below.
    for (int i = 0; i < 3; ++i)
        info.reagentIds[i] = reagentBoxes[i].GetItem();
    info.cost = static_cast<uint32_t>(formula->GetCreationCost());
    // An artifact record that cannot be read would use up the inputs for nothing.
    if (!IsItemRecord(info.artifactName)) {
        ReturnAllItems();
        LogLine(LogPriorityWarning, "UIEnchanterArtifactTab: Artifact Formula (%s) contained an invalid artifact",
                formula->GetObjectName());
        return;
    }
    // The boxes are set to 0 instead of returning their items, because the command now names those
    // items as its inputs. With the formula box empty, the next Update clears the texts and
    // disables the button.
    formulaBox.SetItem(0);
    for (UIEnchanterReagentBox& box : reagentBoxes)
        box.SetItem(0);
    controller->SendCreateArtifactCmd(info);
}

void UIEnchanterArtifactTab::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!tabShown)
        return;
    for (UIEnchanterItemBox* box : Boxes())
        box->Render(canvas, offset, alpha);
    createButton.Render(canvas, offset, alpha);
    for (UITextLabel& display : reagentDisplays)
        display.Render(canvas, offset, alpha);
    if (tooExpensive)
        tooExpensiveCostNumber.Render(canvas, offset, alpha);
    else
        costNumber.Render(canvas, offset, alpha);
    costText.Render(canvas, offset, alpha);
    if (formulaPresent)
        requirementsText.Render(canvas, offset, alpha);
    else
        helpText.Render(canvas, offset, alpha);
    artifactName.Render(canvas, offset, alpha);
}

// Returns true for every event while the tab is shown, whether or not a widget took it.
bool UIEnchanterArtifactTab::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset,
                                              UIWidget** taker)
{
    if (!tabShown)
        return false;
    UICursorItem* cursor = inGameUI != nullptr ? inGameUI->GetCursorItem() : nullptr;
    const CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    const bool holding = handler != nullptr && handler->IsEnchanterCapable();
    const uint32_t heldId = holding ? handler->GetId() : 0;
    // Conflict marks last for one event: they are cleared here and set again below only if they
    // still apply.
    formulaBox.ClearConflict();
    for (UIEnchanterReagentBox& box : reagentBoxes)
        box.ClearConflict();

    bool took = false;
    if (!artifactBox.HasItem()) {
        // The call stands left of "|| took" so that it runs even after an earlier widget took the
        // event; swapped, the later ones would be skipped.
        took = buttonGroup.HandleMouseEvent(event, offset, taker) || took;
        took = formulaBox.HandleMouseEvent(event, offset, taker) || took;
        for (UIEnchanterReagentBox& box : reagentBoxes)
            took = box.HandleMouseEvent(event, offset, taker) || took;
        // The reagent displays react only when the cursor has no handler at all, not merely when
        // it holds something unsuitable.
        if (handler == nullptr)
            for (UITextLabel& display : reagentDisplays)
                took = display.HandleMouseEvent(event, offset, taker) || took;
    }
    took = artifactBox.HandleMouseEvent(event, offset, taker) || took;
    // The sense area is stored relative to the tab, so the offset is added: x 10 with an offset of
    // 200 starts at 210.
    const Rect sense(autoSense.x + offset.x, autoSense.y + offset.y, autoSense.width, autoSense.height);
    if (took || !sense.Contains(Vec2(event.x, event.y)))
        return true;
    std::array<UIEnchanterItemBox*, 4> inputs = {&formulaBox, &reagentBoxes[0], &reagentBoxes[1], &reagentBoxes[2]};
    // With an artifact waiting, the whole sense area points to its box, and a held item marks all
    // four inputs as conflicting.
    if (artifactBox.HasItem()) {
        if (taker != nullptr)
            *taker = &artifactBox;
        if (holding)
            for (UIEnchanterItemBox* box : inputs)
                box->SetConflict();
    } else if (holding) {
        // The result of Accepts is not used; each input box is asked for the effect the call has
        // on the box itself.
        for (UIEnchanterItemBox* box : inputs)
            box->Accepts(heldId);
    }
    return true;
}

} // namespace GAME
