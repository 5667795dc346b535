#pragma once

#include "Engine/Net/ConnectionManager.h"

namespace GAME {

// The hosting role: accepts clients and replicates entities to them.
class ServerConnectionManager : public ConnectionManager
{
public:
    ServerConnectionManager();
    ~ServerConnectionManager() override;

    void Update(int milliseconds) override;
    bool Shutdown() override;
    // The hosting player's own traffic: to its own receive path as host 0;
    // queued while no transport exists. True.
    bool SendPacketToServer(NetPacket& packet) override;
    // To every client, from host 0; queued while no transport exists. True.
    bool SendPacket(NetPacket& packet) override;
    bool SendPacketToHost(NetPacket& packet, int hostId) override;

    // A host for a client that passed the handshake's checks: the link is bound to the next
    // free link port, connected to (address, port in host order) and entered with the tag in
    // the control state. Its id, or -1 (no port, no free id); on -1 the caller keeps the link.
    int CreateNewConnection(NetworkConnection* connection, in_addr address, int port, int tag);

protected:
    // The hosting side's handshake of the type.
    NetworkAddressResolver* CreateAddressResolver(ADDRESS_RESOLVER_TYPE type) override;
};

} // namespace GAME
