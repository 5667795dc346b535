// Packets delivered in order between two links over 127.0.0.1 (numbered,
// signed, batched into datagrams, compressed) against plain sendto/recvfrom
// of the same payloads on two raw sockets, in two ways: one datagram each
// ("Transport"), and packed as ours packs them, each payload after its
// length in datagrams of at most the link's MTU ("TransportPacked"). The
// first compares system calls as a game without batching would make them;
// the second leaves only our own work (numbering, signing, compression) as
// the difference. All receivers read alike: everything that is ready, then a
// wait only when the batch is still short. Before timing, each side delivers
// one batch that is checked against what was sent.
//
// In a session the sender's window of unacknowledged packets is trimmed by
// the answer to each heartbeat, so it holds a few seconds of game traffic
// and its memory is reused. The benchmark sends far faster than a game, so
// it answers by count instead: every kAckBatches batches, which is about
// five seconds of a busy game's packets. A run whose link counts as lost
// (its window grew past its bound) fails.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Transport/UdpSocket.h"
#include "Support/LinkTestPackets.h"

namespace {

using GAME::NetworkConnection;
using GAME::NumberedTestPacket;
using Payloads = std::vector<std::vector<uint8_t>>;

// Packets a batch sends before it waits for them all; small enough that a
// batch fits the receiving socket's buffer.
constexpr int kBatch = 16;
// A batch that has not arrived within this time ends the run as failed.
constexpr int kWaitMilliseconds = 2000;
// Batches between two acknowledgements of the receiver (512 packets).
constexpr int kAckBatches = 32;

// Argument 0: game-sized packets (a seeded mix of 20 to 200 bytes); any other
// value: every packet that many bytes.
Payloads MakePayloads(int64_t size)
{
    std::mt19937 random(62);
    std::uniform_int_distribution<int> length(20, 200);
    std::uniform_int_distribution<int> byte(0, 255);
    Payloads payloads(kBatch);
    for (auto& payload : payloads)
    {
        payload.resize(size == 0 ? static_cast<size_t>(length(random)) : static_cast<size_t>(size));
        // Game data compresses somewhat: runs of a few values.
        for (auto& value : payload)
            value = static_cast<uint8_t>(byte(random) % 8);
    }
    return payloads;
}

bool WaitReadable(int handle)
{
    pollfd entry{handle, POLLIN, 0};
    return poll(&entry, 1, kWaitMilliseconds) > 0;
}

// Two links connected to each other, the numbers of what one sent and the
// other received.
class Links
{
public:
    Links()
    {
        GAME::InitializeTimeSystem();
        from = MakeLink();
        to = MakeLink();
        from->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(to->GetPort())));
        to->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(from->GetPort())));
    }

    void Send(const Payloads& payloads)
    {
        for (const auto& payload : payloads)
        {
            NumberedTestPacket packet;
            packet.number = ++sent;
            packet.payload = payload;
            from->SendPacket(packet);
        }
        from->GetSocket().FlushSendQueue();
    }

    // False when a packet came out of order or the batch did not arrive;
    // `received`, when given, gets the payloads.
    bool Receive(Payloads* received)
    {
        int count = 0;
        while (count < kBatch)
        {
            to->Update();
            while (GAME::NetPacket* packet = to->GetPacket())
            {
                std::unique_ptr<GAME::NetPacket> owned(packet);
                auto* numbered = dynamic_cast<NumberedTestPacket*>(packet);
                if (numbered == nullptr)
                    continue;
                if (numbered->number != ++expected)
                    return false;
                if (received != nullptr)
                    received->push_back(numbered->payload);
                ++count;
            }
            if (count < kBatch && !WaitReadable(to->GetSocket().SafeGetSocketHandle()))
                return false;
        }
        // The receiver acknowledges as its heartbeat answer would, and the
        // sender takes that in its next frame.
        if (++batches % kAckBatches == 0)
        {
            GAME::HeartbeatResponsePacket answer;
            answer.ackSequenceNumber = to->GetLastInOrderSequenceNumber();
            to->SendPacket(answer);
            to->GetSocket().FlushSendQueue();
        }
        from->Update();
        return true;
    }

    bool IsHealthy() const { return !from->IsLinkLost() && !to->IsLinkLost(); }

private:
    std::unique_ptr<NetworkConnection> MakeLink()
    {
        auto link = std::make_unique<NetworkConnection>();
        link->SetPacketCreator(&creator);
        link->Bind(0, htonl(INADDR_LOOPBACK));
        return link;
    }

    GAME::LinkTestPacketCreator creator;
    std::unique_ptr<NetworkConnection> from;
    std::unique_ptr<NetworkConnection> to;
    uint32_t sent = 0;
    uint32_t expected = 0;
    uint64_t batches = 0;
};

// Two plain datagram sockets, the receiving one non-blocking.
class RawSockets
{
public:
    RawSockets() : from(MakeSocket()), to(MakeSocket()), buffer(65536)
    {
        socklen_t length = sizeof(destination);
        getsockname(to, reinterpret_cast<sockaddr*>(&destination), &length);
    }

