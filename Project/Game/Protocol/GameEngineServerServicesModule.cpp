/*
 * Runs the server side of a game session: it owns the player manager, keeps the markets by id and
 * announces the balance level through whatever network interface is current. GetMarket fills the
 * map through a replaceable factory, while Update and ForceMarketRefresh work only on markets
 * already in it.
 */
#include "Game/Protocol/GameEngineServerServicesModule.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Items/MarketServer.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

std::unique_ptr<ServerMarket> MakeMerchantMarket(GameEngineServerServicesModule& services, uint32_t marketId)
{
    auto market = std::make_unique<MarketServer>(services, marketId);
    // Id 0 means every market in ForceMarketRefresh, so it can't name a single one; the test comes
    // first and skips Load for it.
    if (marketId == 0 || !market->Load())
        return nullptr;
    return market;
}

} // namespace

MarketTradeNetwork* GameEngineServerServicesModuleBase::GetMarketTradeNetwork() const
{
    return GetNetworkInterface();
}

GameEngineServerServicesModule::GameEngineServerServicesModule()
    : ownedPlayerManager(std::make_unique<PlayerManagerServer>()),
      marketFactory(MakeMerchantMarket)
{
    playerManager = ownedPlayerManager.get();
    ownedPlayerManager->SetServerServicesModule(this);
}

GameEngineServerServicesModule::~GameEngineServerServicesModule()
{
    // The default factory gives each market a reference to this module, so markets go first, while
    // the player manager still exists.
    markets.clear();
    playerManager = nullptr;
    ownedPlayerManager.reset();
}

void GameEngineServerServicesModule::Update(int milliseconds)
{
    TraceEngineCall("GameEngineServerServicesModule::Update");
    ownedPlayerManager->Update(milliseconds);
    // Without an engine the difficulty counts as 0. Three players at difficulty 2 give 3 + 6 * 2 =
    // 15.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    const int balance = static_cast<int>(ownedPlayerManager->GetNumberOfPlayers()) + 6 * difficulty;
    if (balance != lastBalanceLevel) {
        lastBalanceLevel = balance;
        if (GameEngineNetworkInterface* network = GetNetworkInterface())
            network->GameBalanceUpdate(balance);
    }
    for (auto& [id, market] : markets)
        market->Update(milliseconds);
}

ServerMarket* GameEngineServerServicesModule::GetMarket(uint32_t marketId)
{
    auto found = markets.find(marketId);
    if (found != markets.end())
        return found->second.get();
    std::unique_ptr<ServerMarket> made = marketFactory(*this, marketId);
    // A failure is not stored, so the next call for this id asks the factory again.
    if (made == nullptr)
        return nullptr;
    // Taken before the move, which leaves made empty; the map owns the market from then on.
    ServerMarket* market = made.get();
    markets.emplace(marketId, std::move(made));
    return market;
}

void GameEngineServerServicesModule::ForceMarketRefresh(uint32_t marketId)
{
    if (marketId == 0) {
        for (auto& [id, market] : markets)
            market->ForceRefresh();
        return;
    }
    auto found = markets.find(marketId);
    if (found != markets.end())
        found->second->ForceRefresh();
}

void GameEngineServerServicesModule::SetMarketFactory(ServerMarketFactory factory)
{
    // Affects only markets made later; those already in the map stay.
    marketFactory = factory ? std::move(factory) : ServerMarketFactory(MakeMerchantMarket);
}

} // namespace GAME
