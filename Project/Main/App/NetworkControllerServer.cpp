/*
 * Decides what a client's packet may change on the host, applies what passes, and relays or
 * forwards it to the other machines. ProcessPacket takes actions and config commands first, then
 * checks route and sender, then tries trade, shared and travel messages, and ends in a switch on
 * the type. A join spans several calls: JoinPlayer checks the player and puts a RegionLoader in
 * pendingJoins, and Update works the loader, activates the client and later sends the
 * spawn-complete word. The network entity list records what each client holds; adding, removing,
 * acknowledgements and refusals keep it in step.
 */
#include "Main/App/NetworkControllerServer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Connections/ChatRecipients.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineInboundInterface.h"
#include "Game/Items/OneShot.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/ConfigCmdReceiver.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/GameMessageRouting.h"
#include "Game/Protocol/SenderControl.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/PeerRecords.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPacketReceiver.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/ActionPacketDispatch.h"
#include "Main/Menus/PlayMenuNewCharacter.h"
#include "Main/Widgets/InGame/Entry/UIEditBox.h"

namespace GAME {

namespace {

// A joining player's name as the new-character window would take it: without control
// characters, without spaces at either end, and no longer than that window's box. A client
// sends what it likes, and every player's list shows it.
std::u16string CleanJoiningPlayerName(const std::u16string& name)
{
    std::u16string clean;
    for (char16_t c : name) {
        // Drops the control characters 0x00 to 0x1f and 0x7f to 0x9f. The space, 0x20, and the
        // no-break space, 0xa0, are kept.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            continue;
        clean.push_back(c);
        // Bounds the work on a very long name while leaving room for leading spaces. If the limit
        // were 10, copying would stop at 40 characters, and a name behind 40 spaces would come out
        // empty.
        if (clean.size() >= 4 * static_cast<size_t>(PlayMenuNewCharacter::kMaxNameLength))
            break;
    }
    const size_t first = clean.find_first_not_of(u' ');
    // Nothing but spaces, or nothing at all. JoinPlayer refuses the host for an empty result,
    // while a basic information record with one is ignored.
    if (first == std::u16string::npos)
        return std::u16string();
    // The cut comes before the trailing trim because it may itself end on a space: with a limit of
    // 5, "  Anna Bell" becomes "Anna " and then "Anna".
    clean = clean.substr(first, PlayMenuNewCharacter::kMaxNameLength);
    return clean.substr(0, clean.find_last_not_of(u' ') + 1);
}

PlayerManagerServer* ServerPlayers()
{
    // Null without the engine or its server services; callers check before they use it.
    GameEngineServerServicesModuleBase* services = gGameEngine != nullptr ? gGameEngine->GetServerServices() : nullptr;
    return services != nullptr ? services->GetPlayerManagerServer() : nullptr;
}

// A gold pile a client's player picks up: its gold may be claimed once afterwards.
struct ServerGoldPickUp
{
    // Zero means that no gold pick-up was found, and ProcessPacket tests this before it notes
    // anything.
    uint32_t player = 0;
    uint32_t amount = 0;
};

ServerGoldPickUp FindGoldPickUp(NetPacket& packet)
{
    // Any other command, and a pick-up of something that is not a gold pile, gives the zeroed
    // result.
    auto* pickUp = dynamic_cast<PickupItemConfigCmdPacket*>(&packet);
    if (pickUp == nullptr)
        return {};
    const auto* pile = ObjectManager::Get()->GetObject<OneShot_Gold>(pickUp->item.GetId());
    if (pile == nullptr)
        return {};
    // The amount is read from the pile's own replica data on the host, not from a figure in the
    // client's packet.
    ItemReplicaInfo info;
    pile->GetItemReplicaInfo(info);
    return {pickUp->parent.GetId(), info.var1};
}

} // namespace

NetworkControllerServer::NetworkControllerServer() = default;

NetworkControllerServer::~NetworkControllerServer()
{
    // pendingJoins owns its loaders, so joins still open at the end are freed here. An entry whose
    // loader has finished holds null, which delete accepts.
    for (auto& [host, loader] : pendingJoins)
        delete loader;
}

// ---- Joins and replication ----

void NetworkControllerServer::SendJoinInfo(int host)
{
    ConnectionManager* connection = Connection();
    if (connection == nullptr)
        return;
    WorldInitPacket init;
    // Without an ambiance manager the packet keeps its default time of day.
    if (const AmbianceManager* ambiance = gEngine->GetAmbianceManager())
        init.timeOfDay = ambiance->GetTime();
    // Bonuses already in force are sent along, since the joining client was not there when they
    // were given.
    if (gGameEngine != nullptr)
        for (const auto& bonus : gGameEngine->GetPetBonusList())
            init.petBonuses.push_back({bonus.record, bonus.level, bonus.owner});
    connection->SendPacketToHost(init, host);
}

void NetworkControllerServer::AddEntityToClient(int host, Entity* entity)
{
    ConnectionManager* connection = Connection();
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    if (entity == nullptr || list == nullptr)
        return;
    // Listed before the spawn goes out, so that the client's acknowledgement finds the entity on
    // its list; Acknowledge answers an unlisted one by telling the client to remove it.
    list->AddEntity(host, entity, -1);
    // The new packet is owned here and freed after sending. An entity that makes none stays listed
    // but sends nothing.
    std::unique_ptr<NetPacket> spawn(entity->CreateSpawnNetPacket());
    if (spawn != nullptr && connection != nullptr)
        connection->SendPacketToHost(*spawn, host);
}

void NetworkControllerServer::RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities)
{
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    RemoveEntityPacket removal;
    removal.entityIds.reserve(entities.size());
    for (Entity* entity : entities) {
        if (entity == nullptr)
            continue;
        // Struck from the list before the client hears of it. An acknowledgement still on its way
        // then finds no entry and is answered with another removal.
        if (list != nullptr)
            list->RemoveEntity(host, entity);
        removal.entityIds.push_back(entity->GetObjectId());
        LogLine(0, "Server removed %s (id %d) from client %d", entity->GetObjectName(),
                static_cast<int>(entity->GetObjectId()), host);
    }
    LogLine(0, "Sending RemoveEntityPacket to client %d for %d entities.", host,
            static_cast<int>(removal.entityIds.size()));
    if (ConnectionManager* connection = Connection())
        connection->SendPacketToHost(removal, host);
}

