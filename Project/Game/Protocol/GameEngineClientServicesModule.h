#pragma once

#include <memory>

#include "Game/Protocol/PlayerManagerClient.h"

namespace GAME {

// The client services that every role uses: the player list as this machine sees it.
class GameEngineClientServicesModule
{
public:
    GameEngineClientServicesModule() : playerManager(std::make_unique<PlayerManagerClient>()) {}
    virtual ~GameEngineClientServicesModule() = default;

    GameEngineClientServicesModule(const GameEngineClientServicesModule&) = delete;
    GameEngineClientServicesModule& operator=(const GameEngineClientServicesModule&) = delete;

    PlayerManagerClient* GetPlayerManagerClient() const { return playerManager.get(); }

private:
    std::unique_ptr<PlayerManagerClient> playerManager;
};

} // namespace GAME
