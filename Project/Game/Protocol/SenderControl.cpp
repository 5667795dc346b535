#include "Game/Protocol/SenderControl.h"

#include <cstdint>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PeerRecords.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The host a player's object id carries in its top four bits.
int IdHost(uint32_t objectId)
{
    return static_cast<int>(objectId >> 28);
}

bool IsPlayerIdOfHost(uint32_t id, int host)
{
    return id != 0 && IdHost(id) == host && ObjectManager::Get()->GetObject<Player>(id) != nullptr;
}

} // namespace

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

bool SenderMayCreateObject(const Character& character, uint32_t objectId, int senderHost)
{
    if (gEngine == nullptr || objectId == 0 || ObjectManager::Get()->GetObject(objectId) != nullptr)
        return false;
    if (gEngine->IsNetworkServer())
        return senderHost >= 0 && IdHost(objectId) == senderHost;
    if (!gEngine->IsNetworkClient() || senderHost != 0)
        return false;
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
    Deal& deal = FindDeal(a, b);
    deal = deals.back();
    deals.pop_back();
}

void TradeGoldLedger::NoteStep(const TradePacket& step)
{
    const uint32_t sender = step.senderId;
    const uint32_t receiver = step.receiverId;
    if (sender == 0 || receiver == 0 || sender == receiver)
        return;
    const int type = static_cast<int>(step.GetPacketType());
    // A new trade, or one ended (its gold, when it was finalised, is already owed).
    if (type == TradeInitiatePacket::kType || type == TradeCancelPacket::kType) {
        Forget(sender, receiver);
        return;
    }
    Deal& deal = FindDeal(sender, receiver);
    Side& mine = deal.sides[deal.sides[0].player == sender ? 0 : 1];
    Side& his = deal.sides[deal.sides[0].player == sender ? 1 : 0];
    if (type != TradeFinalizePacket::kType) {
        // Any change to an offer voids both confirmations, as it does on the players' machines.
        if (const auto* gold = dynamic_cast<const TradeSetGoldPacket*>(&step))
            mine.gold = gold->goldAmount;
        mine.confirmed = kNotConfirmed;
        his.confirmed = kNotConfirmed;
        return;
    }
    mine.confirmed = static_cast<const TradeFinalizePacket&>(step).revisions;
    // Each confirmation names its sender's own offer low: both name one state when they
    // agree once swapped.
    const uint32_t seenByHim = (his.confirmed >> 16) | (his.confirmed << 16);
    if (his.confirmed == kNotConfirmed || mine.confirmed == kNotConfirmed || seenByHim != mine.confirmed)
        return;
    if (his.gold > 0)
        credits.push_back({mine.player, his.gold});
    if (mine.gold > 0)
        credits.push_back({his.player, mine.gold});
    Forget(sender, receiver);
}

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

bool SenderControlIsWhole(const NetPacket& packet)
{
    const auto* message = dynamic_cast<const GameNetPacket*>(&packet);
    return message != nullptr && message->IsComplete();
}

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
    auto* inbound = dynamic_cast<GameEngineInboundInterface*>(gGameEngine->GetInboundNetworkInterface());
    return inbound != nullptr ? &inbound->GetTradeGoldLedger() : nullptr;
}