void NetworkControllerServer::Update()
{
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    if (list == nullptr)
        return;
    // An entry passes through two stages. First its loader is worked until done and the client is
    // activated; then, on a later call, the completion word is sent and the entry erased. A join
    // that has to wait does not hold up the others.
    for (auto entry = pendingJoins.begin(); entry != pendingJoins.end(); ++entry) {
        const int host = entry->first;
        if (list->IsClientActive(host)) {
            ServerSpawnCompletePacket complete;
            ConnectionManager* connection = Connection();
            // Held until the client's ready word opens its link to game packets: sent before,
            // the link would filter it and the client would wait for it for ever.
            if (connection != nullptr && connection->GetHostTable().FindLive(host) != nullptr &&
                !connection->IsSendOk(host, complete.GetPacketClass()))
                continue;
            // A host no longer live in the host table does not wait for the test above, so its
            // entry is cleared here instead of staying in the list.
            if (connection != nullptr)
                connection->SendPacketToHost(complete, host);
            // The join's own full update came before the link took game packets: again, now.
            if (PlayerManagerServer* players = ServerPlayers())
                players->HandlePlayerUpdateOutbound();
            // Null if the loading stage below already freed it; otherwise the client was active
            // before its loader had finished, and the loader is freed here.
            delete entry->second;
            // Erasing can invalidate the loop's iterator, so the call ends at once. At most one
            // join is finished per call, and the remaining ones get their turn on the next.
            pendingJoins.erase(entry);
            return;
        }
        RegionLoader* loader = entry->second;
        if (loader == nullptr)
            continue;
        // Each unfinished loader gets one such call per Update, which spreads a join's loading
        // over several frames.
        loader->Update(10000);
        if (loader->GetIsDone()) {
            // The engine gets the client's view before the client is activated, so an active
            // client already has a region of its own.
            gEngine->UpdateFrustum(host, loader->GetFrustum());
            list->ActivateClient(host);
            delete loader;
            // The entry stays with a null loader, because it still marks a client that has to be
            // told its spawn is complete.
            entry->second = nullptr;
        }
    }
}

// ---- What clients send ----

