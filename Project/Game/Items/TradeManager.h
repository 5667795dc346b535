#pragma once

#include <cstdint>

#include "Engine/Math/Vec2.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

// Trade between two players; the trade rules fill it. The game engine owns
// it and drives it once a frame.
class TradeManager
{
public:
    TradeManager() = default;
    virtual ~TradeManager() = default;

    TradeManager(const TradeManager&) = delete;
    TradeManager& operator=(const TradeManager&) = delete;

    void Update();
    void CreateResources();
    void DestroyResources();

    // The other player's trade messages, applied on this machine.
    void HandleInitiateTradeInbound(uint32_t sender);
    void HandleCancelTradeInbound(uint32_t sender);
    void HandleFinalizeTradeInbound(uint32_t sender);
    void HandleAddItemInbound(uint32_t sender, const Vec2& position, const ItemReplicaInfo& item);
    void HandleRemoveItemInbound(uint32_t sender, uint32_t itemId);
    void HandleSetGoldAmountInbound(uint32_t sender, uint32_t amount);
};

} // namespace GAME
