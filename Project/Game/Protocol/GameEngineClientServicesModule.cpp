/*
 * Owns the market clients, keyed by id, and the player manager, and passes each update on to them.
 * The player manager gets a pointer back to this module when it is built and is destroyed before
 * the module is gone. A pointer from FindMarket stays owned here and is dead after
 * DestroyMarketClient.
 */
#include "Game/Protocol/GameEngineClientServicesModule.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Items/MarketClient.h"

namespace GAME {

GameEngineClientServicesModule::GameEngineClientServicesModule()
    : playerManager(std::make_unique<PlayerManagerClient>())
{
    playerManager->SetClientServicesModule(this);
}

GameEngineClientServicesModule::~GameEngineClientServicesModule()
{
    markets.clear();
    playerManager.reset();
}

void GameEngineClientServicesModule::Update(int milliseconds)
{
    TraceEngineCall("GameEngineClientServicesModule::Update");
    for (auto& market : markets)
        market.second->Update(milliseconds);
    playerManager->Update(milliseconds);
}

void GameEngineClientServicesModule::CreateMarketClient(uint32_t marketId)
{
    if (markets.count(marketId) == 0)
        markets.emplace(marketId, std::make_unique<MarketClient>(marketId));
}

void GameEngineClientServicesModule::AddMarketClient(std::unique_ptr<MarketClient> market)
{
    // A refused duplicate is destroyed with the parameter as the call ends, so the first client
    // keeps its place.
    if (market != nullptr && markets.count(market->GetMarketId()) == 0)
        markets.emplace(market->GetMarketId(), std::move(market));
}

void GameEngineClientServicesModule::DestroyMarketClient(uint32_t marketId)
{
    markets.erase(marketId);
}

MarketClient* GameEngineClientServicesModule::FindMarket(uint32_t marketId) const
{
    auto found = markets.find(marketId);
    return found != markets.end() ? found->second.get() : nullptr;
}

} // namespace GAME
