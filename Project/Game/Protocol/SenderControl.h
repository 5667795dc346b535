#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

class Character;
class NetPacket;

// Whether the host at the other end of the link may drive the character: on
// the server the host of the player it is, or of the player it serves; on a
// client only the server (host 0). Never the header's claim, always the link's.
bool SenderControlsCharacter(const Character& character, int senderHost);

// For an object this machine does not have (its command is only passed on): on the server
// the host whose objects carry that id's host bits, on a client only the server.
bool SenderMayNameMissingObject(uint32_t objectId, int senderHost);

// For an object a command has this machine create for the character: the id
// names nothing yet and carries the host bits of the host that decides for
// the character (on the server the sender, which must drive it; on a client
// the player's host, its master's, or the server's for the rest).
bool SenderMayCreateObject(const Character& character, uint32_t objectId, int senderHost);

// The trades the server passes on, followed far enough to know what gold a finalised one
// gives: each side may then give its player once at most the gold its partner had set.
// It also keeps the items the server saw a client take out of its player's bags: a merchant
// offers what a player sold back to it, and only the player's own machine knows of that sale.
class TradeGoldLedger
{
public:
    // The trade steps the server took (from a client or from its own player), each by the
    // player who sent it and the partner it concerns: a trade opened or cancelled, an offer
    // changed (with the gold now on offer, or null when only its items changed), an offer
    // confirmed as the sender saw both (revisions).
    void NoteTradeOpenedOrEnded(uint32_t sender, uint32_t receiver);
    void NoteOfferChanged(uint32_t sender, uint32_t receiver, const uint32_t* gold);
    void NoteConfirmed(uint32_t sender, uint32_t receiver, uint32_t revisions);
    // Whether the player may be given this gold now: nothing or a payment always; a gift only
    // out of a finalised trade's unclaimed gold, which it then uses up.
    bool TakeGold(uint32_t player, int32_t amount);
    // An item that left the player's bags on its own machine's word.
    void NoteItemLeft(uint32_t player, const ItemReplicaInfo& item);
    // Whether the player may have that item back (ids aside): once for each time it left.
    bool TakeItemLeft(uint32_t player, const ItemReplicaInfo& item);
    void Clear();

    // Items kept per player, the oldest dropped first, as a merchant drops the oldest it bought.
    static constexpr std::size_t kMaxItemsLeft = 64;

private:
    static constexpr uint32_t kNotConfirmed = 0xffffffffu;
    struct Side
    {
        uint32_t player = 0;
        uint32_t gold = 0;
        uint32_t confirmed = kNotConfirmed;
    };
    struct Deal
    {
        Side sides[2];
    };
    struct Credit
    {
        uint32_t player;
        uint32_t gold;
    };
    Deal& FindDeal(uint32_t a, uint32_t b);
    void Forget(uint32_t a, uint32_t b);

    struct ItemLeft
    {
        uint32_t player;
        ItemReplicaInfo item;
    };

    std::vector<Deal> deals;
    std::vector<Credit> credits;
    std::vector<ItemLeft> itemsLeft;
};

// On the server, before a client's command takes an item out of its player's bags: the
// item, when the player holds it here, may come back to the player from a merchant.
void NoteItemLeavingClientPlayer(const Character& player, uint32_t itemId);

// Whether the server takes a message of the game network interface from the
// host at the link's other end (localHost is the server's own loopback, which
// speaks for the server and is taken whatever it says). From a client the
// message's class decides (MessagePeerRule), its claims answered from the
// server's own view: clients may not send what only the server says, and what
// a client says about a player must be about a player of its own host (see
// each class's rule). The engine's own messages pass. A refused message is
// neither applied nor relayed. The ledger (null: none) follows the trades the
// server takes and pays out their gold; without one a client's gift of gold
// is refused.
bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost, TradeGoldLedger* ledger);
// The same with the ledger of the current game's inbound interface.
bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost);

} // namespace GAME
