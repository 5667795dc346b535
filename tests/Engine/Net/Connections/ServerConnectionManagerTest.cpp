#include <arpa/inet.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Support/ForgedPeer.h"
#include "Support/LinkTestPackets.h"
#include "Support/LoopbackPorts.h"
#include "Support/SessionFixture.h"

namespace GAME {
namespace {

in_addr Loopback()
{
    in_addr address{};
    address.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A client's end of a link to the server, made by hand: the server adds the
// host (in the control state) and the two links are pointed at each other.
struct Peer
{
    std::unique_ptr<NetworkConnection> link = std::make_unique<NetworkConnection>();
    int hostId = -1;

    bool Join(ServerConnectionManager& server, int tag)
    {
        if (!link->Bind(0, htonl(INADDR_LOOPBACK)))
            return false;
        hostId = server.CreateNewConnection(new NetworkConnection, Loopback(), link->GetPort(), tag);
        HostTableEntry* entry = server.GetHostTable().FindLive(hostId);
        if (entry == nullptr)
            return false;
        return link->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(entry->connection->GetPort())));
    }

    // Sends at once (the link's own frame would send what it queued).
    void Send(NetPacket& packet)
    {
        link->SendPacket(packet);
        link->GetSocket().FlushSendQueue();
    }

    // The types of every packet that reached this end so far.
    std::vector<int> Received()
    {
        link->Update();
        std::vector<int> types;
        while (NetPacket* packet = link->GetPacket())
        {
            types.push_back(static_cast<int>(packet->GetPacketType()));
            delete packet;
        }
        return types;
    }
};

int Count(const std::vector<int>& types, int type)
{
    return static_cast<int>(std::count(types.begin(), types.end(), type));
}

class ServerConnectionManagerTest : public SessionFixture
{
protected:
    bool Saw(int type, int sender) const
    {
        for (const auto& [seenType, seenSender] : controller.packets)
            if (seenType == type && seenSender == sender)
                return true;
        return false;
    }
};

TEST_F(ServerConnectionManagerTest, InitialisingConnectsHostZeroToItselfThroughARealLink)
{
    ASSERT_TRUE(server->Initialize());
    EXPECT_EQ(server->GetLocalHostID(), 0);
    EXPECT_TRUE(server->IsConnectedToServer());
    HostTableEntry* self = server->GetHostTable().FindLive(0);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->connection, server->GetServerConnection());
    EXPECT_EQ(self->linkState, HOST_LINK_ENABLED);
    EXPECT_FALSE(self->ownsConnection);
    EXPECT_EQ(ntohs(self->connection->GetRemoteAddress()->sin_port), self->connection->GetPort());

    NumberedTestPacket packet;
    packet.number = 7;
    EXPECT_TRUE(server->SendPacketToServer(packet));
    EXPECT_EQ(packet.GetHeader().hostId, 0);
    EXPECT_TRUE(controller.packets.empty()) << "nothing is handed over before the link delivers it";
    ASSERT_TRUE(FramesUntil([&] { return Saw(NumberedTestPacket::kType, 0); }, 5));
}

