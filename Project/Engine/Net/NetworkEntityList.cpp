/*
 * Keeps one entry per host, in the order the hosts were added, and finds it by a linear search on
 * the host id. CreateNewClient has to come first for a host, since AddEntity and UpdateFrustum
 * drop what they are given for an unknown one. Entities are held as bare pointers that serve only
 * as keys, so an entity has to be unlisted before it is freed, or a later one at the same address
 * would pass for it.
 */
#include "Engine/Net/NetworkEntityList.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

NetworkEntityList::NetworkEntityList() = default;

NetworkEntityList::~NetworkEntityList() = default;

void NetworkEntityList::CreateNewClient(int host)
{
    if (GetClient(host) != nullptr)
        return;
    auto entry = std::make_unique<FrustumEntry>();
    entry->hostId = host;
    // Entries are allocated one by one, so a pointer from GetClient stays valid when the vector
    // grows or another host is removed.
    entries.push_back(std::move(entry));
}

FrustumEntry* NetworkEntityList::GetClient(int host)
{
    for (const auto& entry : entries)
        if (entry->hostId == host)
            return entry.get();
    return nullptr;
}

void NetworkEntityList::RemoveClient(int host)
{
    // This frees the entry, so pointers that GetClient gave out for this host must not be used
    // afterwards.
    std::erase_if(entries, [host](const std::unique_ptr<FrustumEntry>& entry) { return entry->hostId == host; });
}

void NetworkEntityList::HandleCreatedEntity(Entity* /*entity*/)
{
}

void NetworkEntityList::AddEntity(int host, Entity* entity, int timeout)
{
    FrustumEntry* entry = GetClient(host);
    if (entry == nullptr)
        return;
    // An entity listed with -1 and added again with 500 stays at -1, because emplace does not
    // overwrite.
    entry->entities.emplace(entity, timeout);
}

void NetworkEntityList::GetClientFrustumList(std::vector<WorldFrustum>& frustums)
{
    TraceEngineCall("NetworkEntityList::GetClientFrustumList");
    // A client that has sent no view yet has nothing for the world to update.
    for (const auto& entry : entries)
        if (entry->frustum.GetRegion() != nullptr)
            frustums.push_back(entry->frustum);
}

void NetworkEntityList::UpdateFrustum(int host, const WorldFrustum& frustum)
{
    if (FrustumEntry* entry = GetClient(host))
        entry->frustum = frustum;
}

bool NetworkEntityList::DoesEntityExistOnAnyClient(Entity* entity) const
{
    for (const auto& entry : entries)
        if (entry->entities.count(entity) != 0)
            return true;
    return false;
}

void NetworkEntityList::RemoveEntityFromAllClients(Entity* entity)
{
    for (const auto& entry : entries)
        entry->entities.erase(entity);
}

void NetworkEntityList::DebugRender()
{
    TraceEngineCall("NetworkEntityList::DebugRender");
}

} // namespace GAME
