#include "Game/Items/TradeManager.h"

#include "Engine/Framework/EngineCallTrace.h"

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

} // namespace GAME
