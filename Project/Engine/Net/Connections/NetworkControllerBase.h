#pragma once

#include <string>
#include <vector>

namespace GAME {

class Entity;
class NetPacket;

// The program's network controller for the current role (client, server or single player).
// The engine calls it back; it never owns it. The operations keep the order in which the
// engine and the program count them, the destructor included.
class NetworkControllerBase
{
public:
    // A packet received on an established link, after the connection manager's own handling;
    // the manager deletes it afterwards.
    virtual void ProcessPacket(NetPacket* packet) = 0;
    // A host is leaving, before the entity list forgets it.
    virtual void RemoveHost(int host) = 0;
    // Once a frame, from the program's main loop.
    virtual void Update() = 0;
    virtual void SendChat(const std::u16string& message) = 0;
    // The server sends the world-init packet to that host; a client ignores it.
    virtual void SendJoinInfo(int host) = 0;
    // An entity newly inside a client's view: record it for that host and send its spawn.
    virtual void AddEntityToClient(int host, Entity* entity) = 0;
    // Entities that left a client's view.
    virtual void RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities) = 0;
    // An entity entered the world; `accepted` tells whether its level took it.
    virtual void OnEntityAdded(Entity* entity, bool accepted) = 0;
    // A replicated entity could not be spawned; a client collects such ids.
    virtual void OnReplicationFailed(unsigned objectId) = 0;
    // How many frustum updates the client has sent (0 on a server and in single play).
    virtual unsigned GetFrustumUpdateCount() = 0;
    virtual ~NetworkControllerBase() = default;
    virtual void SendClientReady() = 0;
    // The joining client's handshake with the loading screen: forget any earlier join, then
    // poll until the server has confirmed the spawn and the join information went out.
    virtual void ResetJoinState() = 0;
    virtual bool IsJoinComplete() = 0;
    // An entity created here on the server's word; a client confirms it with its next update.
    virtual void AckEntity(unsigned objectId) = 0;
};

} // namespace GAME
