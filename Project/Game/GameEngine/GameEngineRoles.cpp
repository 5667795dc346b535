/*
 * Points the engine at the network role it plays and routes its requests accordingly. The three
 * SetAsNetwork methods choose one interface and two service modules, and nearly everything below
 * reads those pointers: the player queries go through the client services, the authority test
 * through the server services, and the forwarders through the interface. Callers therefore need
 * not know the role, but one has to be set before their calls have an effect, since a missing
 * interface or service ends a call quietly or yields an empty answer. The direct sends at the end
 * bypass the interface, fill in a packet and hand it to the engine's connection manager.
 */
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Protocol/GameEngineOutboundInterface.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

namespace {

// Null both without an engine and when the engine has no connection manager; the callers test the
// result and send nothing.
ConnectionManager* CurrentConnection()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

} // namespace

// ---- Roles ----

void GameEngine::SetAsNetworkStub()
{
    TraceEngineCall("GameEngine::SetAsNetworkStub");
    // Only this role uses the inbound interface as the current one, so forwarded requests go
    // straight to the inbound side with no outbound step between. The real server services make
    // this machine its own authority.
    currentInterface = inboundInterface.get();
    currentServerServices = serverServices.get();
    currentClientServices = clientServices.get();
}

void GameEngine::SetAsNetworkClient()
{
    TraceEngineCall("GameEngine::SetAsNetworkClient");
    currentInterface = outboundInterface.get();
    currentServerServices = nullServerServices.get();
    currentClientServices = clientServices.get();
}

void GameEngine::SetAsNetworkServer()
{
    TraceEngineCall("GameEngine::SetAsNetworkServer");
    // Shares the outbound interface with a client and the server services with the stub role, so a
    // host both sends its requests out and decides them.
    currentInterface = outboundInterface.get();
    currentServerServices = serverServices.get();
    currentClientServices = clientServices.get();
}

MarketTradeNetwork* GameEngine::GetMarketTradeNetwork() const
{
    // Trades follow the role like everything else. The pointer goes stale in meaning after a role
    // change, so fetch it anew rather than keep it.
    return currentInterface;
}

GameEngineNetworkInterface* GameEngine::GetInboundNetworkInterface() const
{
    // The inbound side whatever the role is, unlike currentInterface, which is this object only in
    // the stub role.
    return inboundInterface.get();
}

// The authority test used throughout the engine. It is worked out from the current services on
// each call, not stored, so it changes the moment a SetAsNetwork method runs.
bool GameEngine::IsServerOrSingle() const
{
    return GetPlayerManagerServer() != nullptr;
}

PlayerManagerServer* GameEngine::GetPlayerManagerServer() const
{
    return currentServerServices != nullptr ? currentServerServices->GetPlayerManagerServer() : nullptr;
}

PlayerManagerClient* GameEngine::GetPlayerManagerClient() const
{
    return currentClientServices != nullptr ? currentClientServices->GetPlayerManagerClient() : nullptr;
}

// Null means there is no client player manager, which differs from an empty list. The list stays
// the manager's own.
const std::vector<PlayerNetBasicInfo>* GameEngine::GetPlayerInfoCache() const
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    return players != nullptr ? &players->GetPlayerInfoCache() : nullptr;
}

const std::vector<uint32_t>& GameEngine::GetAllPlayersInGame() const
{
    // A reference has to refer to something even without a manager; the static empty list outlives
    // the call.
    static const std::vector<uint32_t> none;
    const PlayerManagerClient* players = GetPlayerManagerClient();
    return players != nullptr ? players->GetAllPlayersInGame() : none;
}

void GameEngine::SendTeleportedPosition(uint32_t entityId, const WorldCoords& where) const
{
    ConnectionManager* connection = gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
    if (connection == nullptr)
        return;
    UpdatePositionPacket packet;
    // The packet carries this machine's host id, so a receiver can tell where the move came from.
    packet.originatorHostId = connection->GetLocalHostID();
    packet.entityId = entityId;
    packet.coords = where;
    connection->SendPacket(packet);
}

bool GameEngine::IsPlayerInGame(uint32_t player) const
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    return players != nullptr && players->IsPlayerInGame(player);
}

// Returns 0 when there is no client player manager. Other methods here treat 0 as no player and
// skip the object lookup.
uint32_t GameEngine::GetPlayerId() const
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    return players != nullptr ? players->GetMainPlayer() : 0;
}

