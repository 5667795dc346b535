/*
 * Applies what the server sends to the local game and runs the client's half of the join
 * handshake. ProcessPacket sorts a packet by type: actions and config commands go to their own
 * dispatchers, trade and shared messages to the base class, and the rest to a switch that calls
 * the game engine, the inbound interface or a private helper. Going out, SendJoinInfo sends the
 * player's record and spawn, SendClientReady starts the timed position reports, and Update flushes
 * the entity ids queued since the last frame. A join is complete once SendJoinInfo has run and a
 * spawn-complete packet has arrived after it.
 */
#include "Main/App/NetworkControllerClient.h"

#include <algorithm>
#include <memory>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/GameMessageRouting.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PeerRecords.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/ActionPacketDispatch.h"

namespace GAME {

namespace {

// Null when the engine or its client services are missing, so the callers test the result before
// they use it.
PlayerManagerClient* ClientPlayers()
{
    GameEngineClientServicesModule* services = gGameEngine != nullptr ? gGameEngine->GetClientServices() : nullptr;
    return services != nullptr ? services->GetPlayerManagerClient() : nullptr;
}

// A pick-up the server granted for an item it had already taken out of this machine's view
// (the player clicked the item while the word that it went out of sight was on its way). The
// granted pick-up then brings the item's data, the item is made here from it, lying nowhere,
// and is given to the picker as the server decided: otherwise only the server's copy of the
// picker would hold it, and gold in it would never be claimed. False for every other packet.
bool TakeGrantedPickUpOfItemOutOfView(NetPacket& packet)
{
    // The cast doubles as the type test. The sender must be host 0, the server, because only the
    // server grants a pick-up; the item reference must also have brought the item's data and
    // replicated well.
    auto* pickUp = dynamic_cast<PickupItemConfigCmdPacket*>(&packet);
    if (pickUp == nullptr || !pickUp->IsComplete() || packet.GetSenderHostID() != 0 ||
        !pickUp->item.ShouldReplicate() || !pickUp->item.GetReplicationResult())
        return false;
    Item* item = ObjectManager::Get()->GetObject<Item>(pickUp->item.GetId());
    Character* picker = ObjectManager::Get()->GetObject<Character>(pickUp->parent.GetId());
    // An item still lying in the world takes the ordinary path, where the local copy is picked up
    // as usual. One the picker already holds is left alone, so that it is not given twice.
    if (item == nullptr || item->IsInWorld() || picker == nullptr || picker->HasItem(item->GetObjectId()))
        return false;
    // The command belongs to this function until it is released into the picker's queue; a packet
    // that builds none goes back to the ordinary handler.
    std::unique_ptr<ActorConfigCommand> command(pickUp->BuildCommand());
    if (command == nullptr)
        return false;
    picker->Activate(true);
    picker->LocalEnqueue(command.release());
    return true;
}

} // namespace

NetworkControllerClient::NetworkControllerClient() = default;

NetworkControllerClient::~NetworkControllerClient() = default;

// ---- Join handshake ----

void NetworkControllerClient::ResetJoinState()
{
    // Clearing the ready flag also stops the position reports, because Update then does nothing
    // but restart their timer. Ids waiting to be acknowledged and the report count are left as
    // they are.
    spawnComplete = false;
    joinInfoSent = false;
    ready = false;
}

void NetworkControllerClient::SendJoinInfo(int /*host*/)
{
    // Cleared before anything is sent, so that a completion word left from an earlier join cannot
    // finish this one.
    spawnComplete = false;
    ConnectionManager* connection = Connection();
    Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    if (player != nullptr && connection != nullptr) {
        // The record first: the server lists the player from it (name and all) rather than
        // from the replica the spawn makes, and takes no second record for the same id.
        SinglePlayerBasicInfoPacket info;
        player->GetPlayerNetBasicInfo(info.player);
        connection->SendPacketToServer(info);
        // The new packet is owned here and freed after sending; a player that yields none is
        // skipped.
        if (std::unique_ptr<NetPacket> spawn{player->CreateSpawnNetPacket()})
            connection->SendPacket(*spawn);
    }
    joinInfoSent = true;
}

void NetworkControllerClient::SendClientReady()
{
    // The server answers this packet with its own SendJoinInfo, which brings the time of day and
    // the pet bonuses that InitializeWorld applies. The first position report follows at once
    // instead of waiting for the timer.
    if (ConnectionManager* connection = Connection()) {
        ClientReadyPacket packet;
        connection->SendPacket(packet);
    }
    SendPositionReport();
    // From here on Update sends the reports. It restarted the timer on each frame before this, so
    // the next report comes about 500 ms of game time after the one just sent.
    ready = true;
}

void NetworkControllerClient::SendPositionReport()
{
    ConnectionManager* connection = Connection();
    const Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    // A player without a region has no place to report. During a teleport the position may be out
    // of date, and the server moves its own copy of the player to a report that lies far enough
    // away.
    if (connection == nullptr || player == nullptr || player->GetRegion() == nullptr || player->IsTeleporting())
        return;
    FrustumUpdatePacket report;
    // The server drops a report whose originator is not the host of the link it came over, so this
    // has to be the local host's id.
    report.originatorHostId = connection->GetLocalHostID();
    report.position = player->GetPathPosition();
    connection->SendPacket(report);
    // Counts reports really handed to the connection, not attempts that returned early;
    // GetFrustumUpdateCount gives it out.
    ++positionReports;
}

// ---- Per frame ----

void NetworkControllerClient::Update()
{
    ConnectionManager* connection = Connection();
    if (ready) {
        // The timer restarts at the frame that sent, not at the exact mark: with frames of 200 ms,
        // reports go out at 600 ms and 1200 ms. While the server is not connected the timer runs
        // on, so a report is due at once when the connection is back.
        if (connection != nullptr && connection->IsConnectedToServer() &&
            positionTimer.GetTotalElapsedTime() >= kPositionReportMs) {
            SendPositionReport();
            positionTimer.Reset();
        }
    } else
        positionTimer.Reset();

    // The swap moves the queued ids into the packet and empties the queue in one step, so a queued
    // id goes out once. Without a connection the batch is dropped with the packet rather than kept
    // for later.
    if (!acknowledged.empty()) {
        AckEntityPacket packet;
        packet.entityIds.swap(acknowledged);
        if (connection != nullptr)
            connection->SendPacket(packet);
    }
    // Failed ids travel the same way in a packet of their own; the server answers by striking
    // those entities from this client's list.
    if (!failed.empty()) {
        NackEntityPacket packet;
        packet.entityIds.swap(failed);
        if (connection != nullptr)
            connection->SendPacket(packet);
    }
}

// ---- Entity bookkeeping ----

void NetworkControllerClient::OnEntityAdded(Entity* entity, bool accepted)
{
    if (entity == nullptr)
        return;
    // A refused entity is reported as failed and never acknowledged, so the server does not go on
    // counting it as present here.
    if (!accepted) {
        OnReplicationFailed(entity->GetObjectId());
        return;
    }
    // The base records the entity in the network entity list before its acknowledgement is queued.
    // On the server that acknowledgement ends the timeout kept for the entity.
    NetworkController::OnEntityAdded(entity, true);
    AckEntity(entity->GetObjectId());
}

void NetworkControllerClient::OnReplicationFailed(unsigned objectId)
{
    // Only queued here; Update sends the batch. Repeated ids are not filtered out.
    failed.push_back(objectId);
}

void NetworkControllerClient::AckEntity(unsigned objectId)
{
    acknowledged.push_back(objectId);
}

// ---- What the server sends ----

void NetworkControllerClient::ProcessPacket(NetPacket* packet)
{
    if (packet == nullptr)
        return;
    NetPacket& p = *packet;
    const PACKET_TYPE type = p.GetPacketType();
    // These two families are taken out before the route table and the switch, and return whether
    // or not their handler could use the packet.
    if (IsActionPacketType(type)) {
        HandleActionPacket(p);
        return;
    }
    if (IsConfigCommandPacketType(type)) {
        if (!TakeGrantedPickUpOfItemOutOfView(p))
            HandleConfigCommandPacket(p);
        return;
    }
    // What only the server hears (requests, claims, scripted moves) is dropped here.
    if (GetGameMessageRoute(static_cast<int>(type), false) == GameRoute::Ignore)
        return;
    // Each call tells whether it took the packet. A trade step between other players is refused by
    // the first and can go on to the tests below.
    if (ApplyTrade(p) || ApplyShared(p))
        return;

    GameEngineNetworkInterface* inbound = Inbound();
    // This is 0 while there is no local player, so a message addressed to a real player id then
    // fails the comparisons below.
    const uint32_t localPlayer = LocalPlayerId();
    switch (static_cast<int>(type)) {
    case RemoveClientPacket::kType:
        RemoveHost(static_cast<int>(static_cast<RemoveClientPacket&>(p).clientHostId));
        break;
    case QuestMessagePacket::kType:
        // WholeMessage gives null for a cut packet, so a message that arrived in part changes
        // nothing. Other cases below lean on the same guard.
        if (auto* quest = WholeMessage<QuestMessagePacket>(p); quest != nullptr && inbound != nullptr)
            inbound->HandleQuestMessagePacket(quest->senderId, quest->conditionSet, quest->data, 0);
        break;
    case ChatPacket::kType:
        ShowChat(static_cast<ChatPacket&>(p));
        break;
    case RemoveEntityPacket::kType:
        RemoveEntities(p);
        break;
    case AllPlayersHeartbeatPacket::kType:
        if (auto* beats = WholeMessage<AllPlayersHeartbeatPacket>(p); beats != nullptr && ClientPlayers() != nullptr)
            ClientPlayers()->HandlePlayerHeartbeatInbound(beats->heartbeats);
        break;
    case AllPlayersBasicInfoPacket::kType:
        if (auto* players = WholeMessage<AllPlayersBasicInfoPacket>(p); players != nullptr && ClientPlayers() != nullptr)
            ClientPlayers()->HandlePlayerUpdate(players->players);
        break;
    case WorldInitPacket::kType:
        InitializeWorld(p);
        break;
    case RemoteMessagePacket::kType:
        // A message for another player is simply ignored; passing messages on to their addressee
        // is the server's work.
        if (auto* message = WholeMessage<RemoteMessagePacket>(p);
            message != nullptr && inbound != nullptr && message->receiverId == localPlayer)
            inbound->DisplayMessageRemote(message->receiverId, message->optionalInsert, message->asBubble,
                                          message->textTag);
        break;
    case RemoteWMessagePacket::kType:
        if (auto* message = WholeMessage<RemoteWMessagePacket>(p);
            message != nullptr && inbound != nullptr && message->receiverId == localPlayer)
            inbound->DisplayWMessageRemote(message->receiverId, message->asBubble, message->text);
        break;
    case PlayerPositionUpdatePacket::kType:
        Warp(p);
        break;
    case PartyRequestResponsePacket::kType:
        if (auto* response = WholeMessage<PartyRequestResponsePacket>(p);
            response != nullptr && gGameEngine != nullptr && response->recipientId == localPlayer)
            gGameEngine->RegisterPartyRequestResponse(response->senderId, response->accepted);
        break;
    case SpawnPlayerPacket::kType:
        AddReplicatedPlayer(p);
        break;
    case SpawnActorPacket::kType:
        AddReplicatedEntity(p);
        break;
    case CreateItemPacket::kType:
        // The object id comes inside the item's data. The server fills in a missing one before it
        // relays, so both sides make the item under the same id.
        if (auto* create = WholeMessage<CreateItemPacket>(p);
            create != nullptr && inbound != nullptr && IsItemRecord(create->item.baseName))
            inbound->CreateItem(create->characterId, create->coords, create->item, nullptr);
        break;
    case CreateEntityPacket::kType:
        if (auto* create = WholeMessage<CreateEntityPacket>(p);
            create != nullptr && inbound != nullptr && IsEntityRecord(create->recordName))
            inbound->CreateEntity(create->coords, create->recordName, create->objectId);
        break;
    case ServerSpawnCompletePacket::kType:
        // One half of IsJoinComplete. SendJoinInfo clears this flag, so the packet counts only
        // when it comes after that call.
        spawnComplete = true;
        break;
    case ExperienceNotificationPacket::kType:
        if (auto* note = WholeMessage<ExperienceNotificationPacket>(p); note != nullptr && inbound != nullptr)
            inbound->HandleExperienceNotification(0, static_cast<ExperienceNotificationType>(note->type), note->experience);
        break;
    case InspectHelperPacket::kType:
        // The answer goes to the player who asked, while the request in the next case goes to the
        // player being looked at; each is matched against a different id.
        if (auto* answer = WholeMessage<InspectHelperPacket>(p);
            answer != nullptr && gGameEngine != nullptr && answer->GetRequesterId() == localPlayer)
            gGameEngine->HandleInboundInspectHelper(answer);
        break;
    case InspectRequestPacket::kType:
        if (auto* request = WholeMessage<InspectRequestPacket>(p);
            request != nullptr && gGameEngine != nullptr && request->requestId == localPlayer)
            gGameEngine->HandleInspectRequest(request->requesterId);
        break;
    case GameWonPacket::kType:
        if (auto* won = WholeMessage<GameWonPacket>(p); won != nullptr && gGameEngine != nullptr)
            gGameEngine->GameWon(won->playerId);
        break;
    case UnJoinLeaderPacket::kType:
        if (auto* leave = WholeMessage<UnJoinLeaderPacket>(p); leave != nullptr && gGameEngine != nullptr)
            gGameEngine->UnJoinLeader(leave->objectId, leave->flag);
        break;
    case UpdatePositionPacket::kType:
        // The link decides who sent it: only the server moves characters here. The body's
        // host is the mover the server saw on its own link; this host's own move is not
        // taken back.
        if (auto* update = WholeMessage<UpdatePositionPacket>(p);
            update != nullptr && p.GetSenderHostID() == 0 && update->originatorHostId != LocalHostId())
            if (auto* character = ObjectManager::Get()->GetObject<Character>(update->entityId))
                character->UpdatePathPosition(update->coords.GetOrigin());
        break;
    default:
        break;
    }
}

void NetworkControllerClient::RemoveEntities(NetPacket& packet)
{
    const auto& removal = static_cast<RemoveEntityPacket&>(packet);
    const uint32_t localPlayer = LocalPlayerId();
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    for (uint32_t id : removal.entityIds) {
        Entity* entity = ObjectManager::Get()->GetObject<Entity>(id);
        // An id unknown here is passed over, and the rest of the list is still worked through.
        if (entity == nullptr) {
            LogLine(2, "Server tried to remove non-existing entity %d", static_cast<int>(id));
            continue;
        }
        // Destroying the local player would leave this machine without the character it plays, so
        // that id is skipped whatever the server lists.
        if (id == localPlayer) {
            LogLine(2, "Server tried to remove my player!");
            continue;
        }
        // Not destroyed, because something else may still hold it, such as a character carrying an
        // item.
        if (!entity->IsInWorld()) {
            LogLine(1, "Server tried to remove an entity that is not in the world!");
            continue;
        }
        LogLine(0, "Removing Entity %s (id %d)...", entity->GetObjectName(), static_cast<int>(id));
        // The entity is unhooked from the list and the world while the pointer is still valid;
        // destruction must come last. The list is keyed by the creating host, so id 0x20000005 is
        // removed under host 2.
        if (list != nullptr)
            list->RemoveEntity(HostOf(id), entity);
        if (world != nullptr)
            world->RemoveEntity(entity);
        ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
    }
}

void NetworkControllerClient::InitializeWorld(NetPacket& packet)
{
    const auto* init = WholeMessage<WorldInitPacket>(packet);
    if (init == nullptr)
        return;
    if (AmbianceManager* ambiance = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr) {
        // The time is set first, so that once enabled it runs on from the server's hour and not
        // from a local one.
        ambiance->SetTime(init->timeOfDay);
        ambiance->SetTimeEnabled(true);
    }
    for (const PetBonusEntry& bonus : init->petBonuses) {
        LogLine(0, "^yClient Network Controller: Installing Pet Bonus ( Owner(%d), Level(%d), Record(%s) )",
                static_cast<int>(bonus.ownerId), static_cast<int>(bonus.level), bonus.record.c_str());
        if (gGameEngine != nullptr)
            gGameEngine->SetPetBonus(bonus.ownerId, bonus.record, bonus.level);
    }
}

void NetworkControllerClient::Warp(NetPacket& packet)
{
    const auto* warp = WholeMessage<PlayerPositionUpdatePacket>(packet);
    if (warp == nullptr)
        return;
    // The two lists run in parallel, and the shorter length keeps an index valid in both: three
    // ids with two positions move the first two players.
    const size_t count = std::min(warp->playerIds.size(), warp->positions.size());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = warp->playerIds[i];
        Player* player = ObjectManager::Get()->GetObject<Player>(id);
        if (player == nullptr) {
            LogLine(2, "Server tried to warp player that does not exist on this client (id: %d).", static_cast<int>(id));
            continue;
        }
        WorldVec3 position = warp->positions[i];
        // The height is settled against this machine's own floor before the player is put there.
        position.TranslateToFloor(Vec3());
        player->SetPathPosition(position);
        LogLine(2, "Warping client %d's player based on message from server.", HostOf(id));
    }
}

