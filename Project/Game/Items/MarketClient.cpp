#include "Game/Items/MarketClient.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void MarketClient::Update(int /*milliseconds*/)
{
    TraceEngineCall("MarketClient::Update");
}

void MarketClient::HandleMarketUpdate(const std::string& name, uint32_t newLevel, uint32_t newSeed,
                                      const std::vector<uint32_t>& sold)
{
    marketName = name;
    level = newLevel;
    seed = newSeed;
    soldItemIndexes = sold;
}

void MarketClient::HandlePurchaseConfirmation(uint32_t itemIndex, uint32_t buyer)
{
    confirmedPurchases.emplace_back(itemIndex, buyer);
}

void MarketClient::HandlePurchaseDenied(uint32_t itemIndex, uint32_t /*buyer*/, MarketItemStatus status)
{
    SetItemStatus(itemIndex, status);
}

void MarketClient::HandleItemStatusUpdate(uint32_t itemIndex, MarketItemStatus status)
{
    SetItemStatus(itemIndex, status);
}

MarketItemStatus MarketClient::GetItemStatus(uint32_t itemIndex) const
{
    for (const ItemStatus& entry : itemStatuses)
        if (entry.itemIndex == itemIndex)
            return entry.status;
    return MarketItemStatusAvailable;
}

void MarketClient::SetItemStatus(uint32_t itemIndex, MarketItemStatus status)
{
    for (ItemStatus& entry : itemStatuses)
        if (entry.itemIndex == itemIndex) {
            entry.status = status;
            return;
        }
    itemStatuses.push_back({itemIndex, status});
}

InventorySack& MarketClient::GetInventorySack(Market_TypeEnum type)
{
    return type >= Market_TypeArmor && type <= Market_TypeOther ? sacks[type] : sacks[0];
}

const InventorySack& MarketClient::GetInventorySack(Market_TypeEnum type) const
{
    return type >= Market_TypeArmor && type <= Market_TypeOther ? sacks[type] : sacks[0];
}

} // namespace GAME
