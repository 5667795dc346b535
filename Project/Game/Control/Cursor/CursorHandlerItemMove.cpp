/*
 * Moves one item, with the potion units stacked under it, between the player's bags, equipment,
 * caravan sacks, trade, merchant and the world. The whole state is the held id and the list of
 * stacked ids, and held being 0 is what completes the handler. Picking up fills both, and most
 * drops empty them or swap in the item that was in the way. A drop works out its overlaps first:
 * none places the item, one swaps, two or more refuse. Whatever a target refuses stays in these
 * two members, so that Cancel can give it back to the player.
 */
#include "Game/Control/Cursor/CursorHandlerItemMove.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Id 0 stands for an empty cursor and is not looked up. Callers must also expect null for an id
// that no longer names an item.
Item* ItemMoveHeldItem(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Item>(id) : nullptr;
}

Vec2 ItemMoveCorner(const Rect& rect)
{
    return Vec2(rect.x, rect.y);
}

// Fewer than two overlapped items: the overlapped one would be displaced
// and the landing place shown; otherwise the overlapped ones block.
void ItemMoveSortHighlights(const std::vector<Rect>& conflicts, const Rect& landingRect, std::vector<Rect>& landing,
                    std::vector<Rect>& displaced, std::vector<Rect>& blocked)
{
    // The limit of two is the one PrimaryInventoryActivate and CaravanDrop use to refuse a drop,
    // so the colours shown match what a click will do. With two or more overlaps no landing place
    // is reported.
    if (conflicts.size() < 2) {
        displaced = conflicts;
        landing.push_back(landingRect);
    } else {
        blocked = conflicts;
    }
}

} // namespace

bool CursorHandlerItemMove::QuickBuyOn() const
{
    return gEngine != nullptr && gEngine->GetOptions() != nullptr && gEngine->GetOptions()->GetBool(Options::quickBuy);
}

void CursorHandlerItemMove::Sell()
{
    // Both callers have already had a sale request granted for the held item, so here it only
    // leaves the player. The stacked units have had no request yet and get theirs in the loop,
    // with true as the last argument.
    ControllerPlayer* controller = GetPlayerCtrl();
    if (controller != nullptr)
        controller->SendRemoveItemFromInventory(held);
    for (uint32_t id : stacked) {
        if (gGameEngine != nullptr)
            gGameEngine->PlayerSaleRequest(GetMarketId(), id, true);
        if (controller != nullptr)
            controller->SendRemoveItemFromInventory(id);
    }
    held = 0;
    stacked.clear();
}

bool CursorHandlerItemMove::QuickSell()
{
    // The sale request stands last in the chain, so it is sent only with a merchant open, the
    // option on and an item held. A refusal returns before Sell and leaves the item on the cursor.
    if (GetMarketId() == 0 || !QuickBuyOn() || held == 0 || gGameEngine == nullptr ||
        !gGameEngine->PlayerSaleRequest(GetMarketId(), held, false))
        return false;
    Sell();
    return true;
}

void CursorHandlerItemMove::SetId(uint32_t id)
{
    // The list is cleared before RemoveItem receives it to collect the potions under the new item;
    // otherwise units of the previous item would stay mixed in.
    held = id;
    stacked.clear();
    if (id == 0)
        return;
    if (PlayerInventoryCtrl* inventory = GetInventoryCtrl())
        inventory->RemoveItem(id, stacked);
}

void CursorHandlerItemMove::SetEquipId(EquipmentCtrlLocation /*slot*/, uint32_t id)
{
    held = id;
    if (id == 0)
        return;
    if (EquipmentCtrl* equipment = GetEquipmentCtrl())
        equipment->RemoveItem(id);
}

void CursorHandlerItemMove::SecondaryInitialize()
{
    // The result is ignored on purpose of flow: when no quick sale happens the item simply stays
    // held and the drag goes on.
    QuickSell();
}

