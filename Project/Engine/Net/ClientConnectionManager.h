#pragma once

#include <string>

#include "Engine/Net/ConnectionManager.h"

namespace GAME {

// The joining role: connects to a server and plays its game.
class ClientConnectionManager : public ConnectionManager
{
public:
    ClientConnectionManager();
    ~ClientConnectionManager() override;

    void Update(int milliseconds) override;
    bool Shutdown() override;
    // To the server, stamped with the local host id once the game gave one;
    // queued while no transport exists. True.
    bool SendPacketToServer(NetPacket& packet) override;
    // A client's packets all go to its server. True.
    bool SendPacket(NetPacket& packet) override;

    // The handshake ended without a connection (rejected, or no answer): the program learns
    // why (game event 56, aborted).
    virtual void ConnectionAttemptAborted(const std::string& reason);

protected:
    // The joining side's handshake of the type.
    NetworkAddressResolver* CreateAddressResolver(ADDRESS_RESOLVER_TYPE type) override;
};

} // namespace GAME