void NetworkControllerServer::ProcessPacket(NetPacket* packet)
{
    if (packet == nullptr)
        return;
    NetPacket& p = *packet;
    ConnectionManager* connection = Connection();
    if (connection == nullptr)
        return;
    const PACKET_TYPE type = p.GetPacketType();
    const int sender = p.GetSenderHostID();
    // Of the two helpers, relay hands the packet to the connection manager with no host named,
    // while forward picks one host from the player's id: 0x30000001 goes to host 3.
    const auto relay = [&] { connection->SendPacket(p); };
    const auto forward = [&](uint32_t player) { connection->SendPacketToHost(p, HostOf(player)); };
    // A client speaks only for its own players; the server's own messages come over its
    // loopback link, for its own player.
    const auto speaksFor = [&](uint32_t player) {
        // SenderOwnsPlayer refuses host 0, so the server's own player needs the second test: the
        // packet must come from the local host and name exactly the local player.
        return SenderOwnsPlayer(sender, player) ||
               (sender == LocalHostId() && player != 0 && player == LocalPlayerId());
    };

    if (IsActionPacketType(type)) {
        // The action runs here first, and its outcome decides whether the other machines get it.
        if (ShouldRelayAction(HandleActionPacket(p)))
            relay();
        return;
    }
    if (IsConfigCommandPacketType(type)) {
        // Read before the pick-up runs: a used pile is gone afterwards.
        const ServerGoldPickUp gold = FindGoldPickUp(p);
        // The result serves twice below: a gold claim is noted only for an applied pick-up, and
        // the relay depends on it too.
        const ReceivedCommandResult result = HandleConfigCommandPacket(p);
        // A granted pick-up came from the picker's host or from this machine, whose copy of the
        // picker's pick-up action asks too and may be first; either way the pile is the picker's
        // and its host will claim the gold.
        if (result == ReceivedCommandResult::Applied && gold.player != 0 && HostOf(gold.player) > 0 &&
            (sender == HostOf(gold.player) || sender == LocalHostId()))
            if (auto* checked = dynamic_cast<GameEngineInboundInterface*>(Inbound()))
                checked->NoteGoldPickUp(gold.player, gold.amount);
        if (ShouldRelayConfigCommand(result))
            relay();
        return;
    }
    // The flag asks for the server's side of the routing; the client calls the same function with
    // false. Types dropped here get no further checks.
    const GameRoute route = GetGameMessageRoute(static_cast<int>(type), true);
    if (route == GameRoute::Ignore)
        return;
    // Inspections are no messages of the interface but carry player claims all the same.
    if ((route != GameRoute::NotGameMessage || type == InspectHelperPacket::kType ||
         type == InspectRequestPacket::kType) &&
        !AcceptGameMessageFrom(p, sender, LocalHostId()))
        return;
    // The plain cast catches a trade packet even when it is cut, so a broken one ends in this
    // block instead of reaching the handlers below.
    if (dynamic_cast<TradePacket*>(&p) != nullptr) {
        // A step between two other players is theirs alone: passed on for the addressee.
        auto* trade = WholeMessage<TradePacket>(p);
        // The order matters: the sender must speak for the trading player before ApplyTrade may
        // change anything. ApplyTrade returns false for a step between other players, and only
        // then is the packet passed on.
        if (trade != nullptr && speaksFor(trade->senderId) && !ApplyTrade(p))
            relay();
        return;
    }
    // Party changes are relayed only once the inbound interface has checked who may make them.
    const bool partyChange = type == JoinPartyConfigCmdPacket::kType || type == InvitePartyConfigCmdPacket::kType;
    // ApplyShared runs last in the condition because it already applies the message. A type it
    // does not know falls through to the switch, where its own case settles the relaying.
    if (route == GameRoute::ApplyAndRelay && !partyChange && ApplyShared(p)) {
        relay();
        return;
    }
    // Teleports, loader states and respawns: the rules answer and pass them on themselves.
    if (IsTravelPacketType(type)) {
        TravelPacketReceiver::Receive(p);
        return;
    }

    GameEngineNetworkInterface* inbound = Inbound();
    const uint32_t localPlayer = LocalPlayerId();
    switch (static_cast<int>(type)) {
    case ClientReadyPacket::kType:
        // A negative sender names no host, so there is no one to answer.
        if (sender >= 0)
            SendJoinInfo(sender);
        break;
    case QuestMessagePacket::kType: {
        auto* quest = WholeMessage<QuestMessagePacket>(p);
        // The server's own quest messages come over its loopback link, for its own player.
        const bool own = quest != nullptr && sender == LocalHostId() && localPlayer != 0 && quest->senderId == localPlayer;
        if (quest == nullptr || !(own || SenderOwnsPlayer(sender, quest->senderId)))
            break;
        // The decision can ask for handling here, for a relay, or for delivery to the receiver's
        // host alone; a negative forwardHost means no such host.
        const GameRouteDecision decision = DecideGameRoute(route, quest->receiverId, localPlayer);
        if (decision.apply && inbound != nullptr)
            inbound->HandleQuestMessagePacket(quest->senderId, quest->conditionSet, quest->data, 0);
        // Relaying rules out the single delivery, so the packet is not sent out in both ways.
        if (decision.relay)
            relay();
        else if (decision.forwardHost >= 0)
            forward(quest->receiverId);
        break;
    }
    case ChatPacket::kType:
        RouteChat(p, sender);
        break;
    case FrustumUpdatePacket::kType:
        UpdateClientView(p, sender);
        break;
    // Only the server's own lists (its loopback link) pass the sender check.
    case AllPlayersHeartbeatPacket::kType:
        // Applied here and then passed on, so the host and the clients work from the same list.
        if (auto* beats = WholeMessage<AllPlayersHeartbeatPacket>(p)) {
            if (inbound != nullptr)
                inbound->StoC_AllPlayersHeartbeat(beats->heartbeats);
            relay();
        }
        break;
    case SinglePlayerHeartbeatPacket::kType:
        // Goes into the player manager and is not relayed; the client's switch handles the list of
        // all players and has no case for this one.
        if (auto* beat = WholeMessage<SinglePlayerHeartbeatPacket>(p); beat != nullptr && ServerPlayers() != nullptr)
            ServerPlayers()->HandlePlayerHeartbeatInbound(beat->heartbeat);
        break;
    case AllPlayersBasicInfoPacket::kType:
        if (auto* players = WholeMessage<AllPlayersBasicInfoPacket>(p)) {
            if (inbound != nullptr)
                inbound->StoC_AllPlayersUpdate(players->players);
            relay();
        }
        break;
    case SinglePlayerBasicInfoPacket::kType:
        if (auto* info = WholeMessage<SinglePlayerBasicInfoPacket>(p); info != nullptr && ServerPlayers() != nullptr) {
            // A copy is cleaned, and the packet stays as it came. A record whose name cleans to
            // nothing is dropped without a reply.
            PlayerNetBasicInfo player = info->player;
            player.name = CleanJoiningPlayerName(player.name);
            if (!player.name.empty())
                ServerPlayers()->HandlePlayerBasicInfoInbound(player);
        }
        break;
    case RemoteMessagePacket::kType:
        if (auto* message = WholeMessage<RemoteMessagePacket>(p)) {
            // The text goes to the one host whose player is addressed, or is shown here when that
            // is the local player; other clients do not get it.
            if (message->receiverId != localPlayer)
                forward(message->receiverId);
            else if (inbound != nullptr)
                inbound->DisplayMessageRemote(message->receiverId, message->optionalInsert, message->asBubble,
                                              message->textTag);
        }
        break;
    case RemoteWMessagePacket::kType:
        if (auto* message = WholeMessage<RemoteWMessagePacket>(p)) {
            if (message->receiverId != localPlayer)
                forward(message->receiverId);
            else if (inbound != nullptr)
                inbound->DisplayWMessageRemote(message->receiverId, message->asBubble, message->text);
        }
        break;
    case PlayerPositionUpdatePacket::kType:
        CheckPositions(p, sender);
        break;
    case PartyRequestResponsePacket::kType:
        if (auto* response = WholeMessage<PartyRequestResponsePacket>(p)) {
            // Relayed rather than forwarded, which works because a client compares the recipient
            // with its own player and ignores the rest.
            if (response->recipientId != localPlayer)
                relay();
            else if (gGameEngine != nullptr)
                gGameEngine->RegisterPartyRequestResponse(response->senderId, response->accepted);
        }
        break;
    case SpawnPlayerPacket::kType:
        JoinPlayer(p, sender);
        break;
    case CreateItemPacket::kType:
        // Only an item's record makes an item, here or on the clients it goes to.
        if (auto* create = WholeMessage<CreateItemPacket>(p); create != nullptr && IsItemRecord(create->item.baseName)) {
            // The id is settled before the item is made and relayed, so that host and clients make
            // it under the same one. An id already in the packet is kept.
            if (create->item.objectId == 0)
                create->item.objectId = ObjectManager::Get()->CreateObjectID();
            if (inbound != nullptr)
                inbound->CreateItem(create->characterId, create->coords, create->item, nullptr);
            relay();
        }
        break;
    case CreateEntityPacket::kType:
        if (auto* create = WholeMessage<CreateEntityPacket>(p); create != nullptr && IsEntityRecord(create->recordName)) {
            // Whatever id the packet carried is replaced, so a new entity gets its id from this
            // host's object manager.
            create->objectId = ObjectManager::Get()->CreateObjectID();
            if (inbound != nullptr)
                inbound->CreateEntity(create->coords, create->recordName, create->objectId);
        }
        break;
    case AckEntityPacket::kType:
        Acknowledge(p, sender);
        break;
    case NackEntityPacket::kType:
        ForgetNacked(p, sender);
        break;
    case InspectHelperPacket::kType:
        if (auto* answer = WholeMessage<InspectHelperPacket>(p)) {
            // An answer travels to the player who asked. The request below goes the other way, to
            // the player being looked at, so it is routed by requestId instead.
            if (answer->GetRequesterId() != localPlayer)
                forward(answer->GetRequesterId());
            else if (gGameEngine != nullptr)
                gGameEngine->HandleInboundInspectHelper(answer);
        }
        break;
    case InspectRequestPacket::kType:
        if (auto* request = WholeMessage<InspectRequestPacket>(p)) {
            if (request->requestId != localPlayer)
                forward(request->requestId);
            else if (gGameEngine != nullptr)
                gGameEngine->HandleInspectRequest(request->requesterId);
        }
        break;
    case MarketC2SUpdateRequestPacket::kType:
        if (auto* request = WholeMessage<MarketC2SUpdateRequestPacket>(p); request != nullptr && inbound != nullptr)
            inbound->C2S_MarketUpdateRequest(request->marketId);
        break;
    case MarketC2SSellBackPacket::kType:
        // The sale counts only for a buyer the sender may speak for, because the interface acts in
        // that player's name. The purchase below follows the same rule.
        if (auto* sale = WholeMessage<MarketC2SSellBackPacket>(p);
            sale != nullptr && inbound != nullptr && speaksFor(sale->buyerId))
            inbound->C2S_MarketSellBack(sale->marketId, sale->level, sale->seed, sale->itemIndex, sale->buyerId);
        break;
    case MarketC2SPurchaseRequestPacket::kType:
        if (auto* buy = WholeMessage<MarketC2SPurchaseRequestPacket>(p);
            buy != nullptr && inbound != nullptr && speaksFor(buy->buyerId))
            inbound->C2S_MarketPurchaseRequest(buy->marketId, buy->level, buy->seed, buy->itemIndex, buy->buyerId);
        break;
    case GameWonPacket::kType:
        // The win is registered here before it is passed on, and a cut packet does neither.
        if (auto* won = WholeMessage<GameWonPacket>(p)) {
            if (inbound != nullptr)
                inbound->GameWonMsg(won->playerId);
            relay();
        }
        break;
    case UnJoinLeaderPacket::kType:
        if (auto* leave = WholeMessage<UnJoinLeaderPacket>(p)) {
            if (inbound != nullptr)
                inbound->UnJoinLeader_Net(leave->objectId, leave->flag);
            relay();
        }
        break;
    case QuestCommandMovePacket::kType:
        // The scripted commands from here on are handed to the inbound interface and not relayed
        // by this switch; a client drops such requests on arrival.
        if (auto* move = WholeMessage<QuestCommandMovePacket>(p); move != nullptr && inbound != nullptr)
            inbound->QuestCommandMove(move->idTag, move->characterId, move->targetId, move->targetPosition,
                                      move->allowInterruptions);
        break;
    case QuestCommandWalkPacket::kType:
        if (auto* walk = WholeMessage<QuestCommandWalkPacket>(p); walk != nullptr && inbound != nullptr)
            inbound->QuestCommandWalk(walk->characterId, walk->targetId, walk->targetPosition, walk->allowInterruptions);
        break;
    case QuestCommandPlayAnimationPacket::kType:
        if (auto* play = WholeMessage<QuestCommandPlayAnimationPacket>(p); play != nullptr && inbound != nullptr)
            inbound->QuestCommandPlayAnimation(play->idTag, play->characterId, play->animation, play->looping,
                                               play->allowInterruptions);
        break;
    case QuestCommandUseSkillPacket::kType:
        if (auto* use = WholeMessage<QuestCommandUseSkillPacket>(p); use != nullptr && inbound != nullptr)
            inbound->QuestCommandUseSkill(use->characterId, use->skillName, use->targetId, use->locationId,
                                          use->allowInterruptions);
        break;
    case QuestCommandEnableMonsterSkillsPacket::kType:
        if (auto* skills = WholeMessage<QuestCommandEnableMonsterSkillsPacket>(p); skills != nullptr && inbound != nullptr)
            inbound->QuestCommandEnableMonsterSkills(skills->objectId, skills->flag);
        break;
    case MonsterUseControllerPacket::kType:
        if (auto* use = WholeMessage<MonsterUseControllerPacket>(p); use != nullptr && inbound != nullptr)
            inbound->MonsterUseController(use->objectId, use->controllerType);
        break;
    case UpdatePositionPacket::kType:
        // Only the host a character belongs to moves it, and the clients learn that host from
        // the link it came over.
        if (auto* update = WholeMessage<UpdatePositionPacket>(p);
            update != nullptr && sender >= 0 && sender != LocalHostId() && HostOf(update->entityId) == sender) {
            if (auto* character = ObjectManager::Get()->GetObject<Character>(update->entityId)) {
                // The host's copy is moved first. An update for a character unknown here is
                // neither applied nor relayed.
                character->SetPathPosition(update->coords.GetOrigin());
                // Overwritten with the host of the link before relaying. A client skips updates
                // that bear its own host id, so the player who moved is not pulled back by the
                // echo.
                update->originatorHostId = sender;
                relay();
            }
        }
        break;
    case JoinPartyConfigCmdPacket::kType:
    case InvitePartyConfigCmdPacket::kType:
        // A party change is taken only from a host with a say in it (see the inbound interface).
        if (auto* change = WholeMessage<PartyPlayerPacket>(p)) {
            // The two checked calls belong to GameEngineInboundInterface and not to the base
            // pointer, so with another kind of interface the change is neither made nor relayed.
            auto* parties = dynamic_cast<GameEngineInboundInterface*>(inbound);
            const bool join = type == JoinPartyConfigCmdPacket::kType;
            if (parties != nullptr &&
                (join ? parties->ReceiveAddPlayerToParty(sender, change->playerId, change->party)
                      : parties->ReceiveInvitePlayerToParty(sender, change->playerId, change->party)))
                relay();
        }
        break;
    case BonusToServerPacket::kType:
        // A peer claims only gold, only for its own character (see the inbound interface).
        if (auto* bonus = WholeMessage<BonusToServerPacket>(p)) {
            // The sending host is passed along, so the check rests on the link and not just on the
            // player named in the packet.
            if (auto* checked = dynamic_cast<GameEngineInboundInterface*>(inbound))
                checked->ReceiveBonusToServer(sender, bonus->bonus, bonus->position, bonus->activePlayerId);
        }
        break;
    default:
        break;
    }
}

