/*
 * Decides whether a message from another host may act on a character, create an object or be taken
 * at all. AcceptGameMessageFrom is the gate: the local server's messages pass, while a client's
 * message is put to its own rule, which asks SenderControlClaims about players, pets, items and
 * gold. An accepted message then notes what it changes in the TradeGoldLedger, and later claims of
 * gold or items are checked against those notes and use them up. Ownership rests on the host
 * number in the top four bits of an object id.
 */
#include "Game/Protocol/SenderControl.h"

#include <cstdint>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Protocol/MessagePeerRule.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The host a player's object id carries in its top four bits.
int IdHost(uint32_t objectId)
{
    // For example 0x30000012 gives host 3; four bits allow hosts 0 to 15, so a negative sender can
    // never match.
    return static_cast<int>(objectId >> 28);
}

bool IsPlayerIdOfHost(uint32_t id, int host)
{
    // The id alone is not enough: a Player object with that id must also exist on this machine.
    return id != 0 && IdHost(id) == host && ObjectManager::Get()->GetObject<Player>(id) != nullptr;
}

} // namespace

// On the server a host controls its own player and the characters whose master is that player. On
// a client only host 0, the server, controls anything, and with no network role the answer is
// false.
bool SenderControlsCharacter(const Character& character, int senderHost)
{
    if (gEngine == nullptr)
        return false;
    if (gEngine->IsNetworkServer()) {
        if (senderHost < 0)
            return false;
        if (DynamicCast<Player>(&character) != nullptr)
            return IdHost(character.GetObjectId()) == senderHost;
        return IsPlayerIdOfHost(character.GetMasterId(), senderHost);
    }
    if (gEngine->IsNetworkClient())
        return senderHost == 0;
    return false;
}

// For an id that finds no object here there is no master to look up, so the server goes by the
// host bits of the id alone.
bool SenderMayNameMissingObject(uint32_t objectId, int senderHost)
{
    if (gEngine == nullptr)
        return false;
    if (gEngine->IsNetworkServer())
        return senderHost >= 0 && objectId != 0 && IdHost(objectId) == senderHost;
    if (gEngine->IsNetworkClient())
        return senderHost == 0;
    return false;
}

// The id must be non-zero and unused here. The server lets a host create only under ids with its
// own number; a client listens to host 0 only, and also checks that the id fits the character.
bool SenderMayCreateObject(const Character& character, uint32_t objectId, int senderHost)
{
    if (gEngine == nullptr || objectId == 0 || ObjectManager::Get()->GetObject(objectId) != nullptr)
        return false;
    if (gEngine->IsNetworkServer())
        return senderHost >= 0 && IdHost(objectId) == senderHost;
    if (!gEngine->IsNetworkClient() || senderHost != 0)
        return false;
    // The host whose number the new id must carry: the player's own, that of the player who is the
    // character's master, or 0 for any other character. A pet whose master is player 0x20000005
    // gives 2, so an id such as 0x20000040 passes and 0x00000040 does not.
    int decider = 0;
    if (DynamicCast<Player>(&character) != nullptr)
        decider = IdHost(character.GetObjectId());
    else if (IsPlayerIdOfHost(character.GetMasterId(), IdHost(character.GetMasterId())))
        decider = IdHost(character.GetMasterId());
    return IdHost(objectId) == decider;
}

// ---- Trade gold ----

TradeGoldLedger::Deal& TradeGoldLedger::FindDeal(uint32_t a, uint32_t b)
{
    // The pair is matched in either order, so two players share one deal whoever speaks first. A
    // missing deal is added, which means callers always get one. The reference is good only until
    // deals changes again.
    for (Deal& deal : deals)
        if ((deal.sides[0].player == a && deal.sides[1].player == b) ||
            (deal.sides[0].player == b && deal.sides[1].player == a))
            return deal;
    Deal deal;
    deal.sides[0].player = a;
    deal.sides[1].player = b;
    deals.push_back(deal);
    return deals.back();
}

