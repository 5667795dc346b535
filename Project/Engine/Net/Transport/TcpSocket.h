#pragma once

#include "Engine/Net/Transport/Socket.h"

namespace GAME {

// A blocking stream socket (the remote log's). Connecting starts a receive thread, "Receive
// Thread", which reads until the peer closes and drops what it reads: nothing in the engine
// takes data from the remote log. Sends go out unchanged, not compressed; connecting and
// sending are bounded by kTimeoutMilliseconds so a silent peer cannot stall the caller long.
class TcpSocket : public Socket
{
public:
    static constexpr int kTimeoutMilliseconds = 5000;

    TcpSocket();
    ~TcpSocket() override;

    bool CreateSocket() override;
    int Listen() override;
    // Takes the next connection into `client` and starts its receive thread.
    bool Accept(Socket* client) override;
    // Resolves the host (a dotted address or a name) and connects; a connection already open is
    // closed first. False for a null host, a port outside 1-65535, a name that does not
    // resolve or no answer.
    bool Connect(const char* host, int port) override;
    // Shuts the stream down both ways (which wakes the receive thread), joins the thread and
    // closes the handle.
    void Disconnect() override;
    // Direct sends keep going until every byte has gone; a broken or timed-out stream is
    // closed and the result is -1 (SOCKET_ERROR).
    int Receive(char* buffer, int size, int flags) override;
    void FlushSendQueue() override;
    void ReceiveThread() override;

    bool IsConnected() { return connected && SafeGetSocketHandle() != kInvalidHandle; }
    void Close() { Disconnect(); }

protected:
    int InternalSend(const char* data, int length, int flags) override;

private:
    bool connected = false;
};

} // namespace GAME