void NetworkControllerClient::AddReplicatedPlayer(NetPacket& packet)
{
    auto& spawn = static_cast<SpawnPlayerPacket&>(packet);
    const uint32_t id = spawn.player.GetId();
    // The replica is not built here. It must already exist under its id when this runs, so the
    // code checks how the replication went and then looks the player up.
    if (!spawn.IsComplete() || !spawn.player.GetReplicationResult()) {
        LogLine(1, "Replication of player (id %d) failed.  Player not spawned.", static_cast<int>(id));
        return;
    }
    Player* player = ObjectManager::Get()->GetObject<Player>(id);
    if (player == nullptr) {
        LogLine(1, "Spawn of player (id %d) failed.", static_cast<int>(id));
        return;
    }
    // This player belongs to another machine. It is marked so before it is activated, so that it
    // does not become active as a character steered from here.
    player->SetIsControllingCharacter(false);
    player->SetOwnedByClient(true);
    player->Activate(false);
    LogLine(0, "Server added player %s (id %d).", player->GetObjectName(), static_cast<int>(id));
}

void NetworkControllerClient::AddReplicatedEntity(NetPacket& packet)
{
    auto& spawn = static_cast<SpawnActorPacket&>(packet);
    const uint32_t id = spawn.GetObjectReference().GetId();
    // After a failed replication there is no entity to activate.
    if (!spawn.GetObjectReference().GetReplicationResult()) {
        LogLine(2, "Server failed adding entity %d.", static_cast<int>(id));
        return;
    }
    if (Entity* entity = ObjectManager::Get()->GetObject<Entity>(id))
        entity->Activate(false);
    LogLine(0, "Server added entity %d.", static_cast<int>(id));
}

} // namespace GAME