void TradeGoldLedger::Forget(uint32_t a, uint32_t b)
{
    // FindDeal adds the deal when there is none, so deals is never empty here and back() is valid.
    // The last deal then fills the gap, so the order of deals is not kept and references to either
    // deal must not be used afterwards.
    Deal& deal = FindDeal(a, b);
    deal = deals.back();
    deals.pop_back();
}

namespace {

// A step between two players: none for no player or a player alone.
bool SenderControlIsTrade(uint32_t sender, uint32_t receiver)
{
    return sender != 0 && receiver != 0 && sender != receiver;
}

} // namespace

void TradeGoldLedger::NoteTradeOpenedOrEnded(uint32_t sender, uint32_t receiver)
{
    // Its gold, when it was finalised, is already owed.
    if (SenderControlIsTrade(sender, receiver))
        Forget(sender, receiver);
}

// A null gold means that something other than the gold changed: the amount stays, but the
// confirmations are still voided.
void TradeGoldLedger::NoteOfferChanged(uint32_t sender, uint32_t receiver, const uint32_t* gold)
{
    if (!SenderControlIsTrade(sender, receiver))
        return;
    Deal& deal = FindDeal(sender, receiver);
    Side& mine = deal.sides[deal.sides[0].player == sender ? 0 : 1];
    Side& his = deal.sides[deal.sides[0].player == sender ? 1 : 0];
    if (gold != nullptr)
        mine.gold = *gold;
    // Any change to an offer voids both confirmations, as it does on the players' machines.
    mine.confirmed = kNotConfirmed;
    his.confirmed = kNotConfirmed;
}

void TradeGoldLedger::NoteConfirmed(uint32_t sender, uint32_t receiver, uint32_t revisions)
{
    if (!SenderControlIsTrade(sender, receiver))
        return;
    Deal& deal = FindDeal(sender, receiver);
    Side& mine = deal.sides[deal.sides[0].player == sender ? 0 : 1];
    Side& his = deal.sides[deal.sides[0].player == sender ? 1 : 0];
    // Kept even when the other side has not confirmed yet; that side's later confirmation is
    // compared with it.
    mine.confirmed = revisions;
    // Each confirmation names its sender's own offer low: both name one state when they
    // agree once swapped.
    const uint32_t seenByHim = (his.confirmed >> 16) | (his.confirmed << 16);
    if (his.confirmed == kNotConfirmed || mine.confirmed == kNotConfirmed || seenByHim != mine.confirmed)
        return;
    // Each side is owed the other's gold, and an offer of 0 leaves no credit. With 100 against 0
    // only the receiver of the 100 gets one.
    if (his.gold > 0)
        credits.push_back({mine.player, his.gold});
    if (mine.gold > 0)
        credits.push_back({his.player, mine.gold});
    // Must come last: mine and his refer into the deal that this removes.
    Forget(sender, receiver);
}

// The player's earliest credit decides. With 500 owed, a claim of 300 passes and uses up the whole
// credit, while 600 is refused and leaves it in place. An amount of zero or less needs no credit,
// and returning early for it also keeps the cast below from turning a negative into a huge number.
bool TradeGoldLedger::TakeGold(uint32_t player, int32_t amount)
{
    if (amount <= 0)
        return true;
    for (auto credit = credits.begin(); credit != credits.end(); ++credit) {
        if (credit->player != player)
            continue;
        if (static_cast<uint32_t>(amount) > credit->gold)
            return false;
        credits.erase(credit);
        return true;
    }
    return false;
}

void TradeGoldLedger::Clear()
{
    deals.clear();
    credits.clear();
    itemsLeft.clear();
}

// ---- Items that left a client's player ----

namespace {

// A record path and its numbers name the same item; a seed travels in 16 bits in the compact
// form, so only those are compared.
bool SenderControlSameItem(const ItemReplicaInfo& held, const ItemReplicaInfo& claimed)
{
    // Works on copies so that cutting the seeds leaves the callers' items whole. Seeds 0x12345 and
    // 0x2345 count as equal, as both keep 0x2345.
    ItemReplicaInfo a = held;
    ItemReplicaInfo b = claimed;
    a.seed &= 0xFFFFu;
    b.seed &= 0xFFFFu;
    return a.Matches(b);
}

} // namespace

