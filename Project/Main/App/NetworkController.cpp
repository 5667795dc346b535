/*
 * Applies network messages to the running game, sends chat and cleans up after a host that leaves.
 * ApplyTrade and ApplyShared check a packet, then pass its fields to the trade manager or the
 * inbound interface; their result tells the caller whether the packet was taken. Small lookups
 * such as Inbound and LocalPlayerId fetch the current engine objects on each call and answer null
 * or 0 when there are none, so nothing is cached here across sessions. Several other methods have
 * empty bodies or return a fixed answer.
 */
#include "Main/App/NetworkController.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPacketReceiver.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The first `length` units of a UTF-16 text, one less when the cut would split a surrogate
// pair: a cut text stays valid.
std::u16string CutText(const std::u16string& text, size_t length)
{
    // Example with length 3: for the units 'a', 'b', 0xD83D, 0xDE00 the cut would fall inside the
    // pair, so length drops to 2 and "ab" remains. The test for length above 0 keeps the index
    // from running below the start.
    if (text.size() <= length)
        return text;
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

// The session player's name; false outside a session.
bool GetSessionPlayerName(std::u16string& name)
{
    // The player is looked up anew each time, so no pointer to it outlives a session.
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (player == nullptr)
        return false;
    name = player->GetPlayerName();
    return true;
}

} // namespace

NetworkController::NetworkController() = default;

NetworkController::~NetworkController() = default;

void NetworkController::ProcessPacket(NetPacket* /*packet*/)
{
}

// Does nothing at all for a host without a record: its player is not taken out of the game either.
// With a record, the entities go first, then the record, then the player.
void NetworkController::RemoveHost(int host)
{
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    FrustumEntry* record = list != nullptr ? list->GetClient(host) : nullptr;
    if (record == nullptr)
        return;

    // Removing an entity from the world also takes it out of the host's record.
    std::vector<Entity*> known;
    // A separate list is needed because the loop below changes record->entities, which would
    // invalidate an iteration over it.
    known.reserve(record->entities.size());
    for (const auto& [entity, timeout] : record->entities)
        known.push_back(entity);

    World* world = gEngine->GetWorld();
    for (Entity* entity : known) {
        // The top four bits of an object id name the host that created it: 0x30000012 >> 28 is 3,
        // so that entity belongs to host 3.
        const bool createdByHost = static_cast<int>(entity->GetObjectId() >> 28) == host;
        // An entity goes only when it is in the world, was created by this host and is still owned
        // by a client; others stay. Without a world none are removed, yet the record and the
        // player still are.
        if (world == nullptr || !entity->IsInWorld() || !createdByHost || !entity->IsOwnedByClient())
            continue;
        // Out of the world before it is destroyed, so that the world does not keep a pointer to a
        // deleted object.
        world->RemoveEntity(entity);
        ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
    }
    // Only after the loop, since the removals above still work on this record.
    list->RemoveClient(host);

    if (gGameEngine != nullptr) {
        // Runs before UpdateGameInfo, which therefore sees the game without this player.
        gGameEngine->RemovePlayerFromGame(host);
        gGameEngine->GetPlayerManagerClient()->UpdateGameInfo();
    }
}

void NetworkController::Update()
{
}

// Drops the message silently when there is no session player, engine or connection. Name and text
// are cut to their own limits.
void NetworkController::SendChat(const std::u16string& message)
{
    std::u16string name;
    if (!GetSessionPlayerName(name) || gEngine == nullptr)
        return;
    ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    if (connection == nullptr)
        return;
    // Only the name and the message are set; the packet's other fields keep their initial values.
    ChatPacket packet;
    packet.playerName = CutText(name, kMaxChatNameLength);
    packet.message = CutText(message, kMaxChatLength);
    connection->SendPacket(packet);
}

void NetworkController::SendJoinInfo(int /*host*/)
{
}

void NetworkController::AddEntityToClient(int /*host*/, Entity* /*entity*/)
{
}

void NetworkController::RemoveEntitiesFromClient(int /*host*/, const std::vector<Entity*>& /*entities*/)
{
}

// An entity that was not accepted is not reported to the entity list.
void NetworkController::OnEntityAdded(Entity* entity, bool accepted)
{
    if (!accepted || gEngine == nullptr)
        return;
    if (NetworkEntityList* list = gEngine->GetNetworkEntityList())
        list->HandleCreatedEntity(entity);
}

void NetworkController::OnReplicationFailed(unsigned /*objectId*/)
{
}

unsigned NetworkController::GetFrustumUpdateCount()
{
    return 0;
}

void NetworkController::SendClientReady()
{
}

void NetworkController::ResetJoinState()
{
}

// This implementation does not track joining, so the answer is false at any time.
bool NetworkController::IsJoinComplete()
{
    return false;
}

void NetworkController::AckEntity(unsigned /*objectId*/)
{
}

ConnectionManager* NetworkController::Connection()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

GameEngineNetworkInterface* NetworkController::Inbound()
{
    return gGameEngine != nullptr ? gGameEngine->GetInboundNetworkInterface() : nullptr;
}

// 0 stands for no game engine; ApplyTrade relies on 0 not being a player.
uint32_t NetworkController::LocalPlayerId()
{
    return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
}

// 0 is also the answer without a connection, so it does not prove that one exists.
int NetworkController::LocalHostId()
{
    const ConnectionManager* connection = Connection();
    return connection != nullptr ? connection->GetLocalHostID() : 0;
}

