#pragma once

#include <netinet/in.h>

#include <memory>

namespace GAME {

class NetPacket;
class NetworkPacketCreatorBase;
class UdpSocket;

// 127.0.0.1 at a port (host order).
sockaddr_in LoopbackAddress(int port);
// A UDP port on 127.0.0.1 that nothing held a moment ago.
int FindFreeUdpPort();

// A datagram socket bound to 127.0.0.1 at a port the system picks, reading with the given
// factory; for tests that look at what a manager sends.
class LoopbackReceiver
{
public:
    explicit LoopbackReceiver(NetworkPacketCreatorBase* creator);
    ~LoopbackReceiver();

    int GetPort() const { return port; }
    sockaddr_in GetAddress() const { return LoopbackAddress(port); }
    // The next packet that arrives within a bounded wait, or null.
    std::unique_ptr<NetPacket> Receive();
    // Null unless a packet is already there.
    std::unique_ptr<NetPacket> Poll();
    UdpSocket& GetSocket() { return *socket; }

private:
    std::unique_ptr<UdpSocket> socket;
    int port = 0;
};

} // namespace GAME
