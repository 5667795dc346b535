#include "Game/Protocol/GameEngineServerServicesModule.h"

#include "Engine/Framework/EngineCallTrace.h"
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
}

} // namespace GAME
