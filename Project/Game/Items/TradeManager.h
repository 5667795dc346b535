#pragma once

#include <cstdint>

#include "Engine/Math/Vec2.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

class ControllerPlayer;

// One side's offer in a trade: copies of the offered items, gold and
// whether that side has confirmed.
class TradeState
{
public:
    virtual ~TradeState() = default;

    // Gold 0, not confirmed, the sack emptied (the items stay).
    void Clear();
    // Destroys the item objects of the sack and empties it.
    void DestroyObjects();
    void RemoveItem(uint32_t itemId) { sack.RemoveItem(itemId); }
    // Both re-create the offered items for the main player; the offer's own
    // copies are destroyed, the sack is left empty.
    void ReturnItems(ControllerPlayer* controller);
    void DeleteAndCreateItemsForPlayer(ControllerPlayer* controller);
    // Asks the controller to take each offered item from the hero.
    void RemoveItems(ControllerPlayer* controller);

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

// Trade between the local hero and one other player. The game engine owns it
// and drives it once a frame; the partner's messages arrive through the
// inbound handlers with the sender's player id.
//
// Each side counts the changes of each offer. A confirmation names the
// revisions it saw (low 16 bits the sender's own offer, high 16 bits the
// partner's), and the exchange happens only when both confirmations name the
// same ones, so a change crossing a confirmation on the wire can never be
// traded unseen.
class TradeManager
{
public:
    static constexpr const char* kInviteSoundRecord = "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr";
    // The dialog party whose yes/no answers the trade takes.
    static constexpr int kDialogParty = 3;

    TradeManager() = default;
    virtual ~TradeManager();

    TradeManager(const TradeManager&) = delete;
    TradeManager& operator=(const TradeManager&) = delete;

    // No trade open and no request waiting for the person's answer.
    bool AbleToTrade() const { return !tradeActive && pendingRequest == 0; }
    bool GetIsTradeActive() const { return tradeActive; }
    uint32_t GetTradePartner() const { return partner; }
    uint32_t GetPendingRequest() const { return pendingRequest; }
    bool GetRequested() const { return requested; }
    TradeState& GetMyTradeState() { return myState; }
    TradeState& GetHisTradeState() { return hisState; }
    void OpenTradeWindow() { tradeActive = true; }
    void CloseTradeWindow() { tradeActive = false; }

    void CreateResources();
    void DestroyResources();
    // Back to idle; offered items are left where they are.
    void CleanUp();
    // Destroys the items of both offers, then back to idle.
    void ShutDown();
    // Gives the hero back what it offered.
    void ReturnItems();
    // Takes the person's answer to a request once it is given.
    void Update();

    // The local hero's side.
    void HandleInitiateTradeOutbound(uint32_t to, bool request);
    void HandleCancelTradeOutbound(uint32_t to);
    void HandleFinalizeTradeOutbound();
    // Offers a copy of the item (under a new id) at the first free place of
    // my offer and tells the partner. False when no trade is open, the id
    // names no item or there is no room; the item itself is left to the
    // caller. The position is not used.
    bool HandleAddItemOutbound(const Vec2& position, uint32_t itemId);
    bool HandleRemoveItemOutbound(uint32_t itemId);
    void HandleSetGoldAmountOutbound(uint32_t amount);

    // The other player's messages, applied on this machine.
    void HandleInitiateTradeInbound(uint32_t sender);
    void HandleCancelTradeInbound(uint32_t sender);
    // revisions: what the partner confirms, seen from his side.
    void HandleFinalizeTradeInbound(uint32_t sender, uint32_t revisions);
    void HandleAddItemInbound(uint32_t sender, const Vec2& gridPosition, const ItemReplicaInfo& item);
    void HandleRemoveItemInbound(uint32_t sender, uint32_t itemId);
    void HandleSetGoldAmountInbound(uint32_t sender, uint32_t amount);

    // What a confirmation sent now names: my offer's changes in the low 16
    // bits, the partner's in the high 16 bits.
    uint32_t GetConfirmationRevisions() const { return uint32_t(myRevision) | (uint32_t(hisRevision) << 16); }

private:
    static constexpr uint32_t kNoRevisions = 0xffffffffu;

    // A change to either offer: both confirmations are void.
    void OfferChanged(bool mine);
    void FinalizeTradeLocally();
    void TryFinalize();
    void AnswerBusy(uint32_t requester);
    bool IsFromPartner(uint32_t sender) const { return tradeActive && sender != 0 && sender == partner; }
    static ControllerPlayer* MainPlayerController();

    uint32_t inviteSound = 0;
    TradeState myState;
    TradeState hisState;
    bool requested = false;
    bool tradeActive = false;
    uint32_t partner = 0;
    uint32_t pendingRequest = 0;
    uint32_t requestedPartner = 0;
    uint16_t myRevision = 0;
    uint16_t hisRevision = 0;
    // What the partner's last confirmation named, seen from his side.
    uint32_t hisConfirmedRevisions = kNoRevisions;
};

} // namespace GAME
