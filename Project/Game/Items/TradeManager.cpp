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

} // namespace GAME