TEST_F(ServerConnectionManagerTest, QueriesAreAnsweredToTheirSourceOnlyWhileTheLanServiceRuns)
{
    ASSERT_TRUE(server->Initialize());
    LoopbackReceiver asker(&creator);
    ASSERT_NE(asker.GetPort(), 0);
    auto ask = [&] {
        ClientServerQueryPacket query;
        // The address inside names another machine: the answer must not go there.
        inet_pton(AF_INET, "127.0.0.9", &query.clientAddress);
        query.timestamp = 4321;
        const unsigned size = query.PrepareOutBuffer();
        asker.GetSocket().SetRemoteAddress(LoopbackAddress(server->GetListeningPort()));
        asker.GetSocket().Send(query.GetOutBuffer(), static_cast<int>(size), 0, false);
        Frame();
        Frame();
        return asker.Poll();
    };

    EXPECT_EQ(ask(), nullptr) << "no LAN service";
    server->InitializeForLAN();
    EXPECT_EQ(ask(), nullptr) << "requested, but the network is not enabled yet";
    server->GlobalEnableNetwork();
    Frame();
    ASSERT_TRUE(server->IsLANInitialized());

    engine->GetGameInfo().SetGameName(std::string("Evening"));
    std::unique_ptr<NetPacket> answer = ask();
    ASSERT_NE(answer, nullptr);
    ASSERT_EQ(answer->GetPacketType(), ServerAnnouncePacket::kType);
    auto* announce = static_cast<ServerAnnouncePacket*>(answer.get());
    EXPECT_EQ(announce->timestamp, 4321u);
    EXPECT_EQ(announce->serverAddress.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_STREQ(announce->gameInfo.GetGameName(), "Evening");
    EXPECT_EQ(announce->GetHeader().hostId, 0);
}

TEST_F(ServerConnectionManagerTest, AHostInTheControlStatePassesOnlyControlPacketsUntilItsOwnReadyPacket)
{
    ASSERT_TRUE(server->Initialize());
    Peer first, second;
    ASSERT_TRUE(first.Join(*server, 11));
    ASSERT_TRUE(second.Join(*server, 22));
    EXPECT_EQ(first.hostId, 1);
    EXPECT_EQ(second.hostId, 2);
    EXPECT_EQ(server->GetHostTable().GetLinkState(1), HOST_LINK_CONTROL);

    NumberedTestPacket data;
    first.Send(data);
    // The first host claims in its header to be the second.
    ClientReadyPacket ready;
    ready.SetHostID(2);
    Frame();
    Frame();
    EXPECT_FALSE(Saw(NumberedTestPacket::kType, 1)) << "data from a host in its handshake vanishes";

    first.Send(ready);
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED; }, 5));
    EXPECT_EQ(server->GetHostTable().GetLinkState(2), HOST_LINK_CONTROL) << "the header's claim is not believed";
    EXPECT_TRUE(Saw(ClientReadyPacket::kType, 1));

    first.Send(data);
    EXPECT_TRUE(FramesUntil([&] { return Saw(NumberedTestPacket::kType, 1); }, 5));
}

TEST_F(ServerConnectionManagerTest, AClientsDisconnectRemovesTheHostItsLinkBelongsTo)
{
    ASSERT_TRUE(server->Initialize());
    Peer first, second;
    ASSERT_TRUE(first.Join(*server, 11));
    ASSERT_TRUE(second.Join(*server, 22));
    ClientDisconnectPacket goodbye;
    goodbye.SetHostID(2);
    first.Send(goodbye);
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().FindLive(1) == nullptr; }, 5));
    EXPECT_NE(server->GetHostTable().FindLive(2), nullptr);
    EXPECT_EQ(controller.removedHosts, std::vector<int>{1});
}

