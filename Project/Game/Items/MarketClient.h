#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/GameText.h"

namespace GAME {

// The tabs of a market by the items they hold: 1 armor, 2 melee weapons,
// 3 ranged and magical weapons, 4 everything else.
enum Market_TypeEnum : int32_t
{
    Market_TypeDefault = 0,
    Market_TypeArmor = 1,
    Market_TypeMelee = 2,
    Market_TypeRangedMagical = 3,
    Market_TypeOther = 4,
};

// This machine's side of one market, made when the player meets its merchant
// and reached by market id through the client services. It keeps what the
// server last told it; buying and selling come with the market rules.
class MarketClient
{
public:
    explicit MarketClient(uint32_t marketId) : marketId(marketId) {}
    virtual ~MarketClient() = default;

    MarketClient(const MarketClient&) = delete;
    MarketClient& operator=(const MarketClient&) = delete;

    uint32_t GetMarketId() const { return marketId; }
    void Update(int milliseconds);

    // The server's messages about this market.
    void HandleMarketUpdate(const std::string& name, uint32_t level, uint32_t seed,
                            const std::vector<uint32_t>& soldItemIndexes);
    void HandlePurchaseConfirmation(uint32_t itemIndex, uint32_t buyer);
    void HandlePurchaseDenied(uint32_t itemIndex, uint32_t buyer, MarketItemStatus status);
    void HandleItemStatusUpdate(uint32_t itemIndex, MarketItemStatus status);

    const std::string& GetMarketName() const { return marketName; }
    uint32_t GetLevel() const { return level; }
    uint32_t GetSeed() const { return seed; }
    const std::vector<uint32_t>& GetSoldItemIndexes() const { return soldItemIndexes; }
    // Available for an item the server said nothing about.
    MarketItemStatus GetItemStatus(uint32_t itemIndex) const;
    // The interface's requests. Until the market rules come, the tabs are
    // plain sacks, nothing is affordable, no text is written and every
    // purchase or sale is refused.
    // The sack of a tab; any value outside 1 to 4 gives the default sack.
    InventorySack& GetInventorySack(Market_TypeEnum type);
    const InventorySack& GetInventorySack(Market_TypeEnum type) const;
    bool IsItemAffordable(uint32_t /*itemId*/) const { return false; }
    void OpenMarket(Market_TypeEnum& /*type*/, const Vec2& /*position*/) { open = true; }
    void CloseMarket() { open = false; }
    bool IsOpen() const { return open; }
    void CreateUIPlayerSellText(uint32_t /*itemId*/, std::vector<GameTextLine>& /*lines*/) const {}
    void CreateUIPlayerBuyText(uint32_t /*itemId*/, std::vector<GameTextLine>& /*lines*/) const {}
    bool PlayerPurchaseRequest(uint32_t /*itemId*/) { return false; }
    virtual bool PlayerSaleRequest(uint32_t /*itemId*/, bool /*flag*/) { return false; }

    // The purchases the server confirmed, as (item index, buyer), oldest first.
    const std::vector<std::pair<uint32_t, uint32_t>>& GetConfirmedPurchases() const { return confirmedPurchases; }

private:
    struct ItemStatus
    {
        uint32_t itemIndex;
        MarketItemStatus status;
    };
    void SetItemStatus(uint32_t itemIndex, MarketItemStatus status);

    uint32_t marketId;
    std::string marketName;
    uint32_t level = 0;
    uint32_t seed = 0;
    std::vector<uint32_t> soldItemIndexes;
    std::vector<ItemStatus> itemStatuses;
    std::vector<std::pair<uint32_t, uint32_t>> confirmedPurchases;
    // The default sack, then the four tabs.
    InventorySack sacks[5];
    bool open = false;
};

} // namespace GAME
