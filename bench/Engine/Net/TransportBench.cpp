// Packets delivered in order between two links over 127.0.0.1 (numbered,
// signed, batched into datagrams, compressed) against plain sendto/recvfrom
// of the same payloads, one datagram each, on two raw sockets.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Net/NetworkConnection.h"
#include "Engine/Net/UdpSocket.h"
#include "Support/LinkTestPackets.h"

namespace {

using GAME::NetworkConnection;
using GAME::NumberedTestPacket;

// Packets a batch sends before it waits for them all; small enough that a
// batch fits the receiving socket's buffer.
constexpr int kBatch = 16;
// A batch that has not arrived within this time ends the run as failed.
constexpr int kWaitMilliseconds = 2000;

// Argument 0: game-sized packets (a seeded mix of 20 to 200 bytes); any other
// value: every packet that many bytes.
std::vector<std::vector<uint8_t>> MakePayloads(int64_t size)
{
    std::mt19937 random(62);
    std::uniform_int_distribution<int> length(20, 200);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::vector<uint8_t>> payloads(kBatch);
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

void Transport_Ours(benchmark::State& state)
{
    GAME::InitializeTimeSystem();
    GAME::LinkTestPacketCreator creator;
    auto makeLink = [&creator] {
        auto link = std::make_unique<NetworkConnection>();
        link->SetPacketCreator(&creator);
        link->Bind(0, htonl(INADDR_LOOPBACK));
        return link;
    };
    auto from = makeLink();
    auto to = makeLink();
    from->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(to->GetPort())));
    to->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(from->GetPort())));
    const auto payloads = MakePayloads(state.range(0));
    uint32_t sent = 0;
    uint32_t expected = 0;
    for (auto _ : state)
    {
        for (const auto& payload : payloads)
        {
            NumberedTestPacket packet;
            packet.number = ++sent;
            packet.payload = payload;
            from->SendPacket(packet);
        }
        from->GetSocket().FlushSendQueue();
        int received = 0;
        while (received < kBatch)
        {
            to->Update();
            while (GAME::NetPacket* packet = to->GetPacket())
            {
                auto* numbered = dynamic_cast<NumberedTestPacket*>(packet);
                if (numbered != nullptr)
                {
                    if (numbered->number != ++expected)
                    {
                        state.SkipWithError("a packet arrived out of order");
                        delete packet;
                        return;
                    }
                    ++received;
                }
                delete packet;
            }
            if (received < kBatch && !WaitReadable(to->GetSocket().SafeGetSocketHandle()))
            {
                state.SkipWithError("a batch did not arrive");
                return;
            }
        }
        // The sender takes the acknowledgements, as a frame would.
        from->Update();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Transport_Baseline(benchmark::State& state)
{
    auto makeSocket = [] {
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        return handle;
    };
    const int from = makeSocket();
    const int to = makeSocket();
    sockaddr_in destination{};
    socklen_t length = sizeof(destination);
    getsockname(to, reinterpret_cast<sockaddr*>(&destination), &length);
    const auto payloads = MakePayloads(state.range(0));
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state)
    {
        for (const auto& payload : payloads)
            sendto(from, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                   sizeof(destination));
        for (int received = 0; received < kBatch; ++received)
        {
            if (!WaitReadable(to))
            {
                state.SkipWithError("a batch did not arrive");
                close(from);
                close(to);
                return;
            }
            benchmark::DoNotOptimize(recvfrom(to, buffer.data(), buffer.size(), 0, nullptr, nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    close(from);
    close(to);
}

} // namespace

// 0: game-sized packets (target: at least 0.9 of the baseline's packet rate);
// 4096: fragmented packets, reported only.
BENCHMARK(Transport_Ours)->Name("Transport/Ours")->Arg(0)->Arg(4096);
BENCHMARK(Transport_Baseline)->Name("Transport/Baseline")->Arg(0)->Arg(4096);
