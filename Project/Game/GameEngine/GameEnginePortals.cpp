// Portals, gravestones, respawn and teleport starts, and the network region
// loaders of the game engine.
#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/Sectors/ZoneManager.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/FixedItemGravestone.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderLocal.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServer.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServerPlayer.h"
#include "Game/Creatures/RespawnActivities.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// The authority places a portal or gravestone under the id its entry names. An id that
// another object holds would leave the entry naming that object (and the new one found by
// no id), so such a request changes nothing there.
bool IsHeldByAnotherObject(uint32_t objectId)
{
    // The lookup is untyped, so an object of any class counts as a holder. Both creation hooks ask
    // this only where IsServerOrSingle() is true, and before they touch their lists.
    return ObjectManager::Get()->GetObject(objectId) != nullptr;
}

} // namespace

// ---- Portals ----

void GameEngine::CreateFixedItemTeleport()
{
    Player* player = GetMainPlayer();
    // While a confirmation is open a second request is dropped, so the pendingPortal fields keep
    // the request the dialog was opened for.
    if (player == nullptr || waitingOnTeleportConfirm)
        return;
    const uint32_t owner = GetPlayerId();
    const WorldCoords coords = player->GetNearSpawnCoords();
    const std::string sectorTag = gEngine != nullptr ? gEngine->GetCinematicText() : std::string();
    // An owner who already has a portal is asked first. The request is parked in the pendingPortal
    // fields, with its object id and coordinates fixed now, so walking on while the dialog is open
    // does not move the spot. The existing portal entry stays untouched here.
    if (HasFixedItemTeleport(owner)) {
        dialogManager.AddDialog(1, false, kPortalReplacementParty, std::string("tagPortalDialog"), true, 0, true);
        pendingPortalObjectId = ObjectManager::Get()->CreateObjectID();
        waitingOnTeleportConfirm = true;
        pendingPortalCoords = coords;
        pendingPortalOwner = owner;
        pendingPortalSectorTag = sectorTag;
        return;
    }
    if (currentInterface != nullptr)
        currentInterface->CreateFixedItemTeleport(coords, owner, ObjectManager::Get()->CreateObjectID(), sectorTag, 0);
}

// Creates the world object for a portal or gravestone under exactly the id its list entry holds.
// Null is a normal result: on a client, without a world, or when the region is missing or not
// loaded. The hooks push their entry first and keep it either way.
Entity* GameEngine::PlaceNetObject(const char* record, const WorldCoords& coords, uint32_t objectId)
{
    if (!IsServerOrSingle() || gEngine == nullptr || gEngine->GetWorld() == nullptr)
        return nullptr;
    Region* region = coords.GetRegion();
    if (region == nullptr || !region->IsLevelLoaded())
        return nullptr;
    Entity* entity = ObjectManager::Get()->CreateObjectFromFile<Entity>(record, objectId, true);
    if (entity == nullptr)
        return nullptr;
    // An entity the world refused is destroyed at once. Left alive it would keep objectId taken,
    // and a later request with that id would be turned away by IsHeldByAnotherObject().
    if (!gEngine->GetWorld()->AddEntity(entity, coords, false)) {
        ObjectManager::Get()->DestroyObjectEx(entity, "Project/Game/GameEngine", __LINE__);
        return nullptr;
    }
    return entity;
}

void GameEngine::CreateFixedItemTeleportNetHook(const WorldCoords& coords, uint32_t owner, uint32_t objectId,
                                                const std::string& sectorTag)
{
    // Both refusals come before RemovePortalsFor(), so a repeated or refused request cannot cost
    // the owner the portal already listed. A client skips the object lookup and records the entry
    // even if some object has that id.
    if (GetTeleportInfo(objectId) != nullptr || (IsServerOrSingle() && IsHeldByAnotherObject(objectId)))
        return;
    // Dropping the owner's earlier entry first keeps the list at one portal per owner.
    RemovePortalsFor(owner);
    teleports.push_back({objectId, owner, coords, sectorTag});
    PlaceNetObject(kPortalRecord, coords, objectId);
}

// The id may be a portal's object id or an owner's player id. With id 7, an entry whose objectId
// is 7 goes, and so does one whose owner is 7. An id that matches nothing changes nothing.
void GameEngine::DestroyFixedItemTeleportNetHook(uint32_t id)
{
    std::erase_if(teleports, [id](const TeleportInfo& info) { return info.objectId == id || info.owner == id; });
}

void GameEngine::RemovePortalsFor(uint32_t owner)
{
    std::erase_if(teleports, [owner](const TeleportInfo& info) { return info.owner == owner; });
}

// The result points into teleports, so use it before an entry is added or removed.
const GameEngine::TeleportInfo* GameEngine::GetTeleportInfo(uint32_t objectId) const
{
    for (const TeleportInfo& info : teleports)
        if (info.objectId == objectId)
            return &info;
    return nullptr;
}

