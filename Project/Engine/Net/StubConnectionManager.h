#pragma once

#include "Engine/Net/ConnectionManager.h"

namespace GAME {

// The offline role of single-player play: nothing goes over a network; the
// game's messages are applied locally, and a packet sent to the server is
// looped back to this machine, which is its own server.
class StubConnectionManager : public ConnectionManager
{
public:
    // The host that packets looped back come from: the local server.
    static constexpr int kLoopbackHostId = 0;

    StubConnectionManager();
    ~StubConnectionManager() override;

    void Update(int milliseconds) override;
    bool Shutdown() override;
    // Delivers the packet's bytes at once as received from host 0 (see
    // DeliverReceived); the caller keeps the packet. False when nothing took
    // it.
    bool SendPacketToServer(NetPacket& packet) override;
};

} // namespace GAME
