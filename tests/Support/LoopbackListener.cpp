/*
 * Plays the remote end of a TCP connection for a test. The constructor listens and learns its
 * port, Accept takes the peer, and Receive and PeerClosed then read from that accepted socket, so
 * Accept has to succeed first. Each wait goes through poll with a limit, so a silent peer ends in
 * false or a short string, not a hang.
 */
#include "Support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace GAME {

LoopbackListener::LoopbackListener()
{
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The zeroed port asks the system to choose one, and getsockname writes the choice back into
    // address.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener, 4) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    if (accepted >= 0)
        close(accepted);
    if (listener >= 0)
        close(listener);
}

void LoopbackListener::StopListening()
{
    if (listener >= 0)
        close(listener);
    listener = -1;
}

bool LoopbackListener::Accept()
{
    pollfd entry{listener, POLLIN, 0};
    if (poll(&entry, 1, kWaitMilliseconds) != 1)
        return false;
    accepted = accept(listener, nullptr, nullptr);
    return accepted >= 0;
}

std::string LoopbackListener::Receive(size_t count)
{
    std::string received;
    char chunk[65536];
    while (received.size() < count)
    {
        // The limit starts afresh for each chunk, and the result may run past count.
        pollfd entry{accepted, POLLIN, 0};
        if (poll(&entry, 1, kWaitMilliseconds) != 1)
            break;
        const ssize_t got = recv(accepted, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        received.append(chunk, static_cast<size_t>(got));
    }
    return received;
}

bool LoopbackListener::PeerClosed()
{
    pollfd entry{accepted, POLLIN, 0};
    if (poll(&entry, 1, kWaitMilliseconds) != 1)
        return false;
    // Reading consumes a byte, so drain expected data with Receive first.
    char byte = 0;
    return recv(accepted, &byte, 1, 0) == 0;
}

void LoopbackListener::CloseAccepted()
{
    if (accepted >= 0)
        close(accepted);
    accepted = -1;
}

} // namespace GAME
