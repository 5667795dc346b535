#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Engine/World/WorldFrustum.h"

namespace GAME {

class Entity;

// What one host knows: its view and the entities it has, each with the milliseconds left for
// its acknowledgement (-1 once acknowledged, or when no acknowledgement is awaited).
struct FrustumEntry
{
    int hostId = 0;
    WorldFrustum frustum;
    std::map<Entity*, int> entities;
    bool active = false;
};

// Per host, which entities that host knows and where it is looking. Each connection manager
// owns one; the server's drives replication, the client's records what arrived.
class NetworkEntityList
{
public:
    NetworkEntityList();
    virtual ~NetworkEntityList();

    NetworkEntityList(const NetworkEntityList&) = delete;
    NetworkEntityList& operator=(const NetworkEntityList&) = delete;

    // Appends an inactive entry for the host unless it has one.
    virtual void CreateNewClient(int host);
    // The host's first entry, or null.
    virtual FrustumEntry* GetClient(int host);
    // Forgets the host and everything it knew; nothing for an unknown host.
    virtual void RemoveClient(int host);
    // An entity entered the world on this machine; the list keeps nothing of it by default.
    virtual void HandleCreatedEntity(Entity* entity);
    // Lists the entity for the host with its timeout; nothing for an unknown host or an
    // entity already listed (its time is kept).
    virtual void AddEntity(int host, Entity* entity, int timeout);

    // Appends, in list order, the view of every client that has one (a view
    // in a region); what the list held is kept.
    virtual void GetClientFrustumList(std::vector<WorldFrustum>& frustums);
    // Stores the client's view; nothing for an unknown host.
    virtual void UpdateFrustum(int host, const WorldFrustum& frustum);
    // Whether some client lists the entity.
    virtual bool DoesEntityExistOnAnyClient(Entity* entity) const;
    // Unlists the entity from every client that lists it.
    virtual void RemoveEntityFromAllClients(Entity* entity);
    // The debug view of the replicated entities and the clients' views;
    // nothing is drawn yet.
    virtual void DebugRender();

protected:
    std::vector<std::unique_ptr<FrustumEntry>> entries;
};

} // namespace GAME