TEST_F(ServerConnectionManagerTest, SendingReachesClientsNeverHostZeroAndGroupsGoByObjectOwner)
{
    ASSERT_TRUE(server->Initialize());
    Peer first, second;
    ASSERT_TRUE(first.Join(*server, 11));
    ASSERT_TRUE(second.Join(*server, 22));
    for (const Peer* peer : {&first, &second})
        server->GetHostTable().FindLive(peer->hostId)->linkState = HOST_LINK_ENABLED;

    NumberedTestPacket data;
    EXPECT_TRUE(server->SendPacket(data));
    Frame();
    Frame();
    EXPECT_EQ(Count(first.Received(), NumberedTestPacket::kType), 1);
    EXPECT_EQ(Count(second.Received(), NumberedTestPacket::kType), 1);
    EXPECT_FALSE(Saw(NumberedTestPacket::kType, 0)) << "host 0 is the server itself";

    struct Case
    {
        std::vector<unsigned> objects;
        bool answer;
        int toFirst;
        int toSecond;
    };
    const Case cases[] = {
        {{0x00000005u, 0x0FFFFFFFu}, false, 0, 0},
        {{0x10000001u, 0x00000002u, 0x10000003u}, true, 2, 0},
        {{0x20000001u, 0x10000001u}, true, 1, 1},
        {{0xF0000001u}, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(server->SendPacketToGroup(data, c.objects), c.answer);
        Frame();
        Frame();
        EXPECT_EQ(Count(first.Received(), NumberedTestPacket::kType), c.toFirst);
        EXPECT_EQ(Count(second.Received(), NumberedTestPacket::kType), c.toSecond);
    }
    EXPECT_FALSE(Saw(NumberedTestPacket::kType, 0));
}

TEST_F(ServerConnectionManagerTest, ASilentHostIsDroppedAfterItsLossWindowUnlessTheHeartbeatIsOff)
{
    for (bool heartbeat : {true, false})
    {
        SCOPED_TRACE(heartbeat);
        server->Shutdown();
        controller.removedHosts.clear();
        ASSERT_TRUE(server->Initialize());
        server->EnableHeartbeat(heartbeat);
        Peer ready, joining;
        ASSERT_TRUE(ready.Join(*server, 11));
        ASSERT_TRUE(joining.Join(*server, 22));
        ClientReadyPacket readyPacket;
        ready.Send(readyPacket);
        ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED; }, 5));

        // Neither peer answers a heartbeat from now on; one every 5 s.
        int seconds = 0;
        while (seconds < 200 && server->GetHostTable().FindLive(1) != nullptr)
        {
            Frame(1000);
            ++seconds;
        }
        if (!heartbeat)
        {
            EXPECT_NE(server->GetHostTable().FindLive(1), nullptr);
            EXPECT_NE(server->GetHostTable().FindLive(2), nullptr);
            EXPECT_TRUE(controller.removedHosts.empty());
            continue;
        }
        // A ready host counts 6 missed heartbeats, one still joining 24.
        EXPECT_GE(seconds, 29);
        EXPECT_LE(seconds, 31);
        EXPECT_EQ(controller.removedHosts, std::vector<int>{1});
        while (seconds < 200 && server->GetHostTable().FindLive(2) != nullptr)
        {
            Frame(1000);
            ++seconds;
        }
        EXPECT_GE(seconds, 119);
        EXPECT_LE(seconds, 121);
        EXPECT_NE(server->GetHostTable().FindLive(0), nullptr) << "host 0 answers its own heartbeats";
    }
}

TEST_F(ServerConnectionManagerTest, AFatalSocketErrorDropsTheHostAndOnHostZeroEndsTheSession)
{
    ASSERT_TRUE(server->Initialize());
    Peer peer;
    ASSERT_TRUE(peer.Join(*server, 11));

    server->GetHostTable().FindLive(1)->connection->GetSocket().LogError(10035);
    Frame();
    EXPECT_NE(server->GetHostTable().FindLive(1), nullptr) << "a passing condition";
    server->GetHostTable().FindLive(1)->connection->GetSocket().LogError(10054);
    Frame();
    EXPECT_EQ(server->GetHostTable().FindLive(1), nullptr);
    EXPECT_TRUE(events.leaveTags.empty());

    server->GetServerConnection()->GetSocket().LogError(10054);
    Frame();
    EXPECT_EQ(server->GetHostTable().FindLive(0), nullptr);
    EXPECT_EQ(events.leaveTags, std::vector<std::string>{"tagMenuError14"});
}

TEST_F(ServerConnectionManagerTest, ShutdownDropsEveryHostAndEmptiesTheTable)
{
    ASSERT_TRUE(server->Initialize());
    Peer peer;
    ASSERT_TRUE(peer.Join(*server, 11));
    EXPECT_TRUE(server->Shutdown());
    EXPECT_TRUE(server->GetHostTable().GetEntries().empty());
    EXPECT_FALSE(server->IsConnectedToServer());
    EXPECT_EQ(server->GetLocalHostID(), -1);
    EXPECT_EQ(controller.removedHosts, (std::vector<int>{0, 1}));
    NumberedTestPacket data;
    EXPECT_FALSE(server->SendPacketToServer(data));
}


// --- forged peers -----------------------------------------------------------------------------

// A link of a forger's own, at a port of its own, aimed at a server link's port; signed with
// the given key, or with the well-known first key alone.
std::unique_ptr<NetworkConnection> Stranger(int port, const std::vector<unsigned char>& key = {})
{
    auto link = std::make_unique<NetworkConnection>();
    if (!key.empty())
        link->AddSessionKey(key);
    link->Bind(0, htonl(INADDR_LOOPBACK));
    link->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(port)));
    return link;
}