bool CursorHandlerItemMove::PrimaryInventoryActivate()
{
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (inventory == nullptr)
        return false;
    std::vector<Rect> conflicts;
    Rect landing;
    inventory->GetConflicts(GetRelativePosition(), held, conflicts, landing, -1);
    if (conflicts.size() >= 2)
        return false;
    const uint32_t oldHeld = held;
    // SetId overwrites both members, so the old item and its stack are saved before the next item
    // is picked up.
    const std::vector<uint32_t> oldStacked = stacked;
    // With one overlap the item is looked up at that rectangle's corner, because the held item's
    // footprint can touch an item the pointer is not over. With none, the item under the pointer
    // is taken, which is how an empty cursor picks one up; id 0 leaves the cursor empty.
    if (conflicts.size() == 1)
        SetId(inventory->GetItemUnderPoint(ItemMoveCorner(conflicts.front()), -1));
    else
        SetId(inventory->GetItemUnderPoint(GetRelativePosition(), -1));
    // The old item goes in after SetId has taken the new one out, so the cells of a swapped item
    // are free by now.
    if (oldHeld != 0) {
        if (oldStacked.empty())
            inventory->AddItem(ItemMoveCorner(landing), oldHeld, -1);
        else
            inventory->AddStackedItem(ItemMoveCorner(landing), oldHeld, oldStacked, -1);
    }
    return true;
}

bool CursorHandlerItemMove::SecondaryInventoryActivate()
{
    if (!QuickSell())
        Cancel();
    return true;
}

bool CursorHandlerItemMove::QuickDropInInventory(unsigned sack)
{
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (inventory == nullptr)
        return false;
    // Units leave the list one at a time as the sack accepts them, and the held item goes last. If
    // the sack refuses one, the handler still holds exactly what was not stored, so nothing is
    // lost or stored twice on a later Cancel.
    while (!stacked.empty()) {
        if (!inventory->AddItemToStack(stacked.front(), sack, false))
            return false;
        stacked.erase(stacked.begin());
    }
    if (!inventory->AddItemToStack(held, sack, true))
        return false;
    held = 0;
    return true;
}

bool CursorHandlerItemMove::IsEquipConflict(EquipmentCtrlLocation slot, bool& requirementFlag)
{
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    // No equipment at all counts as a conflict, so the slot is shown as unusable.
    return equipment == nullptr || !equipment->CanItemBePlaced(slot, held, requirementFlag);
}

bool CursorHandlerItemMove::PrimaryEquipActivate(EquipmentCtrlLocation slot)
{
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    bool requirementFlag = false;
    if (equipment == nullptr || !equipment->CanItemBePlaced(slot, held, requirementFlag))
        return false;
    equipment->PlaceItem(slot, held);
    return true;
}

bool CursorHandlerItemMove::SecondaryEquipActivate(EquipmentCtrlLocation slot)
{
    // With a merchant open the right button over a slot means selling, not equipping.
    if (GetMarketId() == 0)
        return PrimaryEquipActivate(slot);
    return QuickSell();
}

bool CursorHandlerItemMove::PrimaryTradeActivate()
{
    TradeManager* trade = gGameEngine != nullptr ? gGameEngine->GetTradeManager() : nullptr;
    if (trade == nullptr || !trade->HandleAddItemOutbound(Vec2(0, 0), held)) {
        Cancel();
        return false;
    }
    // The offer holds a copy, which a cancelled trade gives back: the item
    // offered leaves the player, as a sold one does, or the giver would keep
    // it beside what the partner receives.
    ControllerPlayer* controller = GetPlayerCtrl();
    auto given = [controller](uint32_t id) {
        if (controller != nullptr)
            controller->SendRemoveItemFromInventory(id);
    };
    given(held);
    held = 0;
    // The units of a stack follow from the back; the first refused one and
    // those behind it go back to the player.
    while (!stacked.empty()) {
        // The unit on offer is moved into held, so after a refusal Cancel finds it there and the
        // rest in stacked. With units 11, 12 and 13, if 13 is accepted and 12 refused, held is 12
        // and stacked is {11}; both go back to the player.
        held = stacked.back();
        stacked.pop_back();
        if (!trade->HandleAddItemOutbound(Vec2(0, 0), held))
            break;
        given(held);
        held = 0;
    }
    if (held != 0 || !stacked.empty())
        Cancel();
    // The held item was accepted, so the result is true even when part of its stack was refused.
    return true;
}

