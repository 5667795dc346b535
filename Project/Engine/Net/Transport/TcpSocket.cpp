/*
 * Runs a TCP stream whose connect and sends are bounded in time, while a separate thread reads and
 * drops what arrives. Connect clears any earlier stream, waits for the peer with poll and then
 * starts the thread; queued bytes leave through FlushSendQueue and InternalSend, and a failed send
 * ends in Disconnect. The caller's side and the thread share the handle, the shutdown flag and the
 * terminate flag. The thread itself does not close the handle: it raises flags, and Disconnect
 * joins it before closing.
 */
#include "Engine/Net/Transport/TcpSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "Engine/Net/Transport/NetworkErrors.h"

namespace GAME {

namespace {

bool SetBlocking(int descriptor, bool blocking)
{
    const int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0)
        return false;
    // Only the O_NONBLOCK bit changes, so the other status flags of the descriptor survive.
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(descriptor, F_SETFL, wanted) == 0;
}

// Connects within the time bound, then leaves the socket blocking with a send timeout.
bool ConnectBounded(int descriptor, const sockaddr_in& address)
{
    if (!SetBlocking(descriptor, false))
        return false;
    // A non-blocking connect that cannot finish at once fails with EINPROGRESS; another error is a
    // failure with nothing to wait for.
    bool connected = connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd entry{descriptor, POLLOUT, 0};
        int ready = 0;
        do
            ready = poll(&entry, 1, TcpSocket::kTimeoutMilliseconds);
        while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof(error);
        // poll also reports a refused connection as ready, so SO_ERROR tells success from failure.
        // A timeout leaves ready at 0 and fails here.
        connected = ready > 0 && getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!connected || !SetBlocking(descriptor, true))
        return false;
    // The limit of 5000 gives 5 seconds and 0 microseconds; 2500 would give 2 and 500000.
    timeval timeout{TcpSocket::kTimeoutMilliseconds / 1000, (TcpSocket::kTimeoutMilliseconds % 1000) * 1000};
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    return true;
}

} // namespace

TcpSocket::TcpSocket()
{
    CreateSocket();
}

TcpSocket::~TcpSocket()
{
    Disconnect();
}

bool TcpSocket::CreateSocket()
{
    SafeSetSocketHandle(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    SafeSetShutdownFlag(false);
    return SafeGetSocketHandle() != kInvalidHandle;
}

int TcpSocket::Listen()
{
    return listen(SafeGetSocketHandle(), SOMAXCONN);
}

bool TcpSocket::Accept(Socket* client)
{
    if (client == nullptr)
        return false;
    const int accepted = accept4(SafeGetSocketHandle(), nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0)
        return false;
    client->SafeSetSocketHandle(accepted);
    client->SafeSetShutdownFlag(false);
    if (auto* stream = dynamic_cast<TcpSocket*>(client); stream != nullptr)
    {
        stream->connected = true;
        if (!HasReceiveThread())
            stream->StartReceiveThread();
    }
    return true;
}

bool TcpSocket::Connect(const char* host, int port)
{
    Disconnect();
    if (host == nullptr || host[0] == '\0' || port < 1 || port > 65535)
        return false;
    sockaddr_in address{};
    if (!BuildAddress(address, host, port))
        return false;
    if (SafeGetSocketHandle() == kInvalidHandle && !CreateSocket())
        return false;
    if (!ConnectBounded(SafeGetSocketHandle(), address))
    {
        LogError(LastSocketError());
        Disconnect();
        return false;
    }
    connected = true;
    StartReceiveThread();
    return true;
}

void TcpSocket::Disconnect()
{
    bound = false;
    connected = false;
    const int current = SafeGetSocketHandle();
    if (current != kInvalidHandle)
    {
        // Both ways: our sends end, and a receive blocked on the thread returns at once.
        shutdown(current, SHUT_RDWR);
        SafeSetShutdownFlag(true);
    }
    // The order matters: the flag stops the loop, the shutdown above wakes a blocked recv so that
    // the join can finish, and the handle is closed last, because the system could give its number
    // to another file while the thread still reads from it.
    SafeSetTerminateThread(true);
    HandleReceiveThreadTermination();
    CloseHandle();
}

int TcpSocket::Receive(char* buffer, int size, int flags)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const ssize_t result = recv(SafeGetSocketHandle(), buffer, static_cast<size_t>(size), flags);
    return static_cast<int>(result);
}

// The queue is emptied whatever the send returned, so bytes of a failed send are not tried again
// on a later stream.
void TcpSocket::FlushSendQueue()
{
    InternalSend(sendQueue, static_cast<int>(sendQueueLength), 0);
    sendQueueLength = 0;
}

int TcpSocket::InternalSend(const char* data, int length, int flags)
{
    const int current = SafeGetSocketHandle();
    if (current == kInvalidHandle)
        return -1;
    int sent = 0;
    // send may take only part of the data: if it accepts 600 of 1000 bytes, the next turn sends
    // the other 400 from offset 600.
    while (sent < length)
    {
        // Without MSG_NOSIGNAL, writing to a stream the peer has closed would raise SIGPIPE, which
        // ends the process by default.
        const ssize_t result = send(current, data + sent, static_cast<size_t>(length - sent), flags | MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
        {
            // A timed-out or broken stream has lost its place: nothing later may follow it.
            LogError(LastSocketError());
            Disconnect();
            return -1;
        }
        sent += static_cast<int>(result);
    }
    return sent;
}

void TcpSocket::ReceiveThread()
{
    char block[SEND_QUEUE_SIZE];
    while (!SafeGetTerminateThread())
    {
        const int current = SafeGetSocketHandle();
        if (current == kInvalidHandle)
            break;
        const ssize_t result = recv(current, block, sizeof(block), 0);
        if (result < 0)
        {
            if (errno == EINTR)
                continue;
            // An error other than an interruption ends the loop at its next test; the handle stays
            // open until Disconnect.
            SafeSetTerminateThread(true);
        }
        else if (result == 0)
        {
            // The peer closed its end: close ours for sending too.
            if (!SafeGetShutdownFlag())
            {
                shutdown(current, SHUT_WR);
                SafeSetShutdownFlag(true);
            }
            SafeSetTerminateThread(true);
        }
        // Received blocks have no reader in the engine and are dropped.
    }
}

} // namespace GAME