int LinkPort(ServerConnectionManager& server, int hostId)
{
    HostTableEntry* entry = server.GetHostTable().FindLive(hostId);
    return entry != nullptr ? entry->connection->GetPort() : -1;
}

// Hosts 1 and 2 each on a key of their own. A client's disconnect with a junk signature,
// from a stranger's port, changes nothing, in band or out of band; the link counts both as
// failed signatures.
TEST_F(ServerConnectionManagerTest, AForgedDisconnectRemovesNoHostInBandOrOutOfBand)
{
    ASSERT_TRUE(server->Initialize());
    Peer first, second;
    ASSERT_TRUE(first.Join(*server, 11));
    ASSERT_TRUE(second.Join(*server, 22));
    const std::pair<Peer*, unsigned char> keyed[] = {{&first, 0x11}, {&second, 0x22}};
    for (auto [peer, fill] : keyed)
    {
        const std::vector<unsigned char> key(16, fill);
        peer->link->AddSessionKey(key);
        peer->link->CleanSessionKeys();
        NetworkConnection* link = server->GetHostTable().FindLive(peer->hostId)->connection;
        link->AddSessionKey(key);
        link->CleanSessionKeys();
    }
    auto forger = Stranger(LinkPort(*server, 2), std::vector<unsigned char>(16, 0x5A));
    for (bool outOfBand : {false, true})
    {
        SCOPED_TRACE(outOfBand ? "out of band" : "in band");
        ClientDisconnectPacket goodbye;
        goodbye.SetHostID(2);
        goodbye.GetHeader().outOfBand = outOfBand;
        forger->SendPacket(goodbye);
        forger->GetSocket().FlushSendQueue();
        FramesUntil([] { return false; }, 5);
        EXPECT_NE(server->GetHostTable().FindLive(2), nullptr);
        EXPECT_TRUE(controller.removedHosts.empty());
    }
    const HostTableEntry* attacked = server->GetHostTable().FindLive(2);
    ASSERT_NE(attacked, nullptr);
    EXPECT_EQ(attacked->connection->GetLinkStats().GetAuthenticationFailures(), 2u);

    // The host's own disconnect, under its key, still counts.
    ClientDisconnectPacket goodbye;
    goodbye.SetHostID(2);
    second.Send(goodbye);
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().FindLive(2) == nullptr; }, 5));
    EXPECT_NE(server->GetHostTable().FindLive(1), nullptr);
}

// The first key of every link is known to every installation. A new host's link takes it only
// from where the connect request came (here the peer's own link), and the server's own link
// of host 0 only from itself.
TEST_F(ServerConnectionManagerTest, TheFirstKeyCountsOnlyFromWhereTheConnectRequestCame)
{
    ASSERT_TRUE(server->Initialize());
    Peer first;
    ASSERT_TRUE(first.Join(*server, 11));
    // The switching state of a handshake: the server's link holds the first key and the
    // exchanged one.
    server->GetHostTable().FindLive(1)->connection->AddSessionKey(std::vector<unsigned char>(16, 0x11));

    auto forger = Stranger(LinkPort(*server, 1));
    ClientReadyPacket ready;
    ready.SetHostID(1);
    forger->SendPacket(ready);
    forger->GetSocket().FlushSendQueue();
    FramesUntil([] { return false; }, 5);
    EXPECT_EQ(server->GetHostTable().GetLinkState(1), HOST_LINK_CONTROL);
    EXPECT_FALSE(Saw(ClientReadyPacket::kType, 1));
    EXPECT_EQ(server->GetHostTable().FindLive(1)->connection->GetLinkStats().GetAuthenticationFailures(), 1u);

    auto intoHostZero = Stranger(LinkPort(*server, 0));
    NumberedTestPacket claim;
    claim.SetHostID(0);
    intoHostZero->SendPacket(claim);
    intoHostZero->GetSocket().FlushSendQueue();
    FramesUntil([] { return false; }, 5);
    EXPECT_FALSE(Saw(NumberedTestPacket::kType, 0)) << "nobody speaks as the server";

    // From where the request came, the first key still proves the sender while the link holds it.
    first.Send(ready);
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED; }, 5));
    // And the server's own traffic reaches it.
    EXPECT_TRUE(server->SendPacketToServer(claim));
    EXPECT_TRUE(FramesUntil([&] { return Saw(NumberedTestPacket::kType, 0); }, 5));
}