bool CursorHandlerItemMove::CaravanDrop(CaravanSack which)
{
    // The sack's overlap test takes the item itself and not its id, so an id without an object
    // cannot be dropped and is cancelled.
    Item* item = ItemMoveHeldItem(held);
    if (item == nullptr || gGameEngine == nullptr) {
        Cancel();
        return false;
    }
    InventorySack& sack =
        which == CaravanSack::Stash ? gGameEngine->GetPlayerStash() : gGameEngine->GetPlayerTransfer();
    std::vector<Rect> conflicts;
    Rect landing;
    sack.GetConflicts(GetRelativePosition(), item, conflicts, landing);
    if (conflicts.size() >= 2)
        return false;
    const uint32_t oldHeld = held;
    // The stack is saved and cleared before the swap, because CreateAndStackIds appends the units
    // of the newly taken item to the same list.
    const std::vector<uint32_t> oldStacked = stacked;
    stacked.clear();
    if (conflicts.size() == 1) {
        // The displaced item comes out before the old one is stored, which frees its cells. The
        // transfer sack is emptied through the game engine, the stash directly.
        held = sack.GetItemUnderPoint(ItemMoveCorner(conflicts.front()));
        if (which == CaravanSack::Stash)
            sack.RemoveItem(held);
        else
            gGameEngine->RemoveItemFromTransfer(held);
        // The item taken out counts as an inventory item from here on, and a potion stack is split
        // into single units.
        CreateAndStackIds();
    } else {
        held = 0;
    }
    ControllerPlayer* controller = GetPlayerCtrl();
    // Storing an item in a sack does not take it from the player, so each id is also reported as
    // removed from the inventory.
    auto store = [&](uint32_t id, bool isStacked) {
        if (which == CaravanSack::Stash)
            gGameEngine->AddItemToStash(ItemMoveCorner(landing), id, isStacked);
        else
            gGameEngine->AddItemToTransfer(ItemMoveCorner(landing), id, isStacked);
        if (controller != nullptr)
            controller->SendRemoveItemFromInventory(id);
    };
    // The held item is stored first as the base, then its units at the same corner with the
    // stacked flag set.
    store(oldHeld, false);
    for (uint32_t id : oldStacked)
        store(id, true);
    return true;
}

bool CursorHandlerItemMove::PrimaryStashActivate(const Vec2& /*point*/)
{
    return CaravanDrop(CaravanSack::Stash);
}

bool CursorHandlerItemMove::PrimaryTransferActivate(const Vec2& /*point*/)
{
    return CaravanDrop(CaravanSack::Transfer);
}

void CursorHandlerItemMove::CaravanHighlights(CaravanSack which, std::vector<Rect>& blocked,
                                              std::vector<Rect>& displaced, std::vector<Rect>& landing) const
{
    Item* item = ItemMoveHeldItem(held);
    if (item == nullptr || gGameEngine == nullptr)
        return;
    // The list order here is blocked, displaced, landing, the reverse of GetInventoryHighlights,
    // although all three are vectors of the same type. A swapped argument would compile and show
    // the wrong colours.
    const InventorySack& sack =
        which == CaravanSack::Stash ? gGameEngine->GetPlayerStash() : gGameEngine->GetPlayerTransfer();
    std::vector<Rect> conflicts;
    Rect landingRect;
    sack.GetConflicts(GetRelativePosition(), item, conflicts, landingRect);
    ItemMoveSortHighlights(conflicts, landingRect, landing, displaced, blocked);
}

void CursorHandlerItemMove::GetStashHighlights(std::vector<Rect>& blocked, std::vector<Rect>& displaced,
                                               std::vector<Rect>& landing)
{
    CaravanHighlights(CaravanSack::Stash, blocked, displaced, landing);
}

void CursorHandlerItemMove::GetTransferHighlights(std::vector<Rect>& blocked, std::vector<Rect>& displaced,
                                                  std::vector<Rect>& landing)
{
    CaravanHighlights(CaravanSack::Transfer, blocked, displaced, landing);
}

void CursorHandlerItemMove::GetInventoryHighlights(std::vector<Rect>& landing, std::vector<Rect>& displaced,
                                                   std::vector<Rect>& blocked, uint32_t& under)
{
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (inventory == nullptr)
        return;
    under = inventory->GetItemUnderPoint(GetRelativePosition(), -1);
    std::vector<Rect> conflicts;
    Rect landingRect;
    inventory->GetConflicts(GetRelativePosition(), held, conflicts, landingRect, -1);
    ItemMoveSortHighlights(conflicts, landingRect, landing, displaced, blocked);
}

