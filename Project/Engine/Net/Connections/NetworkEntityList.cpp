/*
 * Keeps one entry per host with its view, its active flag and the entities it knows, and serves as
 * the base whose empty operations the server and client lists can override. A host starts inactive
 * through CreateNewClient and is switched on by ActivateClient; the entity operations work on the
 * entry that GetClient finds. Entities are held as plain pointers that the list does not own, so
 * they have to be taken out before they are destroyed, which TestListValidity checks.
 */
#include "Engine/Net/Connections/NetworkEntityList.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"

namespace GAME {

NetworkEntityList::NetworkEntityList() = default;

NetworkEntityList::~NetworkEntityList() = default;

void NetworkEntityList::Update(int) {}

void NetworkEntityList::CreateNewClient(int host)
{
    // This goes through the virtual overload, so a derived list that overrides the version with a
    // view also changes this one.
    CreateNewClient(host, WorldFrustum());
}

void NetworkEntityList::CreateNewClient(int host, const WorldFrustum& frustum)
{
    // Creating a host twice keeps the first entry with its view, entities and active flag; the new
    // view is dropped.
    if (GetClient(host) != nullptr)
        return;
    auto entry = std::make_unique<FrustumEntry>();
    entry->hostId = host;
    entry->frustum = frustum;
    entries.push_back(std::move(entry));
}

void NetworkEntityList::ActivateClient(int host)
{
    if (FrustumEntry* entry = GetClient(host))
        entry->active = true;
}

FrustumEntry* NetworkEntityList::GetClient(int host)
{
    // A linear search that returns the first match. ReturnFrustumEntry does not look for an
    // existing entry, so a host can have a second one that this search does not reach.
    for (const auto& entry : entries)
        if (entry->hostId == host)
            return entry.get();
    return nullptr;
}

void NetworkEntityList::RemoveClient(int host)
{
    // Erases every entry of the host, not just the first that GetClient would find. Pointers from
    // GetClient to them end here.
    std::erase_if(entries, [host](const std::unique_ptr<FrustumEntry>& entry) { return entry->hostId == host; });
}

void NetworkEntityList::RemoveAllClients()
{
    entries.clear();
}

void NetworkEntityList::AddEntity(int host, Entity* entity, int timeout)
{
    FrustumEntry* entry = GetClient(host);
    if (entry == nullptr)
    {
        LogLine(1, "NetworkEntityList::AddEntity - entity (%s) added to unknown host (%d).",
                entity != nullptr ? entity->GetObjectName() : "", host);
        return;
    }
    // emplace leaves an existing key untouched and reports false. An entity listed with 1000 and
    // added again with 500 keeps its current time, and the attempt is logged.
    if (!entry->entities.emplace(entity, timeout).second)
        LogLine(1, "NetworkEntityList::AddEntity - attempt to add duplicate entity (%s) to host %d",
                entity != nullptr ? entity->GetObjectName() : "", host);
}

void NetworkEntityList::AddEntityToAllClients(Entity*) {}

void NetworkEntityList::RemoveEntity(int host, Entity* entity)
{
    FrustumEntry* entry = GetClient(host);
    if (entry == nullptr)
    {
        LogLine(1, "NetworkEntityList::RemoveEntity - entity (%s) removed from unknown host (%d).",
                entity != nullptr ? entity->GetObjectName() : "", host);
        return;
    }
    // erase returns the number of keys it removed, so 0 means the host did not have the entity.
    if (entry->entities.erase(entity) == 0)
        LogLine(1, "NetworkEntityList::RemoveEntity - attempt to remove nonexistent entity (%s) from host %d",
                entity != nullptr ? entity->GetObjectName() : "", host);
}

void NetworkEntityList::RemoveEntityFromAllClients(Entity* entity)
{
    // Erasing a missing key does nothing, so hosts that do not know the entity are passed over
    // without the log line RemoveEntity would write.
    for (const auto& entry : entries)
        entry->entities.erase(entity);
}

void NetworkEntityList::HandleCreatedEntity(Entity*) {}

bool NetworkEntityList::IsEntityExistOnClient(int host, Entity* entity)
{
    const FrustumEntry* entry = GetClient(host);
    return entry != nullptr && entry->entities.count(entity) != 0;
}

bool NetworkEntityList::DoesEntityExistOnAnyClient(Entity* entity)
{
    for (const auto& entry : entries)
        if (entry->entities.count(entity) != 0)
            return true;
    return false;
}

void NetworkEntityList::RemoveTimeout(int host, Entity* entity)
{
    FrustumEntry* entry = GetClient(host);
    if (entry == nullptr)
        return;
    // An acknowledgement can arrive after the host or the entity has left the list. It is then
    // dropped silently and does not list the entity again.
    auto found = entry->entities.find(entity);
    if (found == entry->entities.end())
        return;
    found->second = kAcknowledged;
    LogLine(0, "NetworkEntityList: Client %d acked entity %s.", host, entity != nullptr ? entity->GetObjectName() : "");
}

void NetworkEntityList::GetClientFrustumList(std::vector<WorldFrustum>&)
{
    TraceEngineCall("NetworkEntityList::GetClientFrustumList");
}

void NetworkEntityList::UpdateFrustum(int, const WorldFrustum&) {}

bool NetworkEntityList::IsClientActive(int host)
{
    const FrustumEntry* entry = GetClient(host);
    return entry != nullptr && entry->active;
}

FrustumEntry* NetworkEntityList::StealFrustumEntryOfHost(int host)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if ((*it)->hostId == host)
        {
            // The pointer is released before the erase; otherwise erasing the slot would delete
            // the entry that is being handed to the caller. The loop returns at once because the
            // erase invalidates its iterator.
            FrustumEntry* entry = it->release();
            entries.erase(it);
            return entry;
        }
    }
    return nullptr;
}