void NetworkControllerServer::RouteChat(NetPacket& packet, int sender)
{
    const auto& chat = static_cast<ChatPacket&>(packet);
    // No one could have typed more than the chat window's input line holds.
    if (chat.message.size() > static_cast<size_t>(UIEditBox::kDefaultMaxLength))
        return;
    // The line is shown under the name the server knows for the host it came from, never a
    // name the packet claims: a peer could otherwise speak, and be replied to, as anybody.
    const PlayerManagerServer* players = ServerPlayers();
    const PlayerNetBasicInfo* speaker = nullptr;
    std::vector<uint32_t> playerIds;
    if (players != nullptr && sender >= 0)
        for (const PlayerNetBasicInfo& entry : players->GetPlayers()) {
            // An entry without a player id can neither speak nor receive, so it is passed over.
            if (entry.heartbeat.playerId == 0)
                continue;
            playerIds.push_back(entry.heartbeat.playerId);
            // The first listed player of the sending host is the speaker. The loop runs on
            // afterwards because the full list of ids is needed to choose the recipients.
            if (speaker == nullptr && HostOf(entry.heartbeat.playerId) == sender)
                speaker = &entry;
        }
    // A host with no listed player has no name to speak under, so its line is dropped.
    if (speaker == nullptr)
        return;
    // The sender's list is its word: one copy per player of the game at most, whatever it names.
    const std::vector<uint32_t> recipients = ChooseChatRecipients(chat.recipients, playerIds);
    // A fresh packet is built rather than the received one passed on, so the name comes from the
    // host's records and only the text and kind from the client.
    ChatPacket outgoing;
    outgoing.playerName = speaker->name;
    outgoing.message = chat.message;
    outgoing.kind = chat.kind;
    const uint32_t localPlayer = LocalPlayerId();
    ConnectionManager* connection = Connection();
    for (uint32_t recipient : recipients) {
        // The host's own player is shown the line directly, without a trip over the network. For
        // other recipients the host comes from the id, so two recipients on one host mean two
        // packets to it.
        if (recipient == localPlayer) {
            ChatPacket shown;
            shown.playerName = speaker->name;
            shown.message = chat.message;
            shown.kind = chat.kind;
            shown.recipients = recipients;
            ShowChat(shown);
        } else if (connection != nullptr) {
            connection->SendPacketToHost(outgoing, HostOf(recipient));
        }
    }
}

