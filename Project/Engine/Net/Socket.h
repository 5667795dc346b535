#pragma once

namespace GAME {

// A connected stream of bytes to one remote host, over POSIX sockets. The socket is
// closed when the object goes. Blocking calls are bounded: connecting and sending give up
// after kTimeoutMilliseconds, so a silent peer cannot stall the caller for long.
class Socket
{
public:
    static constexpr int kTimeoutMilliseconds = 5000;

    Socket() = default;
    virtual ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Resolves the host (a name or a numeric address) and connects to the first of its
    // addresses that answers. A connection already open is closed first. False for a null or
    // empty host, a port outside 1-65535, a name that does not resolve or no answer.
    bool Connect(const char* host, int port);

    // Sends `size` bytes. `flags` are added to the system's send flags. Unless
    // `allowPartial` is set, keeps sending until every byte has gone. Returns the number of
    // bytes sent, or -1 when not connected or the connection failed (it is then closed).
    int Send(const char* data, int size, int flags = 0, bool allowPartial = false);

    void Close();
    bool IsConnected() const { return descriptor >= 0; }

protected:
    // The kind of socket to open (SOCK_STREAM ...).
    virtual int GetSocketType() const = 0;

private:
    // A connected descriptor for one resolved address, or -1.
    int ConnectAddress(const void* address, unsigned addressLength, int family) const;

    int descriptor = -1;
};

} // namespace GAME