// Connect requests from a forger on many ports. Each handshake is found by its source, at most
// the bound of them are in progress, and one whose request gives no link ends at once: 16,000
// requests with unusable keys leave none behind and cost the real client no frames, while
// acceptable ones from more sources than the bound leave exactly the bound in progress.
class ConnectFloodTest : public ServerConnectionManagerTest
{
protected:
    void StartBoth()
    {
        ASSERT_TRUE(server->Initialize());
        ASSERT_TRUE(client->Initialize());
        for (ConnectionManager* manager : {static_cast<ConnectionManager*>(server), static_cast<ConnectionManager*>(client)})
        {
            manager->InitializeForLAN();
            manager->GlobalEnableNetwork();
        }
        Frame();
    }

    bool Joined()
    {
        const HostTableEntry* host = server->GetHostTable().FindLive(client->GetLocalHostID());
        return client->IsConnectedToServer() && client->GetPendingResolver() == nullptr && host != nullptr &&
               ntohs(host->connection->GetRemoteAddress()->sin_port) == client->GetServerConnection()->GetPort();
    }

    // The frames the client takes to join while `flood` runs before each of the first
    // `floodFrames` frames (all of them run); -1 when it does not join within 300.
    template <typename Flood>
    int FramesToJoin(Flood flood, int floodFrames = 0)
    {
        in_addr address{};
        address.s_addr = htonl(INADDR_LOOPBACK);
        if (!client->ConnectToLANServer(address, static_cast<unsigned short>(serverPort), ADDRESS_RESOLVER_LAN))
            return -1;
        int joinedAt = -1;
        for (int frames = 0; frames < 300 && (joinedAt < 0 || frames < floodFrames); ++frames)
        {
            if (joinedAt < 0 && Joined())
                joinedAt = frames;
            if (frames < floodFrames)
                flood(frames);
            Frame();
            mostInProgress = std::max(mostInProgress, server->GetAddressResolvers().size());
        }
        return joinedAt;
    }

    size_t mostInProgress = 0;
};

TEST_F(ConnectFloodTest, ForgedRequestsNeitherPileUpNorDelayARealClient)
{
    StartBoth();
    const int usual = FramesToJoin([](int) {});
    ASSERT_GT(usual, 0);
    engine->ShutdownNetwork();
    StartBoth();
    mostInProgress = 0;

    ForgerSockets forger(160);
    ASSERT_EQ(forger.GetCount(), 160u);
    std::vector<std::vector<char>> requests;
    for (ForgedKey key : {ForgedKey::JunkGroup, ForgedKey::JunkKey})
    {
        ServerConnectRequestPacket request;
        FillForgedRequest(request, 1000 + static_cast<int32_t>(requests.size()), key);
        requests.push_back(RawBytes(request));
    }
    int sent = 0;
    // 16,000 in all, from 160 ports, over the first hundred frames of the join.
    const int joined = FramesToJoin(
        [&](int) {
            for (size_t port = 0; port < forger.GetCount(); ++port, ++sent)
                forger.Send(port, serverPort, requests[static_cast<size_t>(sent) % 8 == 0 ? 1 : 0]);
        },
        100);
    EXPECT_EQ(sent, 16000);
    EXPECT_GT(joined, 0);
    EXPECT_LE(joined, usual + 1);
    EXPECT_LE(mostInProgress, NetworkLimits::kDefaultHandshakes);
    EXPECT_EQ(server->GetHostTable().GetLiveCount(), 2u) << "host 0 and the real client, nothing forged";
}

