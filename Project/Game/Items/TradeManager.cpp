#include "Game/Items/TradeManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void TradeManager::Update()
{
    TraceEngineCall("TradeManager::Update");
}

void TradeManager::CreateResources()
{
    TraceEngineCall("TradeManager::CreateResources");
}

void TradeManager::DestroyResources()
{
    TraceEngineCall("TradeManager::DestroyResources");
}

// The trade window's rules decide what the other player's messages change.
void TradeManager::HandleInitiateTradeInbound(uint32_t /*sender*/)
{
    TraceEngineCall("TradeManager::HandleInitiateTradeInbound");
}

void TradeManager::HandleCancelTradeInbound(uint32_t /*sender*/)
{
    TraceEngineCall("TradeManager::HandleCancelTradeInbound");
}

void TradeManager::HandleFinalizeTradeInbound(uint32_t /*sender*/)
{
    TraceEngineCall("TradeManager::HandleFinalizeTradeInbound");
}

void TradeManager::HandleAddItemInbound(uint32_t /*sender*/, const Vec2& /*position*/, const ItemReplicaInfo& /*item*/)
{
    TraceEngineCall("TradeManager::HandleAddItemInbound");
}

void TradeManager::HandleRemoveItemInbound(uint32_t /*sender*/, uint32_t /*itemId*/)
{
    TraceEngineCall("TradeManager::HandleRemoveItemInbound");
}

void TradeManager::HandleSetGoldAmountInbound(uint32_t /*sender*/, uint32_t /*amount*/)
{
    TraceEngineCall("TradeManager::HandleSetGoldAmountInbound");
}

void TradeState::Clear()
{
    gold = 0;
    finalized = false;
    sack.RemoveAllItems();
}

bool TradeManager::HandleAddItemOutbound(const Vec2& /*position*/, uint32_t itemId)
{
    myState.SetFinalized(false);
    hisState.SetFinalized(false);
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (!tradeActive || item == nullptr)
        return false;
    ItemReplicaInfo replica;
    item->GetItemReplicaInfo(replica);
    replica.objectId = ObjectManager::Get()->CreateObjectID();
    Item* copy = Item::CreateItem(replica);
    if (copy == nullptr)
        return false;
    InventorySack& sack = myState.GetInventorySack();
    const Vec2 place = sack.AddItemAndReturnPoint(copy);
    if (place.x < 0.0f) {
        // No room: the copy was never offered.
        ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
        return false;
    }
    copy->GetItemReplicaInfo(replica);
    if (gGameEngine != nullptr) {
        if (GameEngineNetworkInterface* network = gGameEngine->GetNetworkInterface())
            network->TradeAddItem(gGameEngine->GetPlayerId(), partner, sack.PixelsToGrid(place), replica);
    }
    return true;
}

} // namespace GAME
