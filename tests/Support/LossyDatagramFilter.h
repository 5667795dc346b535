#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <vector>

#include "Engine/Net/Transport/UdpSocket.h"

namespace GAME {

// A bad network for one socket's outgoing datagrams, by a seeded pattern: some are dropped,
// some sent twice, some held back and sent after up to `reorderDepth` later ones. Percentages
// are of the datagrams offered. Release sends whatever is still held.
class LossyDatagramFilter : public DatagramFilter
{
public:
    LossyDatagramFilter(uint32_t seed, int dropPercent, int duplicatePercent, int reorderDepth);

    int Filter(UdpSocket& socket, const char* datagram, int length, const sockaddr_in& to) override;
    void Release(UdpSocket& socket);

    int GetOffered() const { return offered; }
    int GetDropped() const { return dropped; }
    int GetDuplicated() const { return duplicated; }
    int GetHeldBack() const { return heldBack; }

private:
    struct Held
    {
        std::vector<char> bytes;
        sockaddr_in to;
        int sendAfter;
    };

    uint32_t Next(uint32_t range);
    void SendDue(UdpSocket& socket);

    uint32_t state;
    int dropPercent;
    int duplicatePercent;
    int reorderDepth;
    std::vector<Held> held;
    int offered = 0;
    int dropped = 0;
    int duplicated = 0;
    int heldBack = 0;
};

// Keeps every outgoing datagram instead of sending it, for a test to deliver in its own order.
class CapturingDatagramFilter : public DatagramFilter
{
public:
    int Filter(UdpSocket& socket, const char* datagram, int length, const sockaddr_in& to) override;

    struct Datagram
    {
        std::vector<char> bytes;
        sockaddr_in to;
    };
    std::vector<Datagram> captured;
};

} // namespace GAME