void NetworkControllerServer::UpdateClientView(NetPacket& packet, int sender)
{
    const auto* report = WholeMessage<FrustumUpdatePacket>(packet);
    // A view counts for the host whose link it came over, and only for that host.
    if (report == nullptr || gGameEngine == nullptr || sender < 0 || report->originatorHostId != sender ||
        sender == LocalHostId())
        return;
    const int host = sender;
    // A host without a player yet still gets its view updated below; only the position check is
    // left out.
    if (Player* player = gGameEngine->GetHostPlayer(host)) {
        const float distance = (report->position - player->GetCoords().GetOrigin()).Length();
        // At this distance or more the host's copy jumps to the reported place. Smaller gaps are
        // left alone, so that ordinary lag does not make the character jerk.
        if (distance >= kViewResetDistance) {
            LogLine(0, "Frustum update packet reseting player position by %0.2f meters", static_cast<double>(distance));
            player->SetPathPosition(report->position);
        }
    }
    // The view is built around the reported position and not the host's copy, so it follows the
    // client even when the gap is too small for a reset.
    WorldFrustum frustum;
    gGameEngine->GetFrustumForPlayer(frustum, report->position);
    gEngine->UpdateFrustum(host, frustum);
}

void NetworkControllerServer::CheckPositions(NetPacket& packet, int sender)
{
    const auto* report = WholeMessage<PlayerPositionUpdatePacket>(packet);
    if (report == nullptr || sender < 0)
        return;
    PlayerPositionUpdatePacket corrections;
    // Ids and positions are matched by index, so surplus entries in the longer list are ignored.
    const size_t count = std::min(report->playerIds.size(), report->positions.size());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = report->playerIds[i];
        Player* player = ObjectManager::Get()->GetObject<Player>(id);
        // A player in the middle of a teleport is about to be somewhere else, so a difference now
        // says nothing.
        if (player == nullptr || player->IsTeleporting())
            continue;
        const WorldVec3 serverPosition = player->GetCoords().GetOrigin();
        // Both sides of the test are squared, which saves a square root: an offset of 3, 0, 4
        // gives 25, to be compared with the squared limit.
        const float squared = (report->positions[i] - serverPosition).LengthSquared();
        if (squared <= kPositionErrorSquared)
            continue;
        LogLine(2, "Position Error for client %d's player on client %d (square of separation: %f).  Correcting.",
                HostOf(id), sender, static_cast<double>(squared));
        // A host is right about its own player, and the server about the others. If host 2 reports
        // 0x20000001 and 0x30000001, both too far off, the server moves its copy of the first and
        // sends back its own position for the second, which the client applies in Warp.
        if (HostOf(id) == sender) {
            WorldVec3 position = report->positions[i];
            position.TranslateToFloor(Vec3());
            player->SetPathPosition(position);
        } else {
            corrections.playerIds.push_back(id);
            corrections.positions.push_back(serverPosition);
        }
    }
    // Corrections go back together in one packet to the reporting host, and none is sent when the
    // positions agree.
    if (!corrections.playerIds.empty())
        if (ConnectionManager* connection = Connection())
            connection->SendPacketToHost(corrections, sender);
}

