#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Items/MarketTradeNetwork.h"
#include "Game/Items/MarketTypes.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Items/ServerMarket.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

class LoadTable;

// The serving side of one merchant's market: chooses the level and seed
// every machine rolls the stock from, refreshes it on a timer, and decides
// which of the players asking for an item gets it.
class MarketServer : public EquationInterface<float>, public ServerMarket
{
public:
    static constexpr uint32_t kMaxItemIndex = 600;

    MarketServer(MarketServerServices& services, uint32_t marketId);
    ~MarketServer() override;

    MarketServer(const MarketServer&) = delete;
    MarketServer& operator=(const MarketServer&) = delete;

    // The merchant's market record, read; false without a merchant of this id.
    bool Load();
    void LoadRecord(const std::string& recordName);
    // Never refreshes while the merchant talks with someone, unless forced.
    void Update(int milliseconds) override;
    void ForceRefresh() override { needsRefresh = true; }
    bool IsRefreshPending() const override { return needsRefresh; }

    // The players' requests.
    void HandleUpdateRequest() override;
    void HandlePurchaseRequest(uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer) override;
    void HandleSellBack(uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t seller) override;

    // 1 + the number of leading thresholds below the player level.
    unsigned ComputeMarketLevel(unsigned playerLevel) const;
    // The level equation's value, or the highest player level without one.
    unsigned ComputePlayerLevel();

    uint32_t GetMarketId() const override { return marketId; }
    const std::string& GetMarketName() const { return marketName; }
    uint32_t GetLevel() const { return level; }
    uint32_t GetSeed() const { return seed; }
    int GetTimeLeft() const { return timeLeft; }
    bool GetNeedsRefresh() const { return needsRefresh; }
    // 1 for an index beyond the list.
    MarketItemStatus GetItemStatus(uint32_t itemIndex) const;

    bool GetDesignerVariable(const char* name, float& value) override;

private:
    void Refresh();
    void SendMarketUpdate();
    void DrawTimeLeft();
    bool IsMerchantChatting() const;

    MarketServerServices& services;
    uint32_t marketId;
    std::string marketName;
    uint32_t level = 1;
    std::vector<int> levelThresholds;
    int refreshMinMs = 10;
    int refreshMaxMs = 10;
    int timeLeft = 0;
    uint16_t seed = 0;
    std::unique_ptr<DesignerEquation_Algebra> levelEquation;
    PlayerInfo playerInfo;
    bool needsRefresh = true;
    std::vector<MarketItemStatus> statuses;
};

} // namespace GAME