void CursorHandlerItemMove::CreateAndStackIds()
{
    if (held == 0)
        return;
    // The held item is registered with the player before the potion test, so this happens for
    // every kind of item.
    ControllerPlayer* controller = GetPlayerCtrl();
    if (controller != nullptr)
        controller->SendAddItemToInventory(held);
    auto* potion = ObjectManager::Get()->GetObject<OneShot_Potion>(held);
    if (potion == nullptr)
        return;
    const unsigned count = potion->GetNumberInStack();
    if (count == 0)
        return;
    ItemReplicaInfo replica;
    potion->GetItemReplicaInfo(replica);
    // The replica was read from the held potion, so its object id is cleared to keep the copies
    // from claiming the same one.
    replica.objectId = 0;
    // A stack count of 3 makes three copies, so the cursor then carries four ids: held and three
    // in stacked. A copy that cannot be created is skipped.
    for (unsigned unit = 0; unit < count; ++unit) {
        Item* copy = Item::CreateItem(replica);
        if (copy == nullptr)
            continue;
        stacked.push_back(copy->GetObjectId());
        if (controller != nullptr)
            controller->SendAddItemToInventory(copy->GetObjectId());
    }
    // The units are objects of their own now; a count left on the potion would count them a second
    // time.
    potion->SetStackCount(0);
}

void CursorHandlerItemMove::ClearStackCount(uint32_t id)
{
    if (auto* potion = ObjectManager::Get()->GetObject<OneShot_Potion>(id))
        potion->SetStackCount(0);
}

bool CursorHandlerItemMove::PrimaryMarketActivate()
{
    // A refused sale cancels the drag, whereas a refused QuickSell leaves the item on the cursor.
    if (gGameEngine == nullptr || !gGameEngine->PlayerSaleRequest(GetMarketId(), held, false)) {
        Cancel();
        return false;
    }
    Sell();
    return true;
}

bool CursorHandlerItemMove::SecondaryMarketActivate()
{
    return PrimaryMarketActivate();
}

void CursorHandlerItemMove::ReturnStackedIds()
{
    ControllerPlayer* controller = GetPlayerCtrl();
    // A unit the player cannot take is dropped into the world instead, so the list can be cleared
    // afterwards. The held item is not touched.
    for (uint32_t id : stacked)
        if (controller != nullptr && !controller->GiveItemToPlayer(id))
            controller->SendDropItemRandom(id);
    stacked.clear();
}

void CursorHandlerItemMove::ActivateWorld()
{
    if (ControllerPlayer* controller = GetPlayerCtrl()) {
        controller->SendDropItemRandom(held);
        for (uint32_t id : stacked)
            controller->SendDropItemRandom(id);
    }
    held = 0;
    stacked.clear();
}

bool CursorHandlerItemMove::Cancel()
{
    ControllerPlayer* controller = GetPlayerCtrl();
    if (controller == nullptr)
        return false;
    // Remembered because held may be 0 by the time of the return. Cancelling an empty cursor
    // therefore reports false.
    const bool hadItem = held != 0;
    if (hadItem && controller->GiveItemToPlayer(held))
        held = 0;
    // The units are tried even when the held item was refused. The loop stops at the first refusal
    // and keeps that unit and the ones behind it.
    while (!stacked.empty() && controller->GiveItemToPlayer(stacked.front()))
        stacked.erase(stacked.begin());
    return hadItem && held == 0 && stacked.empty();
}

void CursorHandlerItemMove::Render(GraphicsCanvas& canvas) const
{
    const Item* item = ItemMoveHeldItem(held);
    const GraphicsTexture* bitmap = item != nullptr ? item->GetBitmap() : nullptr;
    if (bitmap == nullptr)
        return;
    const float width = static_cast<float>(bitmap->GetWidth());
    const float height = static_cast<float>(bitmap->GetHeight());
    const Vec2& at = GetDisplayPosition();
    Rect destination(at.x - width * 0.5f, at.y - height * 0.5f, width, height);
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics != nullptr && graphics->IsDownsizing()) {
        Rect scaled;
        graphics->GetResAdjRect(Rect(0, 0, width, height), scaled);
        destination.width = scaled.width;
        destination.height = scaled.height;
    }
    // The source is the full bitmap even when the destination was scaled down, so the picture
    // shrinks instead of being cropped.
    canvas.RenderRect(destination, Rect(0, 0, width, height), bitmap, Color(1, 1, 1, 1));
}

} // namespace GAME