void NetworkControllerServer::Acknowledge(NetPacket& packet, int sender)
{
    const auto* ack = WholeMessage<AckEntityPacket>(packet);
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    if (ack == nullptr || list == nullptr || sender < 0)
        return;
    for (uint32_t id : ack->entityIds) {
        Entity* entity = ObjectManager::Get()->GetObject<Entity>(id);
        if (entity == nullptr) {
            LogLine(2, "Removing entity 0x%x from client %d: Acking entity is null.", id, sender);
            continue;
        }
        // The expected case: the entity is still listed for this client, so the acknowledgement
        // ends the timeout kept for it.
        if (list->IsEntityExistOnClient(sender, entity)) {
            list->RemoveTimeout(sender, entity);
            continue;
        }
        LogLine(2, "Removing entity 0x%x from client %d: Acking entity not on server.", id, sender);
        // The entity exists here but is not on this client's list, for example because
        // RemoveEntitiesFromClient struck it while the spawn was on its way. The client is told to
        // remove its copy, so that both sides agree again.
        RemoveEntityPacket removal;
        removal.entityIds.push_back(id);
        if (ConnectionManager* connection = Connection())
            connection->SendPacketToHost(removal, sender);
    }
}

void NetworkControllerServer::ForgetNacked(NetPacket& packet, int sender)
{
    const auto* nack = WholeMessage<NackEntityPacket>(packet);
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    if (nack == nullptr || list == nullptr || sender < 0)
        return;
    // The client could not make these entities, so they come off its list, which then matches what
    // it really holds. Ids that no longer exist here are skipped.
    for (uint32_t id : nack->entityIds)
        if (Entity* entity = ObjectManager::Get()->GetObject<Entity>(id))
            list->RemoveEntity(sender, entity);
}

