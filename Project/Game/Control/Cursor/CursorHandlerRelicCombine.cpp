/*
 * Lets the player pick a target for a relic and applies it through the player's controller. A
 * click in the bags or on an equipment slot finds the target item and goes through CombineWith,
 * which tests it and either uses the relic at once or opens a yes/no dialog. While the dialog is
 * open, pendingTarget holds the chosen item and Update polls for the answer. The relic id decides
 * completion: clearing it ends the handler.
 */
#include "Game/Control/Cursor/CursorHandlerRelicCombine.h"

#include <string>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

CursorHandlerRelicCombine::CursorHandlerRelicCombine()
{
    if (gGameEngine == nullptr)
        return;
    // Without the record value no sound is set, and the handler works silently.
    const std::string sound = gGameEngine->GetDatabase().GetValue("relicCursorActivationSound", "");
    if (!sound.empty())
        SetActivationSound(ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound));
}

CursorHandlerRelicCombine::~CursorHandlerRelicCombine()
{
    // A virtual call in a destructor runs this class's own version, so an override in a derived
    // class is not reached here.
    CreateBitmap();
}

void CursorHandlerRelicCombine::CreateBitmap()
{
    if (texture != nullptr) {
        if (GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr)
            graphics->UnloadTexture(texture);
        texture = nullptr;
    }
}

void CursorHandlerRelicCombine::SetId(uint32_t id)
{
    relic = id;
    CreateBitmap();
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(kTutorialPage, true);
}

void CursorHandlerRelicCombine::SetEquipId(EquipmentCtrlLocation /*slot*/, uint32_t id)
{
    // Unlike SetId, taking the relic this way unlocks no tutorial page.
    relic = id;
    CreateBitmap();
}

bool CursorHandlerRelicCombine::Cancel()
{
    relic = 0;
    pendingTarget = 0;
    return true;
}

bool CursorHandlerRelicCombine::Escape()
{
    // The confirmation is open: only its answer ends the wait.
    if (pendingTarget != 0)
        return false;
    Cancel();
    return true;
}

ItemRelic* CursorHandlerRelicCombine::FindRelic()
{
    // Clearing the id of a relic that no longer exists also completes the handler, so a lost relic
    // cannot keep the cursor busy.
    ItemRelic* found = relic != 0 ? ObjectManager::Get()->GetObject<ItemRelic>(relic) : nullptr;
    if (found == nullptr)
        relic = 0;
    return found;
}

bool CursorHandlerRelicCombine::CombineWith(Item* target, bool showError)
{
    ItemRelic* found = FindRelic();
    if (found == nullptr)
        return false;
    // A click on nothing lets the relic go and completes the handler. A target that exists but is
    // refused keeps the relic on the cursor for another try.
    if (target == nullptr) {
        relic = 0;
        return false;
    }
    bool needsConfirmation = false;
    if (!found->CanRelicBeUsedOn(target, needsConfirmation, showError))
        return false;
    if (needsConfirmation) {
        if (gGameEngine != nullptr)
            gGameEngine->GetDialogManager().AddDialog(1, false, kDialogParty, std::string("tagRelicCombineDialog"),
                                                      true, 0, true);
        // Relic and target ids are both kept, as Update needs them when the answer arrives. Since
        // the relic id stays set, the handler does not count as complete while it waits.
        pendingTarget = target->GetObjectId();
        return true;
    }
    if (ControllerPlayer* controller = GetPlayerCtrl())
        controller->UseRelic(relic, target->GetObjectId());
    // The relic id is cleared only after UseRelic has been given it.
    Cancel();
    return true;
}

bool CursorHandlerRelicCombine::PrimaryInventoryActivate()
{
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    const uint32_t under = inventory != nullptr ? inventory->GetItemUnderPoint(GetRelativePosition(), -1) : 0;
    // The relic stays in the bags, so the pointer can be over the relic itself. That counts as no
    // target, and the click puts the relic down.
    Item* target = under != relic && under != 0 ? ObjectManager::Get()->GetObject<Item>(under) : nullptr;
    if (FindRelic() == nullptr)
        return false;
    return CombineWith(target, true);
}