bool GameEngine::HasFixedItemTeleport(uint32_t owner) const
{
    return std::any_of(teleports.begin(), teleports.end(),
                       [owner](const TeleportInfo& info) { return info.owner == owner; });
}

// An entry whose coordinates have no region is passed over, as no zone can be looked up from it.
// Page 0 is the answer when nothing qualifies.
ZonePage GameEngine::GetMainPlayersPersonalPortalZone() const
{
    const uint32_t owner = GetPlayerId();
    for (const TeleportInfo& info : teleports)
        if (info.owner == owner && info.coords.GetRegion() != nullptr)
            return ZoneManager::Get()->GetActFromRegion(info.coords.GetRegion());
    return static_cast<ZonePage>(0);
}

void GameEngine::SendFixedItemTeleports(uint32_t recipient)
{
    if (currentInterface == nullptr)
        return;
    // Entries go out under their recorded ids. CreateFixedItemTeleportNetHook() ignores an id it
    // already lists, so sending one again does not duplicate it there.
    for (const TeleportInfo& info : teleports)
        currentInterface->CreateFixedItemTeleport(info.coords, info.owner, info.objectId, info.sectorTag, recipient);
}

// ---- Gravestones ----

void GameEngine::CreateGravestone()
{
    Player* player = GetMainPlayer();
    if (player == nullptr)
        return;
    const uint32_t owner = GetPlayerId();
    // Unlike a portal, a new gravestone replaces the old one without asking. The local entry goes
    // before the request is sent.
    RemoveGravestoneFor(owner);
    if (currentInterface != nullptr)
        currentInterface->CreateGravestone(player->GetCoords(), owner, ObjectManager::Get()->CreateObjectID());
}

void GameEngine::CreateGravestoneNetHook(const WorldCoords& coords, uint32_t owner, uint32_t objectId)
{
    auto sameId = [objectId](const GraveInfo& info) { return info.objectId == objectId; };
    if (std::any_of(gravestones.begin(), gravestones.end(), sameId) ||
        (IsServerOrSingle() && IsHeldByAnotherObject(objectId)))
        return;
    // Keeps one gravestone per owner, after the duplicate and held-id checks so that a refused
    // request leaves the old entry in place.
    RemoveGravestoneFor(owner);
    gravestones.push_back({objectId, owner, coords});
    // The owner is set on the object only where one was really placed and is a gravestone.
    // Elsewhere the entry alone knows the owner, and GetGraveOwner() reads it from there.
    if (auto* gravestone = DynamicCast<FixedItemGravestone>(PlaceNetObject(kGravestoneRecord, coords, objectId)))
        gravestone->SetOwner(owner);
}

void GameEngine::RemoveGravestone(uint32_t objectId)
{
    std::erase_if(gravestones, [objectId](const GraveInfo& info) { return info.objectId == objectId; });
}

void GameEngine::RemoveGravestoneFor(uint32_t owner)
{
    std::erase_if(gravestones, [owner](const GraveInfo& info) { return info.owner == owner; });
}

// Returns 0 for an id that is not listed, the same value GetPlayerId() uses for no player.
uint32_t GameEngine::GetGraveOwner(uint32_t objectId) const
{
    for (const GraveInfo& info : gravestones)
        if (info.objectId == objectId)
            return info.owner;
    return 0;
}

const GameEngine::GraveInfo* GameEngine::GetMainPlayersGraveData() const
{
    const uint32_t owner = GetPlayerId();
    // Without this test, a missing main player (id 0) would match an entry recorded with owner 0.
    if (owner == 0)
        return nullptr;
    for (const GraveInfo& info : gravestones)
        if (info.owner == owner)
            return &info;
    return nullptr;
}

void GameEngine::SendFixedItemGravestones()
{
    if (currentInterface == nullptr)
        return;
    for (const GraveInfo& info : gravestones)
        currentInterface->CreateGravestone(info.coords, info.owner, info.objectId);
}

// ---- Respawn and teleport ----

uint32_t GameEngine::StartRespawnForLocalPlayer(const WorldVec3& target)
{
    // A target in no region could never be loaded: refused before anything starts.
    if (target.GetRegion() == nullptr)
        return 0;
    RespawnActivity* activity = nullptr;
    if (IsServerOrSingle()) {
        activity = new RespawnLocalServerActivity();
    } else {
        activity = new RespawnLocalClientActivity();
        // A client also asks the server to start its side of the respawn;
        // CtoS_StartServerRespawnInbound() is the receiving half.
        CtoS_InitiateServerRespawnLoaderOutbound(target);
    }
    activity->SetTarget(target, GetPlayerId());
    ActivityManager::Get().FastInstallActivity(activity);
    // The caller can pass this id to IsDeathLoaderActive() to see whether the respawn is still
    // running. The refusal above returns 0 instead.
    return activity->GetId();
}

