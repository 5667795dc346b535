#pragma once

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
};

} // namespace GAME