bool CursorHandlerRelicCombine::PrimaryEquipActivate(EquipmentCtrlLocation slot)
{
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t inSlot = equipment != nullptr ? equipment->GetItem(slot) : 0;
    Item* target = inSlot != 0 ? ObjectManager::Get()->GetObject<Item>(inSlot) : nullptr;
    // Passing false for showError differs from the bags, where a refused target asks for the error
    // to be shown.
    return CombineWith(target, false);
}

void CursorHandlerRelicCombine::Update()
{
    if (pendingTarget == 0 || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // Nothing is taken from the dialog manager until a response for this party number is there, so
    // waiting costs one check per update.
    if (dialogs.GetNumResponsesFor(kDialogParty) == 0)
        return;
    const DialogManager::YesNoResponse response = dialogs.GetResponseFor(kDialogParty);
    if (response.answer) {
        if (ControllerPlayer* controller = GetPlayerCtrl())
            controller->UseRelic(relic, pendingTarget);
    }
    // Yes and no both end here, so a declined question also takes the relic off the cursor.
    Cancel();
}

bool CursorHandlerRelicCombine::IsEquipConflict(EquipmentCtrlLocation slot, bool& /*requirementFlag*/)
{
    ItemRelic* found = FindRelic();
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t inSlot = equipment != nullptr ? equipment->GetItem(slot) : 0;
    Item* target = inSlot != 0 ? ObjectManager::Get()->GetObject<Item>(inSlot) : nullptr;
    // Whether a confirmation would be needed does not matter for a highlight, so that answer is
    // thrown away.
    bool scratch = false;
    return found == nullptr || target == nullptr || !found->CanRelicBeUsedOn(target, scratch, false);
}

void CursorHandlerRelicCombine::GetInventoryHighlights(std::vector<Rect>& usable, std::vector<Rect>& own,
                                                       std::vector<Rect>& unusable, uint32_t& under)
{
    ItemRelic* found = FindRelic();
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (found == nullptr || inventory == nullptr)
        return;
    under = inventory->GetItemUnderPoint(GetRelativePosition(), -1);
    const auto& items = inventory->GetInventoryInSack(-1);
    // The relic's own cells are marked wherever the pointer is, as long as it lies in the sack
    // asked for.
    if (auto mine = items.find(relic); mine != items.end())
        own.push_back(mine->second);
    auto other = items.find(under);
    // Over the relic itself or over an empty cell there is no second rectangle to sort.
    if (under == relic || other == items.end())
        return;
    bool scratch = false;
    Item* target = ObjectManager::Get()->GetObject<Item>(under);
    if (target != nullptr && found->CanRelicBeUsedOn(target, scratch, false))
        usable.push_back(other->second);
    else
        unusable.push_back(other->second);
}

void CursorHandlerRelicCombine::Render(GraphicsCanvas& canvas) const
{
    if (pendingTarget != 0)
        return;
    // Looked up without FindRelic, which may clear the id and so cannot be called from a const
    // method.
    const Item* item = relic != 0 ? ObjectManager::Get()->GetObject<Item>(relic) : nullptr;
    const GraphicsTexture* bitmap = item != nullptr ? item->GetBitmap() : nullptr;
    if (bitmap == nullptr)
        return;
    const float width = static_cast<float>(bitmap->GetWidth());
    const float height = static_cast<float>(bitmap->GetHeight());
    const Vec2& at = GetDisplayPosition();
    canvas.RenderRect(Rect(at.x - width * 0.5f, at.y - height * 0.5f, width, height), Rect(0, 0, width, height),
                      bitmap, Color(1, 1, 1, 1));
}

} // namespace GAME