void GameEngine::CtoS_StartServerRespawnInbound(uint32_t player, const WorldVec3& target)
{
    // The target is checked again on this side, since the server cannot rely on the client having
    // refused a point in no region.
    if (!IsServerOrSingle() || target.GetRegion() == nullptr)
        return;
    auto* activity = new RespawnNonLocalServerActivity();
    activity->SetTarget(target, player);
    ActivityManager::Get().InstallActivity(activity);
}

void GameEngine::InstallTeleportActivity(uint32_t player, int x, int y, int z)
{
    const bool mainPlayer = player == GetPlayerId();
    const bool authority = IsServerOrSingle();
    TeleportActivity* activity = nullptr;
    // Two questions pick one of four classes: is it this machine's player, and is this the
    // authority. A host handling another player's id gets TeleportNonLocalServerActivity. The cast
    // gives both arms of the conditional a common pointer type.
    if (mainPlayer)
        activity = authority ? static_cast<TeleportActivity*>(new TeleportLocalServerActivity())
                             : new TeleportLocalClientActivity();
    else
        activity = authority ? static_cast<TeleportActivity*>(new TeleportNonLocalServerActivity())
                             : new TeleportNonLocalClientActivity();
    // A point in no region is refused before the activity is installed: nothing locks the
    // mouse, holds the needs-sleep count or waits for a loader that never loads.
    if (!activity->SetDestination(x, y, z, player)) {
        // Not yet installed, the activity still belongs to this method and has to be freed here.
        delete activity;
        return;
    }
    ActivityManager::Get().InstallActivity(activity);
}

void GameEngine::TryJump(int entityId)
{
    // Object ids are unsigned, so an id with its top bit set arrives as a negative int and the
    // cast restores it: -1 looks up 4294967295.
    Entity* entity = ObjectManager::Get()->GetObject<Entity>(static_cast<uint32_t>(entityId));
    if (entity == nullptr || !entity->IsInWorld()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Entity: %d is not loaded.", entityId);
        return;
    }
    Player* player = GetMainPlayer();
    if (player == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Player is null!");
        return;
    }
    player->TeleportToLocation(entity->GetCoords());
}

bool GameEngine::IsDeathLoaderActive(uint32_t activityId) const
{
    return ActivityManager::Get().IsActivityActive(activityId);
}

// ---- Network region loaders ----

NetworkRegionLoaderBase* GameEngine::CreateNetworkLoader(uint32_t player, const WorldVec3& target)
{
    // On the authority this makes the plain server loader even for the machine's own player;
    // CreateNetworkLoaderInbound() tells that case apart. On a client both make the local loader.
    NetworkRegionLoaderBase* loader = nullptr;
    if (IsServerOrSingle())
        loader = new NetworkRegionLoaderServer();
    else
        loader = new NetworkRegionLoaderLocal();
    // Initialised before it is registered, so FindNRLoader() never returns a half-built loader.
    loader->Initialize(target, player);
    RegisterNRLoader(player, loader);
    return loader;
}

NetworkRegionLoaderBase* GameEngine::CreateNetworkLoaderInbound(uint32_t player, const WorldVec3& target)
{
    NetworkRegionLoaderBase* loader = nullptr;
    if (!IsServerOrSingle())
        loader = new NetworkRegionLoaderLocal();
    else if (player == GetPlayerId())
        loader = new NetworkRegionLoaderServerPlayer();
    else
        loader = new NetworkRegionLoaderServer();
    loader->Initialize(target, player);
    RegisterNRLoader(player, loader);
    return loader;
}

// The list is not touched in this body. The entry must be gone through UnregisterNRLoader() before
// the next lookup, or FindNRLoader() would return a freed pointer.
void GameEngine::DestroyNetworkLoader(NetworkRegionLoaderBase* loader)
{
    delete loader;
}

// A player may be registered more than once; FindNRLoader() then returns the earliest entry still
// listed.
void GameEngine::RegisterNRLoader(uint32_t player, NetworkRegionLoaderBase* loader)
{
    if (loader != nullptr)
        networkLoaders.push_back({loader, player});
}

void GameEngine::UnregisterNRLoader(NetworkRegionLoaderBase* loader)
{
    std::erase_if(networkLoaders, [loader](const NRLoaderEntry& entry) { return entry.loader == loader; });
}

NetworkRegionLoaderBase* GameEngine::FindNRLoader(uint32_t player) const
{
    for (const NRLoaderEntry& entry : networkLoaders)
        if (entry.player == player)
            return entry.loader;
    return nullptr;
}

void GameEngine::CtoS_HandleNRLoaderStateChangeInbound(uint32_t player, NRLoaderState state)
{
    // A state for a player without a registered loader is dropped.
    if (NetworkRegionLoaderBase* loader = FindNRLoader(player))
        loader->SetRemoteState(state);
}

void GameEngine::StoC_HandleNRLoaderStateChangeInbound(uint32_t player, NRLoaderState state)
{
    if (NetworkRegionLoaderBase* loader = FindNRLoader(player))
        loader->SetRemoteState(state);
}

} // namespace GAME
