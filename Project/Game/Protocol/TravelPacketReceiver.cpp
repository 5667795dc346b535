/*
 * Checks incoming portal, gravestone, teleport, region-loader, respawn and pet bonus messages and
 * applies those the sending host may ask for. Receive turns the packet's sender host and this
 * machine's role into a Link, then finds the packet's concrete class and passes both to the
 * matching handler. A handler makes its checks before it changes anything, then acts through the
 * inbound interface or the game engine. The handlers use gGameEngine without testing it, so they
 * rely on Receive having done so first.
 */
#include "Game/Protocol/TravelPacketReceiver.h"

#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"
#include "Game/Items/PetBonus.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The host a player's object id carries in its top four bits.
bool HostOwns(int host, uint32_t player)
{
    // Player 0x30000012 shifts down to 3, so only host 3 owns it. The shift yields 0 to 15, so a
    // higher host number owns nobody. Player 0 is refused explicitly, because its top bits would
    // otherwise match host 0.
    return host >= 0 && player != 0 && static_cast<int>(player >> 28) == host;
}

// Built afresh for each packet, so a handler judges the sender without reading the packet's own
// ids as proof of origin.
struct Link
{
    bool server = false;
    // Until Receive fills it in, -1 fails both branches of MayActFor.
    int host = -1;

    // On the server, a message about the player is let in only from that
    // player's host; on a client only from the server.
    bool MayActFor(uint32_t player) const { return server ? HostOwns(host, player) : host == 0; }
};

// A client names a new portal or gravestone by an id from its own counter: the server takes
// one that carries the sending host and that nothing holds yet (no object, no entry of either
// list). Ids the server sends are its own to choose.
bool IsNewIdOfSender(const Link& link, uint32_t objectId)
{
    // A client does not test the id here; its callers have already required host 0 through
    // MayActFor.
    if (!link.server)
        return true;
    // The cheap host test comes first, so the lookups run only for ids that belong to the sender.
    return HostOwns(link.host, objectId) && ObjectManager::Get()->GetObject(objectId) == nullptr &&
           gGameEngine->GetTeleportInfo(objectId) == nullptr && !gGameEngine->ValidateGravestone(objectId);
}

// On the server both ids must carry the sending host: from host 2, owner 0x20000001 with object
// 0x20000010 passes this test, while object 0x30000010 is refused.
bool ReceivePortal(const Link& link, CreateItemTeleportPacket& packet, GameEngineNetworkInterface& apply)
{
    if (!link.MayActFor(packet.ownerId) || !IsNewIdOfSender(link, packet.objectId))
        return false;
    apply.CreateFixedItemTeleport(packet.coords, packet.ownerId, packet.objectId, packet.sectorTag, 0);
    return true;
}

bool ReceivePortalRemoval(const Link& link, DestroyItemTeleportPacket& packet, GameEngineNetworkInterface& apply)
{
    // The id may name a portal or an owner, so a client checks only that the server sent it and
    // passes it on unresolved.
    if (!link.server) {
        if (link.host != 0)
            return false;
        apply.DestroyFixedItemTeleport(packet.objectId);
        return true;
    }
    // Only the sending host's own portals, whichever id the packet names.
    std::vector<uint32_t> owned;
    // Matching ids are collected before anything is destroyed, so the walk does not depend on the
    // list staying unchanged during removal. An id that names an owner with two portals puts both
    // in the vector.
    for (const GameEngine::TeleportInfo& info : gGameEngine->GetTeleportInfoList())
        if ((info.objectId == packet.objectId || info.owner == packet.objectId) && HostOwns(link.host, info.owner))
            owned.push_back(info.objectId);
    // No match, or matches owned only through other hosts, counts as a refusal.
    if (owned.empty())
        return false;
    for (uint32_t objectId : owned)
        apply.DestroyFixedItemTeleport(objectId);
    return true;
}

bool ReceiveGravestone(const Link& link, CreateGravestonePacket& packet, GameEngineNetworkInterface& apply)
{
    if (!link.MayActFor(packet.ownerId) || !IsNewIdOfSender(link, packet.objectId))
        return false;
    apply.CreateGravestone(packet.coords, packet.ownerId, packet.objectId);
    return true;
}

bool ReceiveGravestoneRemoval(const Link& link, DestroyGravestonePacket& packet, GameEngineNetworkInterface& apply)
{
    // The packet names only the grave, so the owner comes from the engine's own record. On the
    // server an owner of 0 is refused by HostOwns; on a client the owner does not matter, only
    // that the sender is host 0.
    if (!link.MayActFor(gGameEngine->GetGraveOwner(packet.objectId)))
        return false;
    apply.DestroyGravestone(packet.objectId);
    return true;
}

