#pragma once

#include <cstdint>

#include "Engine/Math/Vec2.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

// One side's offer in a trade: copies of the offered items, gold and
// whether that side has confirmed.
class TradeState
{
public:
    virtual ~TradeState() = default;

    // Gold 0, not confirmed, the sack emptied (the items stay).
    void Clear();
    InventorySack& GetInventorySack() { return sack; }
    const InventorySack& GetInventorySack() const { return sack; }
    void SetGoldAmount(uint32_t amount) { gold = amount; }
    uint32_t GetGoldAmount() const { return gold; }
    void SetFinalized(bool value) { finalized = value; }
    bool GetFinalized() const { return finalized; }

private:
    InventorySack sack;
    uint32_t gold = 0;
    bool finalized = false;
};

// Trade between two players; the handshake and the exchange come with the
// trade rules. The game engine owns it and drives it once a frame.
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

    bool GetIsTradeActive() const { return tradeActive; }
    uint32_t GetTradePartner() const { return partner; }
    TradeState& GetMyTradeState() { return myState; }
    TradeState& GetHisTradeState() { return hisState; }
    void OpenTradeWindow() { tradeActive = true; }
    void CloseTradeWindow() { tradeActive = false; }

    // Offers a copy of the item (under a new id) at the first free place of
    // my offer and tells the partner. Any change clears both confirmations.
    // False when no trade is open, the id names no item or there is no room;
    // the item itself is left to the caller. The position is not used.
    bool HandleAddItemOutbound(const Vec2& position, uint32_t itemId);

private:
    TradeState myState;
    TradeState hisState;
    bool tradeActive = false;
    uint32_t partner = 0;
};

} // namespace GAME