void NetworkEntityList::ReturnFrustumEntry(FrustumEntry* entry)
{
    // The unique_ptr built here takes over the raw pointer, so the caller must not delete it
    // afterwards. The entry goes to the end of the list, whatever place it was taken from.
    if (entry != nullptr)
        entries.emplace_back(entry);
}

unsigned NetworkEntityList::TestListValidity()
{
    ObjectManager* manager = Singleton<ObjectManager>::Get();
    unsigned found = 0;
    for (const auto& entry : entries)
    {
        for (const auto& [entity, timeout] : entry->entities)
        {
            // AddEntity accepts a null entity, so null keys are skipped here. An entity queued for
            // destruction and listed for two hosts counts twice.
            if (entity != nullptr && manager->IsObjectOnDeletedList(entity))
            {
                LogLine(1, "Entity '%s' is pending destruction but is still on the client list for host %i",
                        entity->GetObjectName(), entry->hostId);
                ++found;
            }
        }
    }
    return found;
}

void NetworkEntityList::DebugRender()
{
    TraceEngineCall("NetworkEntityList::DebugRender");
    if (gEngine == nullptr || !gEngine->IsNetworkServer())
        return;
    gEngine->AddStatisticText("Network Client Updating:");
    DebugRenderManager* drawer = Singleton<DebugRenderManager>::Get();
    const World* world = gEngine->GetWorld();
    for (const auto& entry : entries)
    {
        Region* region = entry->frustum.GetRegion();
        // Two outlines are drawn: the host's own view in green and, in white, the view widened by
        // the entity inflation. The entities are gathered from the wider one.
        const Frustum inflated = entry->frustum.GetRegionFrustum().Offset(Engine::GetClientEntityInflation());
        drawer->RenderFrustum(region, entry->frustum.GetRegionFrustum(), Color(0.0f, 1.0f, 0.0f, 1.0f));
        drawer->RenderFrustum(region, inflated, Color(1.0f, 1.0f, 1.0f, 1.0f));

        // Without a world or a region this stays empty, and the host still gets its statistics
        // line, with zeros for the first two counts.
        std::vector<Entity*> inside;
        if (world != nullptr && region != nullptr)
            world->GetEntitiesInFrustum(inside, WorldFrustum(region, inflated), false, EntityListInitialized, false,
                                        true);
        // Each host its own colour: the low three bits of its id, inverted.
        const Color color((entry->hostId & 4) == 0 ? 1.0f : 0.0f, (entry->hostId & 2) == 0 ? 1.0f : 0.0f,
                          (entry->hostId & 1) == 0 ? 1.0f : 0.0f, 1.0f);
        // Counts the entities in the wide view that the server would spawn for a client, while the
        // total takes in everything found there. The last number of the statistics line is what
        // the host's entry lists at present, so the three can differ.
        int spawned = 0;
        for (Entity* entity : inside)
        {
            if (entity == nullptr || !entity->ShouldServerSpawn())
                continue;
            const float extent = entity->GetExtents();
            const WorldCoords coords = entity->GetCoords();
            Coords placement = Coords::Identity();
            // The rotation stays identity, so the box is aligned to the region's axes and centred
            // on the entity's origin, with its extent as the half size in each direction.
            placement.origin = coords.GetOrigin().GetRegionPosition();
            drawer->RenderBox(coords.GetOrigin().GetRegion(), OBBox(Vec3(extent, extent, extent), placement), color);
            ++spawned;
        }
        gEngine->AddStatisticText("Client %d: %d entities spawned, %d total, %d in list.", entry->hostId, spawned,
                                  static_cast<int>(inside.size()), static_cast<int>(entry->entities.size()));
    }
}

} // namespace GAME
