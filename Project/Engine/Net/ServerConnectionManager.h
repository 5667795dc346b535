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
};

} // namespace GAME