TEST_F(ConnectFloodTest, AtMostTheBoundOfHandshakesAndOneForEachSource)
{
    StartBoth();
    NetworkLimits limits;
    limits.handshakes = 3;
    server->SetLimits(limits);
    ForgerSockets forger(5);
    ASSERT_EQ(forger.GetCount(), 5u);
    for (int round = 0; round < 3; ++round)
    {
        for (size_t port = 0; port < forger.GetCount(); ++port)
        {
            ServerConnectRequestPacket request;
            FillForgedRequest(request, 500 + static_cast<int32_t>(port), ForgedKey::Valid);
            forger.Send(port, serverPort, RawBytes(request));
        }
        FramesUntil([] { return false; }, 3);
    }
    EXPECT_EQ(server->GetAddressResolvers().size(), 3u);
    EXPECT_EQ(server->GetHostTable().GetLiveCount(), 4u) << "host 0 and one link for each handshake";
    EXPECT_EQ(server->GetRefusedHandshakeCount(), 6u) << "two sources, three rounds";
}

// A prober opens handshakes with everything a real request carries and never finishes them.
// Such a half-open handshake holds no place a finished one needs: the real client joins a
// four-host game in its usual frames after 8 of them and after 2,000 (from 200 ports), and a
// handshake that does not finish within the bound goes, with its host.
TEST_F(ConnectFloodTest, HalfOpenHandshakesKeepNoRealClientOut)
{
    StartBoth();
    server->GetHostTable().SetMaxHosts(4);
    const int usual = FramesToJoin([](int) {});
    ASSERT_GT(usual, 0);

    struct Case
    {
        const char* what;
        size_t ports;
        int requestsPerPort;
    };
    for (const Case& c : {Case{"8 forged requests", 8, 1}, Case{"2,000 forged requests", 200, 10}})
    {
        SCOPED_TRACE(c.what);
        engine->ShutdownNetwork();
        StartBoth();
        server->GetHostTable().SetMaxHosts(4);
        ForgerSockets prober(c.ports);
        ASSERT_EQ(prober.GetCount(), c.ports);
        for (int round = 0; round < c.requestsPerPort; ++round)
        {
            for (size_t port = 0; port < c.ports; ++port)
            {
                ServerConnectRequestPacket request;
                FillForgedRequest(request, 3000 + static_cast<int32_t>(port), ForgedKey::Valid);
                prober.Send(port, serverPort, RawBytes(request));
            }
            Frame();
        }
        Frame();
        EXPECT_GE(server->GetHostTable().GetLiveCount(), 4u) << "the prober's handshakes took their hosts";
        const int joined = FramesToJoin([](int) {});
        EXPECT_GT(joined, 0);
        EXPECT_LE(joined, usual + 1);
        EXPECT_EQ(server->GetHostTable().GetFinishedCount(), 2u) << "host 0 and the real client";

        // Past the bound the half-open ones are gone; the real client stays.
        FramesUntil([] { return false; }, 12, 1000);
        EXPECT_EQ(server->GetHostTable().GetLiveCount(), 2u);
        EXPECT_TRUE(Joined());
        EXPECT_EQ(server->GetAddressResolvers().size(), 1u) << "the real client's, until its minute is up";
    }
}

