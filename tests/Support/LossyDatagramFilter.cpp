/*
 * Decides the fate of a socket's outgoing datagrams. Filter first counts down the held ones and
 * sends those due, then draws whether to drop the new one, double it, and hold each copy. Held
 * copies move only on a later Filter call or on Release, so a test calls Release at its end.
 */
#include "Support/LossyDatagramFilter.h"

namespace GAME {

// Seed 0 becomes 1 because xorshift never leaves a zero state.
LossyDatagramFilter::LossyDatagramFilter(uint32_t seed, int dropPercent, int duplicatePercent, int reorderDepth)
    : state(seed == 0 ? 1 : seed), dropPercent(dropPercent), duplicatePercent(duplicatePercent),
      reorderDepth(reorderDepth)
{
}

uint32_t LossyDatagramFilter::Next(uint32_t range)
{
    // xorshift32: the same pattern for the same seed on every machine.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % range;
}

void LossyDatagramFilter::SendDue(UdpSocket& socket)
{
    for (auto it = held.begin(); it != held.end();)
    {
        if (--it->sendAfter <= 0)
        {
            socket.SendDatagram(it->bytes.data(), static_cast<int>(it->bytes.size()), it->to);
            it = held.erase(it);
        }
        else
            ++it;
    }
}

int LossyDatagramFilter::Filter(UdpSocket& socket, const char* datagram, int length, const sockaddr_in& to)
{
    ++offered;
    SendDue(socket);
    // The draw is 0 to 99, so 0 percent never drops and 100 always does. A drop still returns the
    // full length, as the other paths do.
    if (static_cast<int>(Next(100)) < dropPercent)
    {
        ++dropped;
        return length;
    }
    const int copies = static_cast<int>(Next(100)) < duplicatePercent ? 2 : 1;
    duplicated += copies - 1;
    for (int copy = 0; copy < copies; ++copy)
    {
        if (reorderDepth > 0 && Next(3) == 0)
        {
            ++heldBack;
            // With a depth of 3 the draw gives 0 to 2, so the copy waits 1 to 3 Filter calls; at 1
            // it leaves just before the next datagram is handled.
            held.push_back({std::vector<char>(datagram, datagram + length), to, 1 + static_cast<int>(Next(reorderDepth))});
        }
        else
            socket.SendDatagram(datagram, length, to);
    }
    return length;
}

void LossyDatagramFilter::Release(UdpSocket& socket)
{
    for (const Held& entry : held)
        socket.SendDatagram(entry.bytes.data(), static_cast<int>(entry.bytes.size()), entry.to);
    held.clear();
}

int CapturingDatagramFilter::Filter(UdpSocket&, const char* datagram, int length, const sockaddr_in& to)
{
    captured.push_back({std::vector<char>(datagram, datagram + length), to});
    return length;
}

} // namespace GAME
