#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace GAME {

class GameEngineNetworkInterface;
class MarketServer;
class PlayerManagerServer;

// The server services of a client: no player manager, no markets, nothing to
// update.
class GameEngineServerServicesModuleBase
{
public:
    GameEngineServerServicesModuleBase() = default;
    virtual ~GameEngineServerServicesModuleBase() = default;

    GameEngineServerServicesModuleBase(const GameEngineServerServicesModuleBase&) = delete;
    GameEngineServerServicesModuleBase& operator=(const GameEngineServerServicesModuleBase&) = delete;

    // The address of the game engine's current-interface selector: the module
    // always sends through whatever interface the role installed.
    void Initialize(GameEngineNetworkInterface* const* currentInterface) { networkInterface = currentInterface; }

    virtual PlayerManagerServer* GetPlayerManagerServer() const { return nullptr; }
    virtual void Update(int /*milliseconds*/) {}
    // Refreshes the market of that id, every market for 0.
    virtual void ForceMarketRefresh(uint32_t /*marketId*/) {}
    // The market of a merchant, made on first use; null without one.
    virtual MarketServer* GetMarketServer(uint32_t /*marketId*/) { return nullptr; }

    GameEngineNetworkInterface* GetNetworkInterface() const
    {
        return networkInterface != nullptr ? *networkInterface : nullptr;
    }

private:
    GameEngineNetworkInterface* const* networkInterface = nullptr;
};

// The server services of a server and of a single player: the player list,
// the game balance level it announces, and the merchants' markets.
class GameEngineServerServicesModule : public GameEngineServerServicesModuleBase
{
public:
    GameEngineServerServicesModule();
    ~GameEngineServerServicesModule() override;

    PlayerManagerServer* GetPlayerManagerServer() const override { return playerManager.get(); }
    // The player manager's update; then the balance level (the number of
    // players + 6 x the difficulty) goes out when it changed since last sent.
    void Update(int milliseconds) override;
    void ForceMarketRefresh(uint32_t marketId) override;
    MarketServer* GetMarketServer(uint32_t marketId) override;

private:
    std::map<uint32_t, std::unique_ptr<MarketServer>> markets;
    std::unique_ptr<PlayerManagerServer> playerManager;
    int lastBalanceLevel = 0;
};

} // namespace GAME
