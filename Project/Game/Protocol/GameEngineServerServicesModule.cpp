#include "Game/Protocol/GameEngineServerServicesModule.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Items/MarketServer.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GameEngineServerServicesModule::GameEngineServerServicesModule()
    : playerManager(std::make_unique<PlayerManagerServer>())
{
}

GameEngineServerServicesModule::~GameEngineServerServicesModule() = default;

void GameEngineServerServicesModule::Update(int milliseconds)
{
    TraceEngineCall("GameEngineServerServicesModule::Update");
    playerManager->Update(milliseconds);
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    const int balance = static_cast<int>(playerManager->GetNumPlayers()) + 6 * difficulty;
    if (balance != lastBalanceLevel) {
        lastBalanceLevel = balance;
        if (GameEngineNetworkInterface* network = GetNetworkInterface())
            network->GameBalanceUpdate(balance);
    }
    for (auto& [id, market] : markets)
        market->Update(milliseconds);
}

void GameEngineServerServicesModule::ForceMarketRefresh(uint32_t marketId)
{
    for (auto& [id, market] : markets)
        if (marketId == 0 || id == marketId)
            market->ForceRefresh();
}

MarketServer* GameEngineServerServicesModule::GetMarketServer(uint32_t marketId)
{
    if (const auto found = markets.find(marketId); found != markets.end())
        return found->second.get();
    auto market = std::make_unique<MarketServer>(*this, marketId);
    if (marketId == 0 || !market->Load())
        return nullptr;
    return markets.emplace(marketId, std::move(market)).first->second.get();
}

} // namespace GAME