void NetworkControllerServer::JoinPlayer(NetPacket& packet, int sender)
{
    auto& spawn = static_cast<SpawnPlayerPacket&>(packet);
    const uint32_t id = spawn.player.GetId();
    // A host brings in its own player only.
    Player* player = spawn.IsComplete() && sender >= 0 && HostOf(id) == sender
                         ? ObjectManager::Get()->GetObject<Player>(id)
                         : nullptr;
    // The player is null for a cut packet, for an id that belongs to another host, and for a
    // replica that was not made. Nothing has been changed at this point.
    if (player == nullptr || gGameEngine == nullptr) {
        LogLine(1, "NetworkController: SpawnPlayer failed.");
        return;
    }
    // A name that cleans to nothing names nobody: the host is refused as a local creation
    // of it would be.
    const std::u16string name = CleanJoiningPlayerName(player->GetPlayerName());
    if (name.empty()) {
        LogLine(1, "NetworkController: SpawnPlayer failed.");
        // The host is disconnected before a record or a loader exists for it, so this function
        // leaves no join behind to undo.
        if (ConnectionManager* connection = Connection())
            connection->DisconnectHost(sender, kRefusedNameReason);
        return;
    }
    // The cleaned name must be set before the basic information is read from the player, since
    // that record is what the player manager lists.
    player->SetPlayerName(name);
    // Steered from the other machine, so the host's copy is marked as the client's and not as
    // locally controlled.
    player->SetIsControllingCharacter(false);
    player->SetOwnedByClient(true);
    PlayerNetBasicInfo info;
    player->GetPlayerNetBasicInfo(info);
    if (PlayerManagerServer* players = ServerPlayers())
        players->HandleNewPlayer(info);
    WorldFrustum frustum;
    // The region to load is taken from where the player stands, so the joining client's
    // surroundings are ready before it is activated.
    gGameEngine->GetFrustumForPlayer(frustum, player->GetPathPosition());
    // The list takes ownership of the loader; Update works it, frees it and finishes the join.
    pendingJoins.emplace_back(sender, new RegionLoader(frustum, false));
}

} // namespace GAME
