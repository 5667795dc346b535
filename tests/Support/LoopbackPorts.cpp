/*
 * Supplies loopback addresses, free UDP ports and a receiving socket to tests that watch what is
 * sent. The receiver binds in its constructor; if that fails its port stays 0, so check GetPort
 * before sending to it.
 */
#include "Support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Engine/Core/Thread.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/UdpSocket.h"

namespace GAME {

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int FindFreeUdpPort()
{
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle < 0)
        return 0;
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // From here another program may take the port, so the caller should bind it soon.
    close(handle);
    return port;
}

LoopbackReceiver::LoopbackReceiver(NetworkPacketCreatorBase* creator) : socket(std::make_unique<UdpSocket>())
{
    socket->SetPacketCreator(creator);
    if (socket->Bind(0, htonl(INADDR_LOOPBACK)))
        port = socket->GetLocalPort();
}

// Defined here, where UdpSocket is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
LoopbackReceiver::~LoopbackReceiver() = default;

std::unique_ptr<NetPacket> LoopbackReceiver::Receive()
{
    // The bound is 2000 tries with a sleep after each empty one, not a clock.
    for (int i = 0; i < 2000; ++i)
    {
        if (NetPacket* packet = socket->GetPacket())
            return std::unique_ptr<NetPacket>(packet);
        ThreadSleep(1);
    }
    return nullptr;
}

std::unique_ptr<NetPacket> LoopbackReceiver::Poll()
{
    return std::unique_ptr<NetPacket>(socket->GetPacket());
}

} // namespace GAME