    ~RawSockets()
    {
        close(from);
        close(to);
    }

    RawSockets(const RawSockets&) = delete;
    RawSockets& operator=(const RawSockets&) = delete;

    void Send(const Payloads& payloads)
    {
        for (const auto& payload : payloads)
            sendto(from, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                   sizeof(destination));
    }

    bool Receive(Payloads* received)
    {
        int count = 0;
        while (count < kBatch)
        {
            const ssize_t length = recvfrom(to, buffer.data(), buffer.size(), MSG_DONTWAIT, nullptr, nullptr);
            if (length >= 0)
            {
                if (received != nullptr)
                    received->emplace_back(buffer.begin(), buffer.begin() + length);
                ++count;
            }
            else if (!WaitReadable(to))
                return false;
        }
        return true;
    }

    bool IsHealthy() const { return true; }

private:
    static int MakeSocket()
    {
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        return handle;
    }

    int from;
    int to;
    sockaddr_in destination{};
    std::vector<uint8_t> buffer;
};

// The payloads one after another, each after its 2-byte length, cut into
// datagrams of at most the MTU our links use (1400 bytes without options);
// the receiver joins the datagrams and splits the payloads out again.
class PackedRawSockets
{
public:
    static constexpr size_t kDatagramBytes = 1400;

    void Send(const Payloads& payloads)
    {
        stream.clear();
        for (const auto& payload : payloads)
        {
            stream.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
            stream.push_back(static_cast<uint8_t>(payload.size() >> 8));
            stream.insert(stream.end(), payload.begin(), payload.end());
        }
        sockets.SendBytes(stream.data(), stream.size(), kDatagramBytes);
    }

    bool Receive(Payloads* received)
    {
        joined.clear();
        size_t at = 0;
        int count = 0;
        while (count < kBatch)
        {
            if (!sockets.ReceiveInto(joined))
                return false;
            // Every whole payload that has arrived.
            while (joined.size() - at >= 2)
            {
                const size_t length = joined[at] | (static_cast<size_t>(joined[at + 1]) << 8);
                if (joined.size() - at - 2 < length)
                    break;
                if (received != nullptr)
                    received->emplace_back(joined.begin() + static_cast<ptrdiff_t>(at + 2),
                                           joined.begin() + static_cast<ptrdiff_t>(at + 2 + length));
                at += 2 + length;
                ++count;
            }
        }
        return true;
    }

    bool IsHealthy() const { return true; }

private:
    struct Pair
    {
        Pair() : from(MakeSocket()), to(MakeSocket())
        {
            socklen_t length = sizeof(destination);
            getsockname(to, reinterpret_cast<sockaddr*>(&destination), &length);
        }
        ~Pair()
        {
            close(from);
            close(to);
        }
        Pair(const Pair&) = delete;
        Pair& operator=(const Pair&) = delete;

        void SendBytes(const uint8_t* bytes, size_t count, size_t datagramBytes)
        {
            for (size_t at = 0; at < count; at += datagramBytes)
                sendto(from, bytes + at, std::min(datagramBytes, count - at), 0,
                       reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
        }

        // Appends the next datagram, waiting for one when none is ready.
        bool ReceiveInto(std::vector<uint8_t>& bytes)
        {
            for (;;)
            {
                const ssize_t length = recvfrom(to, buffer, sizeof(buffer), MSG_DONTWAIT, nullptr, nullptr);
                if (length >= 0)
                {
                    bytes.insert(bytes.end(), buffer, buffer + length);
                    return true;
                }
                if (!WaitReadable(to))
                    return false;
            }
        }

        static int MakeSocket()
        {
            const int handle = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            return handle;
        }

        int from;
        int to;
        sockaddr_in destination{};
        uint8_t buffer[65536];
    };

    Pair sockets;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> joined;
};

template <class Transport>
void RunTransport(benchmark::State& state)
{
    Transport transport;
    const Payloads payloads = MakePayloads(state.range(0));
    Payloads delivered;
    transport.Send(payloads);
    if (!transport.Receive(&delivered) || delivered != payloads)
    {
        state.SkipWithError("the checked batch did not arrive as sent");
        return;
    }
    for (auto _ : state)
    {
        transport.Send(payloads);
        if (!transport.Receive(nullptr))
        {
            state.SkipWithError("a batch did not arrive, or not in order");
            return;
        }
    }
    if (!transport.IsHealthy())
    {
        state.SkipWithError("the link counts as lost");
        return;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

} // namespace

// 0: game-sized packets (targets: at most 1.0 of the one-datagram-each
// baseline's time, and the packed ratio as low as we can bring it); 4096:
// fragmented packets, reported only.
BENCHMARK(RunTransport<Links>)->Name("Transport/Ours")->Arg(0)->Arg(4096);
BENCHMARK(RunTransport<RawSockets>)->Name("Transport/Baseline")->Arg(0)->Arg(4096);
BENCHMARK(RunTransport<Links>)->Name("TransportPacked/Ours")->Arg(0)->Arg(4096);
BENCHMARK(RunTransport<PackedRawSockets>)->Name("TransportPacked/Baseline")->Arg(0)->Arg(4096);
