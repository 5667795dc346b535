#pragma once

#include <map>
#include <memory>

#include "Game/Protocol/PlayerManagerClient.h"

namespace GAME {

class GameEngineNetworkInterface;
class MarketClient;

// The client services that every role uses: the player list as this machine
// sees it and the market clients by market id.
class GameEngineClientServicesModule
{
public:
    GameEngineClientServicesModule();
    virtual ~GameEngineClientServicesModule();

    GameEngineClientServicesModule(const GameEngineClientServicesModule&) = delete;
    GameEngineClientServicesModule& operator=(const GameEngineClientServicesModule&) = delete;

    // The address of the game engine's current-interface selector: the module
    // always sends through whatever interface the role installed.
    virtual void SetNetworkInterface(GameEngineNetworkInterface* const* currentInterface)
    {
        networkInterface = currentInterface;
    }
    void Initialize(GameEngineNetworkInterface* const* currentInterface) { SetNetworkInterface(currentInterface); }
    GameEngineNetworkInterface* GetNetworkInterface() const
    {
        return networkInterface != nullptr ? *networkInterface : nullptr;
    }

    virtual PlayerManagerClient* GetPlayerManagerClient() const { return playerManager.get(); }
    // Every market client in id order, then the player manager.
    virtual void Update(int milliseconds);

    // Nothing when the id already has a client.
    void CreateMarketClient(uint32_t marketId);
    // Takes over a client made elsewhere; nothing when its id already has one.
    void AddMarketClient(std::unique_ptr<MarketClient> market);
    void DestroyMarketClient(uint32_t marketId);
    // Null when the id has no client.
    MarketClient* FindMarket(uint32_t marketId) const;

private:
    std::unique_ptr<PlayerManagerClient> playerManager;
    std::map<uint32_t, std::unique_ptr<MarketClient>> markets;
    GameEngineNetworkInterface* const* networkInterface = nullptr;
};

} // namespace GAME
