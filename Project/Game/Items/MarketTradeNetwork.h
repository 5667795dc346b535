#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/MarketTypes.h"

namespace GAME {

// What markets and trades send to the other machines; the game's network interface implements
// it, so that items need nothing of the protocol above them.
class MarketTradeNetwork
{
public:
    virtual void TradeInitiate(uint32_t sender, uint32_t receiver) = 0;
    virtual void TradeCancel(uint32_t sender, uint32_t receiver) = 0;
    // revisions: the offers' change counts the sender confirms (low 16 bits its
    // own offer, high 16 bits the receiver's).
    virtual void TradeFinalize(uint32_t sender, uint32_t receiver, uint32_t revisions) = 0;
    virtual void TradeAddItem(uint32_t sender, uint32_t receiver, const Vec2& position, const ItemReplicaInfo& item) = 0;
    virtual void TradeRemoveItem(uint32_t sender, uint32_t receiver, uint32_t itemId) = 0;
    virtual void TradeSetGoldAmount(uint32_t sender, uint32_t receiver, uint32_t amount) = 0;
    virtual void GiveGoldToPlayer(uint32_t playerId, int32_t amount) = 0;
    virtual void S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed, const std::vector<uint32_t>& soldItemIndexes) = 0;
    virtual void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyer) = 0;
    virtual void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyer, MarketItemStatus status) = 0;
    virtual void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status) = 0;
    virtual void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer) = 0;
    virtual void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t player) = 0;
    virtual void C2S_MarketUpdateRequest(uint32_t marketId) = 0;
    virtual void MarketCreateItem(uint32_t characterId, const ItemReplicaInfo& item) = 0;

protected:
    ~MarketTradeNetwork() = default;
};

// What a server's market asks of the server services it belongs to; their base implements it.
class MarketServerServices
{
public:
    // The network interface the services send through; null while none is installed.
    virtual MarketTradeNetwork* GetMarketTradeNetwork() const = 0;

protected:
    ~MarketServerServices() = default;
};

} // namespace GAME
