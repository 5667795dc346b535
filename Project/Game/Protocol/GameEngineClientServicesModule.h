#pragma once

#include <memory>

#include "Game/Protocol/PlayerManagerClient.h"

namespace GAME {

class GameEngineNetworkInterface;

// The client services that every role uses: the player list as this machine
// sees it (the market clients come with the market rules).
class GameEngineClientServicesModule
{
public:
    GameEngineClientServicesModule() : playerManager(std::make_unique<PlayerManagerClient>()) {}
    virtual ~GameEngineClientServicesModule() = default;

    GameEngineClientServicesModule(const GameEngineClientServicesModule&) = delete;
    GameEngineClientServicesModule& operator=(const GameEngineClientServicesModule&) = delete;

    // The address of the game engine's current-interface selector: the module
    // always sends through whatever interface the role installed.
    void Initialize(GameEngineNetworkInterface* const* currentInterface) { networkInterface = currentInterface; }

    PlayerManagerClient* GetPlayerManagerClient() const { return playerManager.get(); }
    // Every market client, then the player manager.
    void Update(int milliseconds);

private:
    std::unique_ptr<PlayerManagerClient> playerManager;
    GameEngineNetworkInterface* const* networkInterface = nullptr;
};

} // namespace GAME
