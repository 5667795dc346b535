/*
 * Keeps one TCP connection and sends packets over it, returning 0 for a packet sent in full and -1
 * otherwise.
 */
#include "Engine/Diagnostics/RemoteLog.h"

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/TcpSocket.h"

namespace GAME {

RemoteLog::RemoteLog() : socket(std::make_unique<TcpSocket>()) {}

// The socket closes its connection as it goes.
RemoteLog::~RemoteLog() = default;

bool RemoteLog::Connect(const std::string& newHost, int newPort)
{
    host = newHost;
    port = newPort;
    return socket->Connect(host.c_str(), port);
}

int RemoteLog::Send(NetPacket& packet)
{
    // Has to run first, since the buffer and size read below are those of the prepared packet.
    const unsigned size = packet.PrepareOutBuffer();
    if (size == 0 || packet.GetOutBuffer() == nullptr || !socket->IsConnected())
        return -1;
    const int sent = socket->Send(packet.GetOutBuffer(), static_cast<int>(packet.GetOutBufferSize()), 0, false);
    // A partly sent packet counts as failed.
    return sent == static_cast<int>(packet.GetOutBufferSize()) ? 0 : -1;
}

void RemoteLog::Update(int) {}

bool RemoteLog::IsConnected() const
{
    return socket->IsConnected();
}

} // namespace GAME
