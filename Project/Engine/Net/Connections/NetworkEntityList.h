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
    // The host finished joining: only active hosts are served and lend their views.
    bool active = false;
};

// Per host, which entities that host knows and where it is looking. Each connection manager
// owns one: a ServerEntityList on a server, a ClientEntityList on a client, this plain list in
// single-player play. Operations on unknown hosts or unlisted entities change nothing.
class NetworkEntityList
{
public:
    static constexpr int kAcknowledged = -1;
    static constexpr int kDefaultOperationTimeout = 1000;

    NetworkEntityList();
    virtual ~NetworkEntityList();

    NetworkEntityList(const NetworkEntityList&) = delete;
    NetworkEntityList& operator=(const NetworkEntityList&) = delete;

    // Runs the acknowledgement timeouts; nothing in the plain list.
    virtual void Update(int elapsedMilliseconds);
    // Appends an inactive entry for the host, with the view given or none, unless it has one.
    virtual void CreateNewClient(int host);
    virtual void CreateNewClient(int host, const WorldFrustum& frustum);
    virtual void ActivateClient(int host);
    // The host's first entry, or null.
    virtual FrustumEntry* GetClient(int host);
    // Forgets the host's entries and everything they knew.
    virtual void RemoveClient(int host);
    virtual void RemoveAllClients();
    // Lists the entity for the host with its timeout; an entity already listed keeps its time.
    virtual void AddEntity(int host, Entity* entity, int timeout);
    // Lists the entity for every host (server only).
    virtual void AddEntityToAllClients(Entity* entity);
    virtual void RemoveEntity(int host, Entity* entity);
    virtual void RemoveEntityFromAllClients(Entity* entity);
    // An entity entered the world on this machine; the plain list keeps nothing of it.
    virtual void HandleCreatedEntity(Entity* entity);
    virtual bool IsEntityExistOnClient(int host, Entity* entity);
    virtual bool DoesEntityExistOnAnyClient(Entity* entity);
    // The host acknowledged the entity: it never times out.
    virtual void RemoveTimeout(int host, Entity* entity);
    // Appends the views the world must keep live for the hosts (server only).
    virtual void GetClientFrustumList(std::vector<WorldFrustum>& frustums);
    // Stores a host's view (server only).
    virtual void UpdateFrustum(int host, const WorldFrustum& frustum);

    // False for an unknown host.
    bool IsClientActive(int host);
    // Takes the host's first entry out of the list; the caller owns it. Null when none.
    FrustumEntry* StealFrustumEntryOfHost(int host);
    // Appends an entry; the list owns it.
    void ReturnFrustumEntry(FrustumEntry* entry);
    // How many listings name an entity that is queued for destruction.
    unsigned TestListValidity();
    // On a server: draws each host's view and the entities it would be sent, and adds a
    // statistics line per host.
    void DebugRender();

protected:
    int GetLocalOperationTimeout() const { return localOperationTimeout; }

    std::vector<std::unique_ptr<FrustumEntry>> entries;
    int localOperationTimeout = kDefaultOperationTimeout;
};

} // namespace GAME