// False means the packet was not for this method: no trade packet, an incomplete one, no game
// engine, or another receiver. True means it was taken, even if nothing came of it.
bool NetworkController::ApplyTrade(NetPacket& packet)
{
    auto* trade = dynamic_cast<TradePacket*>(&packet);
    if (trade == nullptr || !trade->IsComplete() || gGameEngine == nullptr)
        return false;
    const uint32_t localPlayer = LocalPlayerId();
    // Without the test for 0, a packet with receiver 0 would match while there is no local player.
    if (trade->receiverId != localPlayer || localPlayer == 0)
        return false;
    TradeManager* trades = gGameEngine->GetTradeManager();
    // The packet was addressed to this player, so it counts as handled although there is nothing
    // to apply it to.
    if (trades == nullptr)
        return true;
    // Seen from here the sender is the other side of the trade, and each handler is told so.
    const uint32_t other = trade->senderId;
    // The cast in each case relies on the type number alone, so a new case must cast to the very
    // class whose kType it tests.
    switch (static_cast<int>(packet.GetPacketType())) {
    case TradeInitiatePacket::kType: trades->HandleInitiateTradeInbound(other); break;
    case TradeCancelPacket::kType: trades->HandleCancelTradeInbound(other); break;
    case TradeSetGoldPacket::kType:
        trades->HandleSetGoldAmountInbound(other, static_cast<TradeSetGoldPacket&>(packet).goldAmount);
        break;
    case TradeAddItemPacket::kType: {
        const auto& add = static_cast<TradeAddItemPacket&>(packet);
        trades->HandleAddItemInbound(other, add.slotPosition, add.item);
        break;
    }
    case TradeRemoveItemPacket::kType:
        trades->HandleRemoveItemInbound(other, static_cast<TradeRemoveItemPacket&>(packet).itemId);
        break;
    case TradeFinalizePacket::kType:
        trades->HandleFinalizeTradeInbound(other, static_cast<TradeFinalizePacket&>(packet).revisions);
        break;
    default: break;
    }
    return true;
}

// Returns false for a packet that is no game packet, is incomplete or has no case below, and also
// while there is no inbound interface, so the caller can tell that nothing was applied.
bool NetworkController::ApplyShared(NetPacket& packet)
{
    const auto* message = dynamic_cast<GameNetPacket*>(&packet);
    GameEngineNetworkInterface* inbound = Inbound();
    if (message == nullptr || !message->IsComplete() || inbound == nullptr)
        return false;
    // Travel packets have their own receiver, whose result is passed on; they never reach the
    // switch.
    if (IsTravelPacketType(packet.GetPacketType()))
        return TravelPacketReceiver::Receive(packet);
    // Each case unpacks the fields and makes one call on the inbound interface. As in ApplyTrade,
    // the casts depend on the type number matching the class.
    switch (static_cast<int>(packet.GetPacketType())) {
    case MarketS2CStatusUpdatePacket::kType: {
        auto& p = static_cast<MarketS2CStatusUpdatePacket&>(packet);
        inbound->S2C_MarketItemStatusUpdate(p.marketId, p.itemIndex, static_cast<MarketItemStatus>(p.status));
        return true;
    }
    case MarketS2CPurchaseDeniedPacket::kType: {
        auto& p = static_cast<MarketS2CPurchaseDeniedPacket&>(packet);
        inbound->S2C_MarketPurchaseDenied(p.marketId, p.itemIndex, p.buyerId, static_cast<MarketItemStatus>(p.status));
        return true;
    }
    case MarketS2CPurchaseConfirmationPacket::kType: {
        auto& p = static_cast<MarketS2CPurchaseConfirmationPacket&>(packet);
        inbound->S2C_MarketPurchaseConfirmation(p.marketId, p.itemIndex, p.buyerId);
        return true;
    }
    case MarketS2CUpdatePacket::kType: {
        auto& p = static_cast<MarketS2CUpdatePacket&>(packet);
        inbound->S2C_MarketUpdate(p.marketId, p.marketName, p.level, p.seed, p.soldItemIndexes);
        return true;
    }
    case QuestCommandLockFixedItemPacket::kType: {
        auto& p = static_cast<QuestCommandLockFixedItemPacket&>(packet);
        inbound->QuestCommandLockFixedItem(p.objectId, p.flag);
        return true;
    }
    case QuestCommandOpenDynGridEntrancePacket::kType: {
        auto& p = static_cast<QuestCommandOpenDynGridEntrancePacket&>(packet);
        inbound->QuestCommandOpenDynGridEntrance(p.objectId, p.flag);
        return true;
    }
    case GameBalanceUpdatePacket::kType:
        inbound->GameBalanceUpdate(static_cast<GameBalanceUpdatePacket&>(packet).level);
        return true;
    case JoinPartyConfigCmdPacket::kType: {
        auto& p = static_cast<JoinPartyConfigCmdPacket&>(packet);
        inbound->AddPlayerToParty(p.playerId, p.party);
        return true;
    }
    case InvitePartyConfigCmdPacket::kType: {
        auto& p = static_cast<InvitePartyConfigCmdPacket&>(packet);
        inbound->InvitePlayerToParty(p.playerId, p.party);
        return true;
    }
    case GiveGoldPacket::kType: {
        auto& p = static_cast<GiveGoldPacket&>(packet);
        inbound->GiveGoldToPlayer(p.playerId, p.goldAmount);
        return true;
    }
    case BonusToClientPacket::kType:
        inbound->HandleBonusToClient(static_cast<BonusToClientPacket&>(packet).bonus, 0);
        return true;
    default: return false;
    }
}

// Hands the chat on with its kind and recipients; without a game engine the message is dropped.
void NetworkController::ShowChat(const ChatPacket& chat)
{
    if (GameEngineNetworkInterface* inbound = Inbound())
        inbound->HandleChatMessage(chat.playerName, chat.message, chat.kind, chat.recipients);
}

} // namespace GAME