Player* GameEngine::GetMainPlayer() const
{
    const uint32_t id = GetPlayerId();
    return id != 0 ? ObjectManager::Get()->GetObject<Player>(id) : nullptr;
}

// Takes a host id, not a player id. The manager maps one to the other, and a mapped id of 0 gives
// null without a lookup.
Player* GameEngine::GetHostPlayer(int hostId) const
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr)
        return nullptr;
    const uint32_t id = players->GetPlayerIdFromHostId(hostId);
    return id != 0 ? ObjectManager::Get()->GetObject<Player>(id) : nullptr;
}

void GameEngine::GetPlayerInfo(PlayerInfo& info) const
{
    // With the override on, the stored record is returned whole, and its difficulty is not
    // replaced by the current one.
    if (statisticOverride) {
        info = statisticPlayerInfo;
        return;
    }
    // Clears whatever the caller's record held, so without a manager the result is the defaults
    // plus the difficulty.
    info = PlayerInfo();
    if (const PlayerManagerClient* players = GetPlayerManagerClient())
        players->GetPlayerInfo(info);
    // Set last, so the engine's difficulty wins over any value the manager filled in.
    info.difficulty = static_cast<unsigned>(GetGameDifficulty());
}

std::u16string GameEngine::GetPlayerName(uint32_t playerId) const
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    return players != nullptr ? players->GetPlayerName(playerId) : std::u16string();
}

void GameEngine::RemovePlayerFromGame(int host)
{
    // A host has both managers and must drop the player from each; a client has just the second.
    // The pet bonus is purged in either case.
    if (PlayerManagerServer* server = GetPlayerManagerServer())
        server->RemovePlayerFromGame(host);
    if (PlayerManagerClient* client = GetPlayerManagerClient())
        client->RemovePlayerFromGame(host);
    PurgePetBonus(host);
}

// Acts on the character on this machine, and an unknown id is ignored. UnJoinLeader_Net() is the
// variant that goes through the current interface.
void GameEngine::UnJoinLeader(uint32_t id, bool flag)
{
    if (Character* character = ObjectManager::Get()->GetObject<Character>(id))
        character->UnJoinLeader(flag);
}

// ---- Forwarders ----

void GameEngine::CreateItem(const WorldCoords& coords, ItemReplicaInfo& item)
{
    // This clears the id in the caller's own record, as item is passed by reference.
    item.objectId = 0;
    if (currentInterface != nullptr)
        currentInterface->CreateItem(0, coords, item, nullptr);
}

void GameEngine::CreateItemCopy(const WorldCoords& coords, uint32_t itemId)
{
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (item == nullptr || currentInterface == nullptr)
        return;
    ItemReplicaInfo copy;
    item->GetItemReplicaInfo(copy);
    // The replica data came with the original's id. Clearing it keeps the copy from claiming the
    // id of an item that still exists.
    copy.objectId = 0;
    currentInterface->CreateItem(0, coords, copy, nullptr);
}

// The caller supplies owner and id here. The overload without arguments takes both from the main
// player and drops the player's old entry first.
void GameEngine::CreateGravestone(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    if (currentInterface != nullptr)
        currentInterface->CreateGravestone(coords, owner, objectId);
}

// The gravestones list is not changed here; RemoveGravestone() is what erases the entry.
void GameEngine::DestroyGravestone(uint32_t objectId)
{
    if (currentInterface != nullptr)
        currentInterface->DestroyGravestone(objectId);
}

void GameEngine::CreateFixedItemTeleport(const WorldCoords& coords, uint32_t owner, uint32_t objectId,
                                         const std::string& sectorTag, uint32_t recipient)
{
    if (currentInterface != nullptr)
        currentInterface->CreateFixedItemTeleport(coords, owner, objectId, sectorTag, recipient);
}

void GameEngine::DestroyFixedItemTeleport(uint32_t objectId)
{
    if (currentInterface != nullptr)
        currentInterface->DestroyFixedItemTeleport(objectId);
}

void GameEngine::HandleBonusToServerOutbound(const Bonus& bonus, const WorldVec3& position, uint32_t killer)
{
    if (currentInterface != nullptr)
        currentInterface->HandleBonusToServer(bonus, position, killer);
}