// A client that sends more packets than a second allows has the rest dropped; one that keeps
// on past the bound for the limit's seconds is disconnected with the reason its player is
// shown. A client within the bound loses nothing.
TEST_F(ServerConnectionManagerTest, AFloodingClientIsSlowedThenDropped)
{
    ASSERT_TRUE(server->Initialize());
    NetworkLimits limits;
    limits.packetsPerClientSecond = 50;
    limits.floodSeconds = 3;
    server->SetLimits(limits);
    Peer honest, flooder;
    ASSERT_TRUE(honest.Join(*server, 11));
    ASSERT_TRUE(flooder.Join(*server, 22));
    for (const Peer* peer : {&honest, &flooder})
        server->GetHostTable().FindLive(peer->hostId)->linkState = HOST_LINK_ENABLED;
    const auto delivered = [this](int host) {
        return std::count_if(controller.packets.begin(), controller.packets.end(), [host](const auto& seen) {
            return seen.first == static_cast<int>(NumberedTestPacket::kType) && seen.second == host;
        });
    };

    std::vector<long> flooderPerSecond;
    std::string reason;
    for (int second = 0; second < 6; ++second)
    {
        const long before = delivered(flooder.hostId);
        // Ten frames a second: 40 packets a second from the one, 300 from the other.
        for (int frame = 0; frame < 10; ++frame)
        {
            NumberedTestPacket data;
            for (int i = 0; i < 4; ++i)
                honest.Send(data);
            for (int i = 0; i < 30 && server->GetHostTable().FindLive(flooder.hostId) != nullptr; ++i)
                flooder.Send(data);
            Frame(100);
        }
        flooderPerSecond.push_back(delivered(flooder.hostId) - before);
        flooder.link->Update();
        while (NetPacket* packet = flooder.link->GetPacket())
        {
            if (auto* bye = dynamic_cast<DisconnectClientPacket*>(packet))
                reason = bye->reason;
            delete packet;
        }
    }
    EXPECT_EQ(delivered(honest.hostId), 6 * 40) << "nothing of the honest client's was dropped";
    EXPECT_NE(server->GetHostTable().FindLive(honest.hostId), nullptr);
    for (long taken : flooderPerSecond)
        EXPECT_LE(taken, 2 * 50) << "a second's bound, at most two seconds' worth in one of ours";
    EXPECT_EQ(server->GetHostTable().FindLive(flooder.hostId), nullptr);
    EXPECT_EQ(controller.removedHosts, std::vector<int>{flooder.hostId});
    EXPECT_EQ(reason, ServerConnectionManager::kFloodingReason);
}

// Drops the first datagram its socket sends and passes the rest.
class FirstDatagramLost : public DatagramFilter
{
public:
    int Filter(UdpSocket& socket, const char* datagram, int length, const sockaddr_in& to) override
    {
        if (offered++ == 0)
            return length;
        return socket.SendDatagram(datagram, length, to);
    }
    int offered = 0;
};

// A leaving client's goodbye is a numbered packet: its link stays open until the server has
// it, resent when it was lost, and closes once it is acknowledged or the wait is over. The
// server removes the leaving host within that wait either way; with no server left to answer,
// the link closes when the wait is over, not before.
TEST_F(ConnectFloodTest, ALeavingClientsGoodbyeReachesTheServer)
{
    struct Case
    {
        const char* what;
        bool goodbyeLost;
        bool serverGone;
    };
    for (const Case& c : {Case{"a clean network", false, false}, Case{"the goodbye lost once", true, false},
                          Case{"no server left", false, true}})
    {
        SCOPED_TRACE(c.what);
        engine->ShutdownNetwork();
        StartBoth();
        ASSERT_GT(FramesToJoin([](int) {}), 0);
        const int host = client->GetLocalHostID();
        FirstDatagramLost loss;
        if (c.goodbyeLost)
            client->GetServerConnection()->GetSocket().SetDatagramFilter(&loss);
        if (c.serverGone)
            server->Shutdown();
        controller.removedHosts.clear();
        client->DisconnectFromServer();
        ASSERT_NE(client->GetLeavingLink(), nullptr);
        int waited = 0;
        while (client->GetLeavingLink() != nullptr && waited < 5000)
        {
            Frame(50);
            waited += 50;
        }
        EXPECT_EQ(client->GetLeavingLink(), nullptr);
        if (c.serverGone)
        {
            EXPECT_GE(waited, ClientConnectionManager::kGoodbyeWaitMilliseconds);
            EXPECT_LE(waited, ClientConnectionManager::kGoodbyeWaitMilliseconds + 100);
            continue;
        }
        EXPECT_LE(waited, ClientConnectionManager::kGoodbyeWaitMilliseconds + 100);
        EXPECT_EQ(server->GetHostTable().FindLive(host), nullptr);
        EXPECT_EQ(controller.removedHosts, std::vector<int>{host});
        if (c.goodbyeLost)
            EXPECT_GE(loss.offered, 3) << "the goodbye, the heartbeat, and the goodbye again";
        else
            EXPECT_LT(waited, ClientConnectionManager::kGoodbyeWaitMilliseconds) << "acknowledged before the wait";
    }
}

} // namespace
} // namespace GAME