bool ReceiveTeleport(const Link& link, StartTeleportPacket& packet)
{
    if (!link.MayActFor(packet.playerId))
        return false;
    // The casts drop any fraction toward zero, so 12.9 becomes 12 and -3.7 becomes -3.
    const int x = static_cast<int>(packet.x);
    const int y = static_cast<int>(packet.y);
    const int z = static_cast<int>(packet.z);
    // The same packet travels both ways: the server treats it as a client's request, a client as
    // the server's instruction.
    if (link.server)
        gGameEngine->CtoS_StartTeleportInbound(packet.playerId, x, y, z);
    else
        gGameEngine->StoC_StartTeleportInbound(packet.playerId, x, y, z);
    return true;
}

bool ReceiveLoaderState(const Link& link, NRLoaderStatePacket& packet)
{
    // The range is tested on the plain integer, so only values from Idle to Done ever reach the
    // cast to the enum below.
    if (packet.state < NRLoaderStateIdle || packet.state > NRLoaderStateDone || !link.MayActFor(packet.playerId))
        return false;
    const auto state = static_cast<NRLoaderState>(packet.state);
    if (link.server)
        gGameEngine->CtoS_HandleNRLoaderStateChangeInbound(packet.playerId, state);
    else
        gGameEngine->StoC_HandleNRLoaderStateChangeInbound(packet.playerId, state);
    return true;
}

bool ReceiveRespawn(const Link& link, StartServerRespawnPacket& packet)
{
    // A client's request of the server only.
    if (!link.server || !link.MayActFor(packet.playerId))
        return false;
    // Reached only on the server, and only for a player of the sending host; a client refuses this
    // packet even from host 0.
    gGameEngine->CtoS_StartServerRespawnInbound(packet.playerId, packet.location);
    return true;
}

bool ReceiveSetPetBonus(const Link& link, SetPetBonusPacket& packet, GameEngineNetworkInterface& apply)
{
    // The name must be a pet bonus record as well as the owner being allowed, so no other record
    // can be applied through this message.
    if (!link.MayActFor(packet.ownerId) || !PetBonus::IsPetBonusRecord(packet.bonusName))
        return false;
    apply.SetPetBonus(packet.ownerId, packet.bonusName, packet.level);
    return true;
}

bool ReceiveRemovePetBonus(const Link& link, RemovePetBonusPacket& packet, GameEngineNetworkInterface& apply)
{
    if (!link.MayActFor(packet.ownerId))
        return false;
    apply.RemovePetBonus(packet.ownerId, packet.bonusName, packet.level);
    return true;
}

} // namespace

bool TravelPacketReceiver::Receive(NetPacket& packet)
{
    // All three are needed further down: the engine for the role, the game engine and its inbound
    // interface for the handlers.
    if (gGameEngine == nullptr || gEngine == nullptr || gGameEngine->GetInboundNetworkInterface() == nullptr)
        return false;
    Link link;
    link.host = packet.GetSenderHostID();
    // A machine that is neither server nor client has no link to judge by, so it refuses the
    // packet.
    if (gEngine->IsNetworkServer())
        link.server = true;
    else if (!gEngine->IsNetworkClient())
        return false;
    auto* fields = dynamic_cast<GameNetPacket*>(&packet);
    // Completeness is tested before any handler runs, since a packet that came short may hold
    // fields that were not filled.
    if (fields == nullptr || !fields->IsComplete())
        return false;
    GameEngineNetworkInterface& apply = *gGameEngine->GetInboundNetworkInterface();
    // The casts name concrete classes. The two removals share ObjectIdPacket, so testing for that
    // base could not tell a portal from a gravestone.
    if (auto* portal = dynamic_cast<CreateItemTeleportPacket*>(&packet))
        return ReceivePortal(link, *portal, apply);
    if (auto* portalRemoval = dynamic_cast<DestroyItemTeleportPacket*>(&packet))
        return ReceivePortalRemoval(link, *portalRemoval, apply);
    if (auto* gravestone = dynamic_cast<CreateGravestonePacket*>(&packet))
        return ReceiveGravestone(link, *gravestone, apply);
    if (auto* gravestoneRemoval = dynamic_cast<DestroyGravestonePacket*>(&packet))
        return ReceiveGravestoneRemoval(link, *gravestoneRemoval, apply);
    if (auto* teleport = dynamic_cast<StartTeleportPacket*>(&packet))
        return ReceiveTeleport(link, *teleport);
    if (auto* loaderState = dynamic_cast<NRLoaderStatePacket*>(&packet))
        return ReceiveLoaderState(link, *loaderState);
    if (auto* respawn = dynamic_cast<StartServerRespawnPacket*>(&packet))
        return ReceiveRespawn(link, *respawn);
    if (auto* setBonus = dynamic_cast<SetPetBonusPacket*>(&packet))
        return ReceiveSetPetBonus(link, *setBonus, apply);
    if (auto* removeBonus = dynamic_cast<RemovePetBonusPacket*>(&packet))
        return ReceiveRemovePetBonus(link, *removeBonus, apply);
    return false;
}

} // namespace GAME