void TradeGoldLedger::NoteItemLeft(uint32_t player, const ItemReplicaInfo& item)
{
    if (player == 0)
        return;
    // Counts this player's entries and remembers the first, which is the oldest because new ones
    // go to the end. At the limit that one makes room, so a player never pushes out another's
    // entries.
    std::size_t kept = 0;
    auto oldest = itemsLeft.end();
    for (auto left = itemsLeft.begin(); left != itemsLeft.end(); ++left) {
        if (left->player != player)
            continue;
        if (kept++ == 0)
            oldest = left;
    }
    if (kept >= kMaxItemsLeft)
        itemsLeft.erase(oldest);
    itemsLeft.push_back({player, item});
}

// A match is removed as it is found, so each item that left can be claimed once; two equal items
// need two entries.
bool TradeGoldLedger::TakeItemLeft(uint32_t player, const ItemReplicaInfo& item)
{
    if (player == 0)
        return false;
    for (auto left = itemsLeft.begin(); left != itemsLeft.end(); ++left) {
        if (left->player == player && SenderControlSameItem(left->item, item)) {
            itemsLeft.erase(left);
            return true;
        }
    }
    return false;
}

// ---- Claims of clients ----

namespace {

// The player holds such an item, in its inventory or worn, as this machine knows it.
bool SenderControlHoldsItem(const Player& player, const ItemReplicaInfo& claimed)
{
    const auto holds = [&claimed](uint32_t id) {
        const Item* item = ObjectManager::Get()->GetObject<Item>(id);
        if (item == nullptr)
            return false;
        ItemReplicaInfo held;
        item->GetItemReplicaInfo(held);
        return SenderControlSameItem(held, claimed);
    };
    for (uint32_t id : player.GetInventoryItems())
        if (holds(id))
            return true;
    for (const EquipManagerContainer& worn : player.GetAttachedItems())
        if (holds(worn.itemId))
            return true;
    return false;
}

// A pet here whose leader is a player of that host.
bool SenderControlLeadsPet(uint32_t petId, int host)
{
    const Monster* pet = ObjectManager::Get()->GetObject<Monster>(petId);
    return pet != nullptr && IsPlayerIdOfHost(pet->GetLeader(), host);
}

// A scripted command may move anything but another host's player.
bool SenderControlMayCommand(uint32_t characterId, int host)
{
    // An id that is no Player here passes whatever its host bits are, so pets, monsters and
    // unknown ids are all let through.
    return ObjectManager::Get()->GetObject<Player>(characterId) == nullptr || IdHost(characterId) == host;
}

// A merchant's item the server's own view of its markets lets the player have: a stock item
// the server confirmed to it (once) or an item always on sale.
bool SenderControlMarketSold(uint32_t player, const ItemReplicaInfo& item)
{
    const GameEngineClientServicesModule* services = gGameEngine != nullptr ? gGameEngine->GetClientServices() : nullptr;
    if (services == nullptr)
        return false;
    // A market's id is its merchant's.
    std::vector<Object*> objects;
    // Goes through every object to find the merchants, and stops at the first market that lets the
    // item go, so no second market is asked for the same purchase.
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects) {
        const auto* merchant = DynamicCast<NpcMerchant>(object);
        MarketClient* market = merchant != nullptr ? services->FindMarket(merchant->GetObjectId()) : nullptr;
        if (market != nullptr && market->TakeSoldItem(player, item))
            return true;
    }
    return false;
}

TradeGoldLedger* SenderControlCurrentLedger()
{
    if (gGameEngine == nullptr)
        return nullptr;
    // The cast gives null when there is no inbound interface or it is of another class, and
    // callers must then do without a ledger.
    auto* inbound = dynamic_cast<GameEngineInboundInterface*>(gGameEngine->GetInboundNetworkInterface());
    return inbound != nullptr ? &inbound->GetTradeGoldLedger() : nullptr;
}

