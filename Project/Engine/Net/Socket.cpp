/*
 * Opens, feeds and closes one POSIX stream descriptor, where -1 means not connected. Connect
 * resolves the host and hands each address to ConnectAddress, which connects in non-blocking mode
 * to bound the wait, then returns to blocking mode for Send. A failed Send closes the descriptor,
 * so Connect must succeed again before more data can go.
 */
#include "Engine/Net/Socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace GAME {

namespace {

bool SetBlocking(int descriptor, bool blocking)
{
    const int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0)
        return false;
    // Changes just the O_NONBLOCK bit, keeping the descriptor's other status flags as read above.
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(descriptor, F_SETFL, wanted) == 0;
}

// Waits for a non-blocking connect to finish; true when it succeeded.
bool FinishConnect(int descriptor)
{
    pollfd entry{descriptor, POLLOUT, 0};
    int ready = 0;
    do
        ready = poll(&entry, 1, Socket::kTimeoutMilliseconds);
    while (ready < 0 && errno == EINTR);
    // Zero means the wait timed out, a negative value that poll itself failed.
    if (ready <= 0)
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    // A refused connection also wakes poll, so SO_ERROR decides whether the connect really
    // succeeded.
    return getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

} // namespace

Socket::~Socket()
{
    Close();
}

void Socket::Close()
{
    if (descriptor >= 0)
        close(descriptor);
    // Resetting to -1 makes a repeated Close harmless, as when the destructor follows an explicit
    // one.
    descriptor = -1;
}

int Socket::ConnectAddress(const void* address, unsigned addressLength, int family) const
{
    const int candidate = socket(family, GetSocketType() | SOCK_CLOEXEC, 0);
    if (candidate < 0)
        return -1;

    bool connected = false;
    if (SetBlocking(candidate, false))
    {
        const int result = connect(candidate, static_cast<const sockaddr*>(address), addressLength);
        if (result == 0)
            connected = true;
        else if (errno == EINPROGRESS)
            connected = FinishConnect(candidate);
    }
    if (connected && SetBlocking(candidate, true))
    {
        // Splits milliseconds into seconds and microseconds: 5000 gives 5 and 0, while 1500 would
        // give 1 and 500000.
        timeval timeout{kTimeoutMilliseconds / 1000, (kTimeoutMilliseconds % 1000) * 1000};
        setsockopt(candidate, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        return candidate;
    }
    close(candidate);
    return -1;
}

bool Socket::Connect(const char* host, int port)
{
    Close();
    if (host == nullptr || host[0] == '\0' || port < 1 || port > 65535)
        return false;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = GetSocketType();
    addrinfo* addresses = nullptr;
    if (getaddrinfo(host, std::to_string(port).c_str(), &hints, &addresses) != 0)
        return false;

    // Stops at the first address that yields a descriptor; failed ones leave it at -1 and the loop
    // goes on.
    for (const addrinfo* address = addresses; address != nullptr && descriptor < 0; address = address->ai_next)
        descriptor = ConnectAddress(address->ai_addr, address->ai_addrlen, address->ai_family);
    freeaddrinfo(addresses);
    return descriptor >= 0;
}

int Socket::Send(const char* data, int size, int flags, bool allowPartial)
{
    if (descriptor < 0 || size < 0 || (data == nullptr && size > 0))
        return -1;

    int sent = 0;
    while (sent < size)
    {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return instead of a
        // SIGPIPE that could end the process.
        const ssize_t result = send(descriptor, data + sent, static_cast<size_t>(size - sent), flags | MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
        {
            // A timed-out or broken stream has lost its place: nothing later may follow it.
            Close();
            return -1;
        }
        sent += static_cast<int>(result);
        if (allowPartial)
            break;
    }
    return sent;
}

} // namespace GAME
