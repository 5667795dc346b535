#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Singleton.h"

namespace GAME {

class NetPacket;
class TcpSocket;

// Sends packets over one TCP connection to a diagnostics listener whose host and port the
// caller chooses at run time. Only the bytes of the packets handed to Send travel. Takes no
// lock: one thread at a time uses it.
class RemoteLog : public Singleton<RemoteLog>
{
public:
    // Remembers the destination and connects to it (closing an earlier connection); false
    // when the connection could not be made.
    bool Connect(const std::string& host, int port);
    // Prepares the packet and sends its out buffer whole. 0 when it went, -1 when there is
    // no connection, the packet built nothing or the connection failed.
    int Send(NetPacket& packet);
    // Nothing to do each frame: packets go out as they are sent.
    void Update(int milliseconds);

    const std::string& GetHost() const { return host; }
    int GetPort() const { return port; }
    bool IsConnected() const;

private:
    friend class Singleton<RemoteLog>;

    RemoteLog();
    ~RemoteLog();

    std::string host;
    int port = 0;
    std::unique_ptr<TcpSocket> socket;
};

} // namespace GAME
