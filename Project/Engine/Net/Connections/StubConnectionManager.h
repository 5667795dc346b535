#pragma once

#include "Engine/Net/Connections/ConnectionManager.h"

namespace GAME {

// The role while the machine plays no network game: after start-up, in single-player play and
// in the front end. It never initialises, sends nothing and receives nothing (single-player
// play applies the game's messages locally), but it runs the base frame update, through which
// the front end checks the matchmaking service. The network counts as globally enabled from
// the start, so a later internet or LAN request takes effect at the next update.
class StubConnectionManager : public ConnectionManager
{
public:
    StubConnectionManager();
    ~StubConnectionManager() override;

    void Update(int milliseconds) override;
    void HandlePacket(NetPacket* packet) override;
    // Nothing: the stub binds no control socket and has no server link.
    bool Initialize() override;
    // Nothing; true.
    bool Shutdown() override;
    // Every send answers false and sends nothing, control packets included.
    bool SendPacketToHost(NetPacket& packet, int hostId) override;
    bool SendPacket(NetPacket& packet) override;
    bool SendPacketToServer(NetPacket& packet) override;
    bool SendPacketToGroup(NetPacket& packet, const std::vector<unsigned>& objectIds) override;
};

} // namespace GAME
