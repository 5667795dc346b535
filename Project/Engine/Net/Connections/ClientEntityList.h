#pragma once

#include "Engine/Net/Connections/NetworkEntityList.h"

namespace GAME {

// A client's list: the entities received from the network, under the host that created each
// (the top four bits of its object id), and on the world's network list while listed.
class ClientEntityList : public NetworkEntityList
{
public:
    ClientEntityList();
    ~ClientEntityList() override;

    void AddEntity(int host, Entity* entity, int timeout) override;
    void RemoveEntity(int host, Entity* entity) override;
    void RemoveEntityFromAllClients(Entity* entity) override;
    // Lists the entity, acknowledged, under its creating host, making that host's entry.
    void HandleCreatedEntity(Entity* entity) override;
};

} // namespace GAME