bool SenderControlAcceptClient(const NetPacket& packet, int senderHost, TradeGoldLedger* ledger)
{
    const auto ownPlayer = [senderHost](uint32_t player) { return player != 0 && IdHost(player) == senderHost; };
    const auto ownPlayerHere = [senderHost](uint32_t player) { return IsPlayerIdOfHost(player, senderHost); };
    switch (static_cast<int>(packet.GetPacketType())) {
    // What only the server says.
    case 21: case 23: case 57: case 58: case 59: case 60: case 61: case 71: case 135:
        return false;
    case 22:
        if (const auto* message = dynamic_cast<const SinglePlayerHeartbeatPacket*>(&packet))
            return ownPlayer(message->heartbeat.playerId);
        return false;
    case 24:
        if (const auto* message = dynamic_cast<const SinglePlayerBasicInfoPacket*>(&packet))
            return ownPlayer(message->player.heartbeat.playerId);
        return false;
    case 17:
        if (const auto* message = dynamic_cast<const QuestMessagePacket*>(&packet))
            return ownPlayer(message->senderId);
        return false;
    case 136:
        if (const auto* message = dynamic_cast<const BonusToServerPacket*>(&packet))
            return ownPlayer(message->activePlayerId);
        return false;
    case 32:
        if (const auto* create = dynamic_cast<const CreateItemPacket*>(&packet)) {
            if (!SenderControlIsWhole(packet))
                return false;
            // Only a purchase from a merchant comes with its item's id: it must be an item the
            // merchant sold that player, or one the player sold and now buys back.
            if (create->item.objectId != 0)
                return ownPlayerHere(create->characterId) &&
                       (SenderControlMarketSold(create->characterId, create->item) ||
                        (ledger != nullptr && ledger->TakeItemLeft(create->characterId, create->item)));
            return create->characterId == 0 || ownPlayerHere(create->characterId);
        }
        return false;
    case 39:
        if (const auto* answer = dynamic_cast<const InspectHelperPacket*>(&packet))
            return ownPlayerHere(answer->playerId);
        return false;
    case 40:
        if (const auto* request = dynamic_cast<const InspectRequestPacket*>(&packet))
            return ownPlayerHere(request->requesterId);
        return false;
    case 41: case 42: case 45: case 46:
        if (const auto* step = dynamic_cast<const TradePacket*>(&packet))
            return ownPlayer(step->senderId);
        return false;
    case 43:
        // Gold on offer is paid out as a signed amount: one past the signed range would be a
        // negative gift, a payment taken from the partner.
        if (const auto* gold = dynamic_cast<const TradeSetGoldPacket*>(&packet))
            return ownPlayer(gold->senderId) && gold->goldAmount <= static_cast<uint32_t>(INT32_MAX);
        return false;
    case 44:
        if (const auto* add = dynamic_cast<const TradeAddItemPacket*>(&packet)) {
            const Player* player = ObjectManager::Get()->GetObject<Player>(add->senderId);
            return SenderControlIsWhole(packet) && ownPlayerHere(add->senderId) && player != nullptr &&
                   SenderControlHoldsItem(*player, add->item);
        }
        return false;
    case 54:
        if (const auto* request = dynamic_cast<const MarketC2SUpdateRequestPacket*>(&packet))
            return ObjectManager::Get()->GetObject<NpcMerchant>(request->marketId) != nullptr;
        return false;
    case 55: case 56:
        if (const auto* request = dynamic_cast<const MarketItemRequestPacket*>(&packet))
            return ObjectManager::Get()->GetObject<NpcMerchant>(request->marketId) != nullptr &&
                   ownPlayer(request->buyerId);
        return false;
    case 62:
        if (const auto* release = dynamic_cast<const UnJoinLeaderPacket*>(&packet))
            return SenderControlLeadsPet(release->objectId, senderHost);
        return false;
    case 70:
        if (const auto* stance = dynamic_cast<const MonsterUseControllerPacket*>(&packet))
            return SenderControlLeadsPet(stance->objectId, senderHost);
        return false;
    case 63:
        if (const auto* move = dynamic_cast<const QuestCommandMovePacket*>(&packet))
            return SenderControlMayCommand(move->characterId, senderHost);
        return false;
    case 64:
        if (const auto* walk = dynamic_cast<const QuestCommandWalkPacket*>(&packet))
            return SenderControlMayCommand(walk->characterId, senderHost);
        return false;
    case 65:
        if (const auto* play = dynamic_cast<const QuestCommandPlayAnimationPacket*>(&packet))
            return SenderControlMayCommand(play->characterId, senderHost);
        return false;
    case 66:
        if (const auto* use = dynamic_cast<const QuestCommandUseSkillPacket*>(&packet))
            return SenderControlMayCommand(use->characterId, senderHost) && IsSkillRecord(use->skillName);
        return false;
    case 69:
        if (const auto* skills = dynamic_cast<const QuestCommandEnableMonsterSkillsPacket*>(&packet))
            return SenderControlMayCommand(skills->objectId, senderHost);
        return false;
    case 134:
        if (const auto* gift = dynamic_cast<const GiveGoldPacket*>(&packet))
            return SenderControlIsWhole(packet) && ownPlayerHere(gift->playerId) &&
                   (gift->goldAmount <= 0 || (ledger != nullptr && ledger->TakeGold(gift->playerId, gift->goldAmount)));
        return false;
    default:
        return true;
    }
}

} // namespace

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

bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost, TradeGoldLedger* ledger)
{
    bool accepted = false;
    if (senderHost == localHost) {
        accepted = true;
        // The server's own player takes its trade's gold too, so that it is not owed twice.
        if (const auto* gift = dynamic_cast<const GiveGoldPacket*>(&packet); gift != nullptr && ledger != nullptr)
            ledger->TakeGold(gift->playerId, gift->goldAmount);
    } else if (senderHost >= 0) {
        accepted = SenderControlAcceptClient(packet, senderHost, ledger);
    }
    if (const auto* step = dynamic_cast<const TradePacket*>(&packet);
        accepted && step != nullptr && ledger != nullptr && SenderControlIsWhole(packet))
        ledger->NoteStep(*step);
    return accepted;
}

bool AcceptGameMessageFrom(const NetPacket& packet, int senderHost, int localHost)
{
    return AcceptGameMessageFrom(packet, senderHost, localHost, SenderControlCurrentLedger());
}

} // namespace GAME