void GameEngine::AddPlayerToParty(uint32_t player, int32_t party)
{
    if (currentInterface != nullptr)
        currentInterface->AddPlayerToParty(player, party);
}

void GameEngine::InvitePlayerToParty(uint32_t player, int32_t party)
{
    const uint32_t mainPlayer = GetPlayerId();
    // The party size decides only which notice is shown. A main player alone in the party gets the
    // tagInviteSend message, a larger party is told by the party manager, and the invitation goes
    // out in both cases.
    if (partyManager->GetNumInPlayersParty(mainPlayer) == 1)
        DisplayMessageRemote(mainPlayer, player, true, "tagInviteSend");
    else
        partyManager->MessagePlayerInvited(static_cast<uint32_t>(party), player);
    // Hosting, the answer comes back to this machine's checks.
    inboundInterface->NoteInvitation(player, static_cast<uint32_t>(party));
    // Sent after the invitation is noted, because in the stub role this call runs on the inbound
    // side at once and an answer must find the note already there.
    if (currentInterface != nullptr)
        currentInterface->InvitePlayerToParty(player, party);
}

void GameEngine::DisplayMessageRemote(uint32_t recipient, uint32_t subject, bool asBubble, const std::string& tag)
{
    if (currentInterface != nullptr)
        currentInterface->DisplayMessageRemote(recipient, subject, asBubble, tag);
}

void GameEngine::DisplayWMessageRemote(uint32_t recipient, bool asBubble, const std::u16string& text)
{
    if (currentInterface != nullptr)
        currentInterface->DisplayWMessageRemote(recipient, asBubble, text);
}

void GameEngine::SendChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel,
                                 const std::vector<uint32_t>& recipients)
{
    if (currentInterface != nullptr)
        currentInterface->HandleChatMessage(sender, text, channel, recipients);
}

void GameEngine::GameWonMsg(uint32_t killer)
{
    if (currentInterface != nullptr)
        currentInterface->GameWonMsg(killer);
}

void GameEngine::UnJoinLeader_Net(uint32_t id, bool flag)
{
    if (currentInterface != nullptr)
        currentInterface->UnJoinLeader_Net(id, flag);
}

void GameEngine::QuestCommandMove(const std::string& tag, uint32_t character, uint32_t target,
                                  const WorldVec3& position, bool allowInterruptions)
{
    if (currentInterface != nullptr)
        currentInterface->QuestCommandMove(tag, character, target, position, allowInterruptions);
}

void GameEngine::QuestCommandWalk(uint32_t character, uint32_t target, const WorldVec3& position,
                                  bool allowInterruptions)
{
    if (currentInterface != nullptr)
        currentInterface->QuestCommandWalk(character, target, position, allowInterruptions);
}

void GameEngine::QuestCommandPlayAnimation(const std::string& tag, uint32_t character, uint32_t animation,
                                           bool looping, bool allowInterruptions)
{
    if (currentInterface != nullptr)
        currentInterface->QuestCommandPlayAnimation(tag, character, animation, looping, allowInterruptions);
}

void GameEngine::QuestCommandUseSkill(uint32_t character, std::string& skillName, uint32_t target,
                                      uint32_t location, bool allowInterruptions)
{
    // skillName is passed on as a non-const reference, so the interface is able to change the
    // caller's string.
    if (currentInterface != nullptr)
        currentInterface->QuestCommandUseSkill(character, skillName, target, location, allowInterruptions);
}

void GameEngine::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    if (currentInterface != nullptr)
        currentInterface->QuestCommandLockFixedItem(objectId, locked);
}

void GameEngine::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    if (currentInterface != nullptr)
        currentInterface->QuestCommandOpenDynGridEntrance(objectId, open);
}

void GameEngine::QuestCommandEnableMonsterSkills(uint32_t objectId, bool on)
{
    if (currentInterface != nullptr)
        currentInterface->QuestCommandEnableMonsterSkills(objectId, on);
}

void GameEngine::MonsterUseController(uint32_t objectId, int32_t controllerType)
{
    if (currentInterface != nullptr)
        currentInterface->MonsterUseController(objectId, controllerType);
}

void GameEngine::SendQuestPacket(const std::vector<uint32_t>& data, uint32_t receiver, bool conditionSet)
{
    // The sender is always this machine's main player, or 0 when there is none.
    if (currentInterface != nullptr)
        currentInterface->HandleQuestMessagePacket(GetPlayerId(), conditionSet, data, receiver);
}

