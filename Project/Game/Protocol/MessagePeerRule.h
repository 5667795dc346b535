#pragma once

#include <cstdint>

namespace GAME {

class TradeGoldLedger;
struct ItemReplicaInfo;

// What a server can say about a client's claims from its own view of the game. The sender is
// the host at the link's other end, never the one a packet's header names.
class ClientClaimCheck
{
public:
    // The id is a player's and carries the sender's host in its top bits.
    virtual bool IsSendersPlayer(uint32_t playerId) const = 0;
    // The same, and that player is here.
    virtual bool IsSendersPlayerHere(uint32_t playerId) const = 0;
    // The sender's player here holds such an item, in its bags or worn.
    virtual bool SendersPlayerHolds(uint32_t playerId, const ItemReplicaInfo& item) const = 0;
    // A pet here whose leader is a player of the sender's.
    virtual bool SenderLeadsPet(uint32_t petId) const = 0;
    // A scripted command may move anything but another host's player.
    virtual bool SenderMayCommand(uint32_t characterId) const = 0;
    // A merchant here: a market's id is its merchant's.
    virtual bool IsMerchant(uint32_t marketId) const = 0;
    // An item the player may have under its own new id: one a merchant sold it, or one that
    // left its bags (a merchant sells back what it bought). Taken: it is had once.
    virtual bool TakeBoughtItem(uint32_t playerId, const ItemReplicaInfo& item) = 0;
    // Gold a finalised trade owes the player. Taken: it is paid once.
    virtual bool TakeTradeGold(uint32_t playerId, int32_t amount) = 0;

protected:
    ~ClientClaimCheck() = default;
};

// Every game message class says whether a server takes it from a client: what only the
// server says never, the rest on the claims the check confirms.
class MessagePeerRule
{
public:
    virtual bool MayComeFromClient(ClientClaimCheck& check) const = 0;
    // What a message the server took tells the ledger of the trades it passes on and the gold
    // they owe (fromServer: the server's own word, which paid no claim); most tell nothing.
    virtual void NoteTaken(TradeGoldLedger& /*ledger*/, bool /*fromServer*/) const {}

protected:
    ~MessagePeerRule() = default;
};

} // namespace GAME
