/*
 * Keeps the current world's network list in step with the per-host entity list. Each override runs
 * the base class step first, then touches the world only when both a world and an entity exist.
 */
#include "Engine/Net/Connections/ClientEntityList.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"

namespace GAME {

ClientEntityList::ClientEntityList() = default;

ClientEntityList::~ClientEntityList() = default;

void ClientEntityList::AddEntity(int host, Entity* entity, int timeout)
{
    NetworkEntityList::AddEntity(host, entity, timeout);
    if (World* world = World::GetCurrent(); world != nullptr && entity != nullptr)
        world->AddEntityToNetworkList(entity);
}

void ClientEntityList::RemoveEntity(int host, Entity* entity)
{
    NetworkEntityList::RemoveEntity(host, entity);
    if (World* world = World::GetCurrent(); world != nullptr && entity != nullptr)
        world->RemoveEntityFromNetworkList(entity);
}

void ClientEntityList::RemoveEntityFromAllClients(Entity* entity)
{
    NetworkEntityList::RemoveEntityFromAllClients(entity);
    if (World* world = World::GetCurrent(); world != nullptr && entity != nullptr)
        world->RemoveEntityFromNetworkList(entity);
}

void ClientEntityList::HandleCreatedEntity(Entity* entity)
{
    if (entity == nullptr)
        return;
    // The bits above kHostShift name the creating host: if the top four bits of a 32-bit id hold
    // it, id 0x30000005 gives host 3.
    const int host = static_cast<int>(entity->GetObjectId() >> ObjectManager::kHostShift);
    // The host's entry is made before the entity is listed under it.
    if (GetClient(host) == nullptr)
        CreateNewClient(host);
    AddEntity(host, entity, kAcknowledged);
}

} // namespace GAME