// ---- Direct sends ----

void GameEngine::Send(NetPacket& packet, bool toServer)
{
    ConnectionManager* connection = CurrentConnection();
    // Without a connection the packet is dropped and the caller is not told.
    if (connection == nullptr)
        return;
    if (toServer)
        connection->SendPacketToServer(packet);
    else
        connection->SendPacket(packet);
}

void GameEngine::SendPartyRequestResponse(uint32_t player, uint32_t inviter, bool answer)
{
    PartyRequestResponsePacket packet;
    packet.recipientId = player;
    // A refusal is sent as well as an acceptance; this flag tells them apart.
    packet.accepted = answer;
    packet.senderId = inviter;
    Send(packet, true);
}

void GameEngine::CtoS_StartTeleportOutbound(uint32_t player, int x, int y, int z)
{
    StartTeleportPacket packet;
    packet.playerId = player;
    // Whole coordinates travel as floats, which are exact up to 16777216; 16777217 would arrive as
    // 16777216.
    packet.x = static_cast<float>(x);
    packet.y = static_cast<float>(y);
    packet.z = static_cast<float>(z);
    Send(packet, true);
}

void GameEngine::StoC_StartTeleportOutbound(uint32_t player, int x, int y, int z)
{
    StartTeleportPacket packet;
    packet.playerId = player;
    packet.x = static_cast<float>(x);
    packet.y = static_cast<float>(y);
    packet.z = static_cast<float>(z);
    // Differs from the client's version only in this flag, which picks SendPacket() over
    // SendPacketToServer().
    Send(packet, false);
}

void GameEngine::ServerPropegateTeleport(uint32_t player, int x, int y, int z)
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr)
        return;
    const uint32_t mainPlayer = GetPlayerId();
    for (const PlayerNetBasicInfo& info : players->GetPlayerInfoCache()) {
        const uint32_t id = info.heartbeat.playerId;
        // The main player is on this machine and the teleporting player is the subject of the
        // message, so neither is sent one. With players A (main), B and C, a teleport of B is sent
        // to C alone.
        if (id == mainPlayer || id == player)
            continue;
        // The host's own copy of the message; its id is the top 4 bits of its player's.
        StartTeleportPacket packet;
        packet.playerId = player;
        packet.x = static_cast<float>(x);
        packet.y = static_cast<float>(y);
        packet.z = static_cast<float>(z);
        // The shift is done on the unsigned id before the cast, so the result stays between 0 and
        // 15: 0x30000005 gives host 3, and 0xF0000001 gives 15 rather than a negative number.
        if (ConnectionManager* connection = CurrentConnection())
            connection->SendPacketToHost(packet, static_cast<int>(id >> 28));
    }
}

void GameEngine::CtoS_HandleNRLoaderStateChangeOutbound(uint32_t id, int state)
{
    NRLoaderStatePacket packet;
    packet.playerId = id;
    packet.state = static_cast<int32_t>(state);
    // The server takes this up in CtoS_HandleNRLoaderStateChangeInbound(), which finds the loader
    // by the player id sent here.
    Send(packet, true);
}

void GameEngine::StoC_HandleNRLoaderStateChangeOutbound(uint32_t id, int state)
{
    NRLoaderStatePacket packet;
    packet.playerId = id;
    packet.state = static_cast<int32_t>(state);
    Send(packet, false);
}

void GameEngine::CtoS_InitiateServerRespawnLoaderOutbound(const WorldVec3& position)
{
    StartServerRespawnPacket packet;
    // The player is always this machine's own, so a client asks for a respawn only on its own
    // behalf.
    packet.playerId = GetPlayerId();
    packet.location = position;
    Send(packet, true);
}

void GameEngine::SendInspectRequest(uint32_t target)
{
    InspectRequestPacket packet;
    packet.requestId = target;
    packet.requesterId = GetPlayerId();
    Send(packet, true);
}

void GameEngine::HandleInspectRequest(uint32_t requester)
{
    InspectHelperPacket packet;
    packet.SyphonData();
    // Set after SyphonData(), so the requester stands whatever that call wrote. The reply goes to
    // the server, and this id says whom it is for.
    packet.SetRequesterId(requester);
    Send(packet, true);
}

} // namespace GAME
