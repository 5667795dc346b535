#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Game/Items/MarketTradeNetwork.h"
#include "Game/Items/ServerMarket.h"

namespace GAME {

class GameEngineNetworkInterface;
class MarketServer;
class PlayerManagerServer;

// The server services of a client: no player manager, no markets, nothing to
// update.
class GameEngineServerServicesModuleBase : public MarketServerServices
{
public:
    GameEngineServerServicesModuleBase() = default;
    virtual ~GameEngineServerServicesModuleBase() = default;

    GameEngineServerServicesModuleBase(const GameEngineServerServicesModuleBase&) = delete;
    GameEngineServerServicesModuleBase& operator=(const GameEngineServerServicesModuleBase&) = delete;

    // The address of the game engine's current-interface selector: the module
    // always sends through whatever interface the role installed.
    virtual void SetNetworkInterface(GameEngineNetworkInterface* const* currentInterface)
    {
        networkInterface = currentInterface;
    }
    void Initialize(GameEngineNetworkInterface* const* currentInterface) { SetNetworkInterface(currentInterface); }
    virtual void Update(int /*milliseconds*/) {}
    virtual PlayerManagerServer* GetPlayerManagerServer() const { return playerManager; }
    virtual ServerMarket* GetMarket(uint32_t /*marketId*/) { return nullptr; }
    // Marks the market of that id, every market for 0, to restock.
    virtual void ForceMarketRefresh(uint32_t /*marketId*/) {}

    GameEngineNetworkInterface* GetNetworkInterface() const
    {
        return networkInterface != nullptr ? *networkInterface : nullptr;
    }
    MarketTradeNetwork* GetMarketTradeNetwork() const override;

protected:
    PlayerManagerServer* playerManager = nullptr;

private:
    GameEngineNetworkInterface* const* networkInterface = nullptr;
};

// The server services of a server and of a single player: the player list,
// the markets clients trade with and the game balance level it announces.
class GameEngineServerServicesModule : public GameEngineServerServicesModuleBase
{
public:
    GameEngineServerServicesModule();
    ~GameEngineServerServicesModule() override;

    // The player manager's update; then the balance level (the number of
    // players + 6 x the difficulty) goes out when it changed since last sent;
    // then every market in id order.
    void Update(int milliseconds) override;
    // Made on first use.
    ServerMarket* GetMarket(uint32_t marketId) override;
    void ForceMarketRefresh(uint32_t marketId) override;

    // A game ended: the next one announces its level whatever it is.
    void ForgetBalanceLevel() { lastBalanceLevel = 0; }
    int GetLastBalanceLevel() const { return lastBalanceLevel; }
    // The markets are made here; null restores the default, a merchant's
    // market when a merchant of that id exists.
    void SetMarketFactory(ServerMarketFactory factory);

private:
    std::unique_ptr<PlayerManagerServer> ownedPlayerManager;
    std::map<uint32_t, std::unique_ptr<ServerMarket>> markets;
    int lastBalanceLevel = 0;
    ServerMarketFactory marketFactory;
};

} // namespace GAME
