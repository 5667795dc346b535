// A hosting server's frame cost per datagram received from a joined client, while connect
// handshakes are in progress, against the same frames with none: the handshakes a flood of
// connect requests leaves (at most the bound of them) must not tax every other packet.
//
// Each iteration is one frame of the server: the client's link sends a batch of game-sized
// packets, one datagram each, and the server's frame update reads them all (a second update
// only when the socket had not yet seen them all). The handshakes are started, each at a
// source of its own, as a forger's requests from distinct ports would leave them.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>

#include <memory>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Support/LinkTestPackets.h"
#include "Support/LoopbackPorts.h"

namespace {

using GAME::NetworkConnection;

constexpr int kBatch = 32;
// Frames between two acknowledgements of what the client sent, as heartbeats would give.
constexpr int kAckFrames = 32;

class BenchServer : public GAME::ServerConnectionManager
{
public:
    in_addr GetLocalIP() override
    {
        in_addr address{};
        address.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void AddHandshakes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<GAME::NetworkAddressResolver> resolver(CreateAddressResolver(GAME::ADDRESS_RESOLVER_LAN));
            resolver->Start(htonl(INADDR_LOOPBACK), static_cast<unsigned short>(20000 + i), 7000 + i);
            AddAddressResolver(std::move(resolver), GAME::LoopbackAddress(20000 + i));
        }
    }
};

class Session
{
public:
    explicit Session(int handshakes)
    {
        GAME::InitializeTimeSystem();
        server.SetListeningPort(GAME::FindFreeUdpPort());
        server.SetFirstConnectionPort(GAME::FindFreeUdpPort());
        server.EnableHeartbeat(false);
        healthy = server.Initialize() && client.Bind(0, htonl(INADDR_LOOPBACK));
        client.SetPacketCreator(&creator);
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        host = healthy ? server.CreateNewConnection(new NetworkConnection, loopback, client.GetPort(), 11) : -1;
        GAME::HostTableEntry* entry = server.GetHostTable().FindLive(host);
        healthy = healthy && entry != nullptr;
        if (!healthy)
            return;
        entry->linkState = GAME::HOST_LINK_ENABLED;
        entry->connection->SetPacketCreator(&creator);
        link = entry->connection;
        client.Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(link->GetPort())));
        server.AddHandshakes(handshakes);
    }

    ~Session() { server.Shutdown(); }

    bool Frame()
    {
        for (int i = 0; i < kBatch; ++i)
        {
            GAME::NumberedTestPacket packet;
            packet.number = ++sent;
            packet.payload.assign(40 + sent % 100, static_cast<uint8_t>(sent));
            client.SendPacket(packet);
            client.GetSocket().FlushSendQueue();
        }
        for (int tries = 0; tries < 100 && link->GetLastInOrderSequenceNumber() < sent; ++tries)
        {
            server.Update(16);
            if (link->GetLastInOrderSequenceNumber() < sent)
            {
                pollfd entry{link->GetSocket().SafeGetSocketHandle(), POLLIN, 0};
                poll(&entry, 1, 100);
            }
        }
        if (++frames % kAckFrames == 0)
        {
            GAME::HeartbeatResponsePacket answer;
            answer.ackSequenceNumber = link->GetLastInOrderSequenceNumber();
            link->SendPacket(answer);
            link->GetSocket().FlushSendQueue();
            client.Update();
            while (GAME::NetPacket* packet = client.GetPacket())
                delete packet;
        }
        return link->GetLastInOrderSequenceNumber() == sent;
    }

    bool IsHealthy() const { return healthy; }
    size_t GetHandshakes() const { return server.GetAddressResolvers().size(); }

private:
    GAME::LinkTestPacketCreator creator;
    BenchServer server;
    NetworkConnection client;
    NetworkConnection* link = nullptr;
    int host = -1;
    uint32_t sent = 0;
    uint64_t frames = 0;
    bool healthy = false;
};

void RunFrames(benchmark::State& state, int handshakes)
{
    Session session(handshakes);
    if (!session.IsHealthy() || session.GetHandshakes() != static_cast<size_t>(handshakes))
    {
        state.SkipWithError("the session did not start");
        return;
    }
    for (auto _ : state)
        if (!session.Frame())
        {
            state.SkipWithError("a frame's datagrams did not all arrive");
            return;
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void WithHandshakes(benchmark::State& state)
{
    RunFrames(state, static_cast<int>(state.range(0)));
}

// The baseline takes the same argument and keeps no handshake.
void WithoutHandshakes(benchmark::State& state)
{
    RunFrames(state, 0);
}

} // namespace

// 64 is the default bound (target at the bound: at most 1.2 of the baseline).
BENCHMARK(WithHandshakes)->Name("ServerFrame/Ours")->Arg(16)->Arg(GAME::NetworkLimits::kDefaultHandshakes);
BENCHMARK(WithoutHandshakes)->Name("ServerFrame/Baseline")->Arg(16)->Arg(GAME::NetworkLimits::kDefaultHandshakes);
