#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/MarketTypes.h"
#include "Game/Rules/GameText.h"

namespace GAME {

class Item;
class LoadTable;
class MarketMiniMart;
class RandomUniform;

// One item on offer in a market.
struct MarketRecordEntry
{
    // Its position in its list; for stock, the server's item index.
    uint32_t index = 0;
    // The object shown in the tab.
    uint32_t itemId = 0;
    MarketItemStatus status = MarketItemStatusAvailable;
    uint32_t price = 0;
    // The local player bought it from the stock since the market was opened.
    bool boughtByMe = false;
    ItemReplicaInfo description;
};

// This machine's view of one merchant's market. The stock is never sent: it
// is rolled again here from the record, level and seed the server announces,
// in the one order every machine uses, so stock indexes agree everywhere.
// Made when the player meets the merchant; the client services update it
// every frame.
class MarketClient
{
public:
    explicit MarketClient(uint32_t marketId);
    virtual ~MarketClient();

    MarketClient(const MarketClient&) = delete;
    MarketClient& operator=(const MarketClient&) = delete;

    uint32_t GetMarketId() const { return marketId; }
    // Asks the server for the market once; then turns at most one stock and
    // one static description into an item per frame.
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
    // Sold indexes of the last update that no entry has taken yet.
    const std::vector<uint32_t>& GetSoldItemIndexes() const { return soldItemIndexes; }

    // The status of the entry showing the item; not in the market (0) when none.
    MarketItemStatus GetItemStatus(uint32_t itemId) const;
    // 1 armor, 2 melee, 3 ranged and magical, 4 other; anything else the
    // items sold to the merchant.
    InventorySack& GetInventorySack(Market_TypeEnum type);
    const InventorySack& GetInventorySack(Market_TypeEnum type) const;
    // Available, a price above 0 and the main player has the money.
    bool IsItemAffordable(uint32_t itemId) const;
    // An empty tab gives way to the fullest of melee, ranged and armor
    // (other items when all are empty).
    void OpenMarket(Market_TypeEnum& type, const Vec2& position);
    // Full-price sale back of this visit's purchases ends here.
    void CloseMarket();
    bool IsOpen() const { return open; }
    void CreateUIPlayerSellText(uint32_t itemId, std::vector<GameTextLine>& lines) const;
    void CreateUIPlayerBuyText(uint32_t itemId, std::vector<GameTextLine>& lines) const;
    // Stock waits for the server's answer; static and sold-back items are
    // paid and given at once. Refusals show their message.
    bool PlayerPurchaseRequest(uint32_t itemId);
    // Pays the player for the item; taking it from the player is the caller's.
    virtual bool PlayerSaleRequest(uint32_t itemId, bool silent);
    // What the merchant pays for an item the player holds; 0 = not bought.
    uint32_t GetSaleValue(uint32_t itemId, bool wholeStack) const;

    // The stock generators' output, turned into entries by Update.
    void QueueStockItem(const ItemReplicaInfo& item) { stockQueue.push_back(item); }
    void QueueStaticItem(const ItemReplicaInfo& item) { staticQueue.push_back(item); }

    const std::vector<MarketRecordEntry>& GetStockEntries() const { return stockEntries; }
    const std::vector<MarketRecordEntry>& GetStaticEntries() const { return staticEntries; }
    const std::vector<MarketRecordEntry>& GetSoldToMerchantEntries() const { return soldEntries; }
    bool HasQueuedItems() const { return !stockQueue.empty() || !staticQueue.empty(); }
    // The purchases the server confirmed, as (item index, buyer), oldest first.
    const std::vector<std::pair<uint32_t, uint32_t>>& GetConfirmedPurchases() const { return confirmedPurchases; }
    // Whether another machine's player may be given this item: a stock item confirmed to that
    // buyer, each confirmation once (true uses it up), or an item of the static list, which is
    // never sold out. Ids aside; a static item's seed is each machine's own draw, so only its
    // records count.
    bool TakeSoldItem(uint32_t buyer, const ItemReplicaInfo& item);

    // Confirmed purchases another machine's player has not taken yet, at most this many: a buyer
    // that never takes its item leaves no lasting weight.
    static constexpr size_t kMaxUntakenPurchases = 64;

    static constexpr int kSackWidth = 256;
    static constexpr int kSackHeight = 448;

private:
    enum class MarketList
    {
        Stock,
        Static,
        Sold,
    };

    void Regenerate();
    void ReadRecord(const LoadTable& record);
    void DestroyEntries(std::vector<MarketRecordEntry>& entries);
    // The list holding the item, and the entry; null when none.
    MarketRecordEntry* FindEntry(uint32_t itemId, MarketList* list = nullptr);
    const MarketRecordEntry* FindEntry(uint32_t itemId, MarketList* list = nullptr) const;
    MarketRecordEntry* FindStockEntry(uint32_t index);
    uint32_t PriceOf(const Item& item) const;
    // A new item of the description for the main player, under a new id.
    uint32_t GiveCopyToPlayer(const ItemReplicaInfo& description);
    bool ComesFromMyStock(uint32_t itemId, const MarketRecordEntry** entry) const;
    void ShowMessage(const char* tag) const;
    bool TakeCreatedEntry(std::deque<ItemReplicaInfo>& queue, std::vector<MarketRecordEntry>& entries, bool stock);

    uint32_t marketId;
    std::string marketName;
    uint32_t level = 0;
    uint32_t seed = 0;
    std::vector<MarketRecordEntry> stockEntries;
    std::vector<MarketRecordEntry> staticEntries;
    std::vector<MarketRecordEntry> soldEntries;
    // Item id given to the player -> the stock item it was copied from.
    std::map<uint32_t, uint32_t> boughtFromStock;
    // Item id given to the player -> the price paid.
    std::map<uint32_t, uint32_t> boughtStatic;
    std::vector<std::unique_ptr<MarketMiniMart>> generators;
    std::string healthPotion;
    std::string manaPotion;
    bool updateRequestPending = true;
    // The default (sold-to-merchant) sack, then the four tabs.
    InventorySack sacks[5];
    float costAdjustment = 0.0f;
    float depreciation = 0.0f;
    int maxPurchase = 0;
    std::deque<ItemReplicaInfo> stockQueue;
    std::deque<ItemReplicaInfo> staticQueue;
    std::vector<uint32_t> soldItemIndexes;
    std::vector<std::pair<uint32_t, uint32_t>> confirmedPurchases;
    struct UntakenPurchase
    {
        uint32_t buyer = 0;
        ItemReplicaInfo item;
    };
    std::deque<UntakenPurchase> untakenPurchases;
    Vec2 openPosition;
    bool open = false;
};

} // namespace GAME