// The server's answers to one client's claims.
class SenderControlClaims final : public ClientClaimCheck
{
public:
    // The ledger is borrowed and may be null; trade gold and items that left a player are then
    // refused, while markets can still answer.
    SenderControlClaims(int host, TradeGoldLedger* ledger) : host(host), ledger(ledger) {}

    // Looks only at the id, so it also holds for a player that has no object here yet;
    // IsSendersPlayerHere demands the object.
    bool IsSendersPlayer(uint32_t playerId) const override { return playerId != 0 && IdHost(playerId) == host; }
    bool IsSendersPlayerHere(uint32_t playerId) const override { return IsPlayerIdOfHost(playerId, host); }
    bool SendersPlayerHolds(uint32_t playerId, const ItemReplicaInfo& item) const override
    {
        const Player* player = IsPlayerIdOfHost(playerId, host) ? ObjectManager::Get()->GetObject<Player>(playerId) : nullptr;
        return player != nullptr && SenderControlHoldsItem(*player, item);
    }
    bool SenderLeadsPet(uint32_t petId) const override { return SenderControlLeadsPet(petId, host); }
    bool SenderMayCommand(uint32_t characterId) const override { return SenderControlMayCommand(characterId, host); }
    bool IsMerchant(uint32_t marketId) const override
    {
        return ObjectManager::Get()->GetObject<NpcMerchant>(marketId) != nullptr;
    }
    bool TakeBoughtItem(uint32_t playerId, const ItemReplicaInfo& item) override
    {
        // The market is asked first, and the ledger only if it refuses, so one purchase does not
        // use up an entry in both.
        return SenderControlMarketSold(playerId, item) || (ledger != nullptr && ledger->TakeItemLeft(playerId, item));
    }
    bool TakeTradeGold(uint32_t playerId, int32_t amount) override
    {
        return ledger != nullptr && ledger->TakeGold(playerId, amount);
    }

private:
    int host;
    TradeGoldLedger* ledger;
};

} // namespace

// Must run while the player still holds the item, since one already gone from the inventory and
// worn slots is not noted. Characters that are not players are passed over.
void NoteItemLeavingClientPlayer(const Character& player, uint32_t itemId)
{
    TradeGoldLedger* ledger = SenderControlCurrentLedger();
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (ledger == nullptr || item == nullptr || dynamic_cast<const Player*>(&player) == nullptr)
        return;
    // Only what the player holds here: naming another's item must not make it the player's.
    bool held = false;
    for (uint32_t id : player.GetInventoryItems())
        held = held || id == itemId;
    for (const EquipManagerContainer& worn : player.GetAttachedItems())
        held = held || worn.itemId == itemId;
    if (!held)
        return;
    ItemReplicaInfo info;
    item->GetItemReplicaInfo(info);
    ledger->NoteItemLeft(player.GetObjectId(), info);
}

// The sender counts as the server when its host equals localHost. Any other negative host is
// refused, and a packet without a MessagePeerRule is accepted from the rest.
bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost, TradeGoldLedger* ledger)
{
    // The engine's own messages carry no claims of a player.
    const auto* rule = dynamic_cast<const MessagePeerRule*>(&packet);
    const bool fromServer = senderHost == localHost;
    bool accepted = fromServer;
    if (!fromServer && senderHost >= 0) {
        SenderControlClaims claims(senderHost, ledger);
        accepted = rule == nullptr || rule->MayComeFromClient(claims);
    }
    // Only accepted messages are noted, so a refused one cannot open a deal, change an offer or
    // leave a credit through NoteTaken.
    if (accepted && rule != nullptr && ledger != nullptr)
        rule->NoteTaken(*ledger, fromServer);
    return accepted;
}

// Uses the running game's ledger, which is null when there is no game engine; messages are then
// still judged, but nothing is noted.
bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost)
{
    return AcceptGameMessageFrom(packet, senderHost, localHost, SenderControlCurrentLedger());
}

} // namespace GAME
