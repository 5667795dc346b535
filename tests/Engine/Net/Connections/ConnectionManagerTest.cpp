#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Options.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Support/EngineFixture.h"
#include "Support/LinkTestPackets.h"
#include "Support/LoopbackPorts.h"
#include "Support/TestNetworkController.h"

namespace GAME {
namespace {

// One noted send. The host is -1 for a send to all. removedHost is set from RemoveClientPacket;
// other packets sent to all get 99, and sends to one host get 0.
struct Sent
{
    PACKET_TYPE type;
    int host;
    std::string reason;
    uint32_t removedHost;
};

// The base alone, on 127.0.0.1, noting what its own operations send through the role's
// virtual sends.
class BaseManager : public ConnectionManager
{
public:
    // A fixed answer, so these tests depend neither on the options nor on the machine's own
    // address.
    in_addr GetLocalIP() override
    {
        in_addr address{};
        address.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    bool SendPacketToHost(NetPacket& packet, int hostId) override
    {
        auto* disconnect = dynamic_cast<DisconnectClientPacket*>(&packet);
        // Noted before the base applies its filter, so a refused send appears in the list as well.
        // The base then does the real work.
        toHost.push_back({packet.GetPacketType(), hostId, disconnect != nullptr ? disconnect->reason : "", 0});
        return ConnectionManager::SendPacketToHost(packet, hostId);
    }
    bool SendPacket(NetPacket& packet) override
    {
        auto* removed = dynamic_cast<RemoveClientPacket*>(&packet);
        toAll.push_back({packet.GetPacketType(), -1, "", removed != nullptr ? removed->clientHostId : 99u});
        // Nothing is sent to all hosts in these tests; the note is the whole effect.
        return false;
    }

    using ConnectionManager::AddAddressResolver;
    using ConnectionManager::BindConnection;
    using ConnectionManager::ClearAddressResolvers;
    using ConnectionManager::HandleResolverPacket;
    using ConnectionManager::UpdateAddressResolvers;
    using ConnectionManager::SetEntityList;
    using ConnectionManager::SubtractPacketCounts;
    using ConnectionManager::UpdateFrameStats;

    // A link on 127.0.0.1 connected to the port, entered in the table in that state.
    NetworkConnection* AddHost(HostLinkState state, int port = 9)
    {
        auto* link = new NetworkConnection;
        link->Bind(0, htonl(INADDR_LOOPBACK));
        link->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(port)));
        // Ids are handed out from 0 in the order of the calls, which the tests rely on when they
        // name hosts by number.
        const int id = GetHostTable().Add(link, true, true, 0);
        // A negative id means the table did not take the link, so it still belongs to this method
        // and has to be deleted. Otherwise the table keeps it.
        if (id < 0)
        {
            delete link;
            return nullptr;
        }
        // Add leaves the state to the table, so the wanted one is set afterwards on the live
        // entry.
        GetHostTable().FindLive(id)->linkState = state;
        return link;
    }

    std::vector<Sent> toHost;
    std::vector<Sent> toAll;
};

TEST(ConnectionManagerTest, TheLinkStateFilterLetsControlPacketsThroughWhileTheHandshakeRuns)
{
    BaseManager manager;
    manager.AddHost(HOST_LINK_NONE);
    manager.AddHost(HOST_LINK_CONTROL);
    manager.AddHost(HOST_LINK_ENABLED);
    manager.AddHost(HOST_LINK_ENABLED);
    // Host 3 has an enabled link but is marked removed, so its refusals below can only come from
    // the removal.
    manager.GetHostTable().MarkRemoved(3);

    struct Case
    {
        int host;
        PACKET_CLASS packetClass;
        bool passes;
    };
    // Host 9 was never added: an unknown id is refused like a removed one. Control packets need at
    // least HOST_LINK_CONTROL and data packets need HOST_LINK_ENABLED.
    const Case cases[] = {
        {0, PACKET_CLASS_CONTROL, false}, {0, PACKET_CLASS_DATA, false},  {1, PACKET_CLASS_CONTROL, true},
        {1, PACKET_CLASS_DATA, false},    {2, PACKET_CLASS_CONTROL, true}, {2, PACKET_CLASS_DATA, true},
        {3, PACKET_CLASS_CONTROL, false}, {3, PACKET_CLASS_DATA, false},  {9, PACKET_CLASS_CONTROL, false},
    };
    for (const Case& c : cases)
    {
        // Sending and receiving follow the same rule, so each case is checked in both directions.
        EXPECT_EQ(manager.IsSendOk(c.host, c.packetClass), c.passes) << c.host << " " << c.packetClass;
        EXPECT_EQ(manager.IsReceiveOk(c.host, c.packetClass), c.passes) << c.host << " " << c.packetClass;
    }
}

TEST(ConnectionManagerTest, SendingToAHostAppliesTheFilterAndSignsAsTheServer)
{
    LinkTestPacketCreator creator;
    LoopbackReceiver receiver(&creator);
    ASSERT_NE(receiver.GetPort(), 0);
    BaseManager manager;
    NetworkConnection* link = manager.AddHost(HOST_LINK_CONTROL, receiver.GetPort());
    ASSERT_NE(link, nullptr);

    NumberedTestPacket data;
    EXPECT_FALSE(manager.SendPacketToHost(data, 0)) << "data to a host still in its handshake";
    ClientReadyPacket control;
    // A wrong sender on purpose: the packet has to arrive with host id 0 instead of 5.
    control.SetHostID(5);
    EXPECT_TRUE(manager.SendPacketToHost(control, 0));
    EXPECT_FALSE(manager.SendPacketToHost(control, 4)) << "unknown host";
    // SendPacketToHost only queues the packet; the flush puts it on the wire.
    link->GetSocket().FlushSendQueue();

    std::unique_ptr<NetPacket> received = receiver.Receive();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->GetPacketType(), ClientReadyPacket::kType);
    EXPECT_EQ(received->GetHeader().hostId, 0) << "the server is the sender";
    EXPECT_EQ(receiver.Poll(), nullptr) << "the data packet never left";
}

TEST(ConnectionManagerTest, SocketErrorsAreFatalUnlessAllArePassingConditions)
{
    struct Case
    {
        std::vector<int> errors;
        bool fatal;
    };
    // No errors at all is not fatal, and a single fatal code among passing ones is enough to make
    // the list fatal.
    const Case cases[] = {
        {{}, false},
        {{10035, 11002}, false},
        {{10036, 10037, 10047, 10055}, false},
        {{10035, 10054}, true},
        {{10054}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionManager::IsSocketErrorFatal(c.errors), c.fatal) << ::testing::PrintToString(c.errors);
}

// Sockets that hold ports on 127.0.0.1 for a test.
class PortBlockers
{
public:
    // Takes the ports from first to first + count - 1 and holds them until the object is
    // destroyed. A count of 0 takes none.
    void Block(int first, int count)
    {
        for (int port = first; port < first + count; ++port)
        {
            const int handle = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in address = LoopbackAddress(port);
            bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            handles.push_back(handle);
        }
    }
    ~PortBlockers()
    {
        for (int handle : handles)
            close(handle);
    }

private:
    std::vector<int> handles;
};

TEST(ConnectionManagerTest, BindingALinkTriesTwoPassesOfTwentyPortsAHundredApart)
{
    // The start port of a manager that has not been given another one.
    EXPECT_EQ(BaseManager().GetFirstConnectionPort(), 49152);

    // Offsets count from the first port. nextOffset is where the search for the following link
    // will begin.
    struct Case
    {
        const char* name;
        int blockedFirstPass;
        int blockedSecondPass;
        int expectedOffset; // -1: no port
        int nextOffset;
    };
    // The first pass tries offsets 0 to 19. If it fails, 100 is added to the 20 reached, so the
    // second pass tries 120 to 139. When that fails too, the same step gives 140 + 100 = 240.
    const Case cases[] = {
        {"first port free", 0, 0, 0, 1},
        {"a port later in the first pass", 7, 0, 7, 8},
        {"the first pass taken", 20, 0, 120, 121},
        {"every port taken", 20, 20, -1, 240},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Below the system's own port range, away from the ports other tests' links use.
        const int first = FindFreeUdpPort() % 20000 + 10000;
        // Lives for one case only, so its ports are free again before the next one.
        PortBlockers blockers;
        blockers.Block(first, c.blockedFirstPass);
        // Matches the start of the second pass: 20 ports tried plus the gap of 100.
        blockers.Block(first + 120, c.blockedSecondPass);
        BaseManager manager;
        manager.SetFirstConnectionPort(first);
        NetworkConnection link;
        const int port = manager.BindConnection(&link);
        EXPECT_EQ(port, c.expectedOffset < 0 ? -1 : first + c.expectedOffset);
        // The position moves past the port just taken, so the next link does not try it again.
        EXPECT_EQ(manager.GetNextConnectionPort(), first + c.nextOffset);
        EXPECT_EQ(link.IsBound(), c.expectedOffset >= 0);
    }
}

TEST(ConnectionManagerTest, TheOfflineHostIdIsOneAboveTheLiveLimit)
{
    struct Case
    {
        unsigned maxHosts;
        int offline;
    };
    // 0 stands for leaving the default in place, which gives 7 and so a limit of 6. The request
    // for 99 is cut to 14, giving 15.
    const Case cases[] = {{0, 7}, {4, 5}, {14, 15}, {99, 15}};
    for (const Case& c : cases)
    {
        BaseManager manager;
        if (c.maxHosts != 0)
            manager.SetMaxHosts(c.maxHosts);
        EXPECT_EQ(manager.GetOfflineHostID(), c.offline) << c.maxHosts;
    }
}

TEST(ConnectionManagerTest, SubtractingPacketCountsKeepsTheCurrentRowsShape)
{
    // For type 8 the difference is 10 - 4 = 6 packets and 200 - 80 = 120 bytes. Name, minimum and
    // maximum are those of the current row, not "old", 1 and 99. Type 40 has no earlier row and
    // passes unchanged, while type 9 is only in the earlier table and disappears.
    const NetPacketCounterTable current = {
        {static_cast<PACKET_TYPE>(8), {"Heartbeat", 10, 20, 16, 24, 200}},
        {static_cast<PACKET_TYPE>(40), {"Numbered", 3, 30, 30, 30, 90}},
    };
    const NetPacketCounterTable previous = {
        {static_cast<PACKET_TYPE>(8), {"old", 4, 99, 1, 99, 80}},
        {static_cast<PACKET_TYPE>(9), {"gone", 1, 1, 1, 1, 1}},
    };
    // Starts with a leftover row, to show that the result is cleared before it is filled.
    NetPacketCounterTable result = {{static_cast<PACKET_TYPE>(77), {"stale", 1, 1, 1, 1, 1}}};
    BaseManager::SubtractPacketCounts(current, previous, result);

    ASSERT_EQ(result.size(), 2u);
    const NetPacketCounterEntry& heartbeat = result.at(static_cast<PACKET_TYPE>(8));
    EXPECT_EQ(heartbeat.name, "Heartbeat");
    EXPECT_EQ(heartbeat.count, 6u);
    EXPECT_EQ(heartbeat.totalSize, 120u);
    EXPECT_EQ(heartbeat.averageSize, 20u);
    EXPECT_EQ(heartbeat.minimumSize, 16u);
    EXPECT_EQ(heartbeat.maximumSize, 24u);
    EXPECT_EQ(result.at(static_cast<PACKET_TYPE>(40)).count, 3u);
    EXPECT_EQ(result.at(static_cast<PACKET_TYPE>(40)).totalSize, 90u);
}

// Feeds the link's statistics by hand without sending anything. The output buffer is built first,
// so that the packet has a size to count.
void Transmit(NetworkConnection& link, int count)
{
    for (int i = 0; i < count; ++i)
    {
        NumberedTestPacket packet;
        packet.PrepareOutBuffer();
        link.GetLinkStats().ProcessTransmit(packet);
    }
}

TEST(ConnectionManagerTest, FrameStatsAreTheTrafficOfTheFrameLeavingOutTheServersOwnHost)
{
    BaseManager manager;
    // Added first and therefore host 0, the server's own. Its 100 packets must not show up, which
    // leaves 2 + 3 = 5.
    NetworkConnection* own = manager.AddHost(HOST_LINK_ENABLED);
    NetworkConnection* first = manager.AddHost(HOST_LINK_ENABLED);
    NetworkConnection* second = manager.AddHost(HOST_LINK_ENABLED);
    Transmit(*own, 100);
    Transmit(*first, 2);
    Transmit(*second, 3);

    manager.UpdateFrameStats(true);
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitPacketCount, 5u);
    EXPECT_EQ(manager.GetNetworkTotalFrameStats().transmitPacketCount, 5u);
    const PACKET_TYPE numbered = NumberedTestPacket::kType;
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitPacketCounts.at(numbered).count, 5u);

    // The links keep counting upwards, so the frame's 4 packets are the difference to the last
    // update, while the total grows to 5 + 4 = 9.
    Transmit(*first, 4);
    manager.UpdateFrameStats(true);
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitPacketCount, 4u);
    EXPECT_EQ(manager.GetNetworkTotalFrameStats().transmitPacketCount, 9u);
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitPacketCounts.at(numbered).count, 4u);
    // All packets have the same size s, so the frame holds 4s bytes and the total 9s. Multiplying
    // crosswise compares the two without knowing s.
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitByteCount * 9,
              manager.GetNetworkTotalFrameStats().transmitByteCount * 4);

    // A frame without traffic keeps the row of a known packet type with a count of 0, so at()
    // still finds it.
    manager.UpdateFrameStats(true);
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitPacketCount, 0u);
    EXPECT_EQ(manager.GetNetworkFrameStats().transmitPacketCounts.at(numbered).count, 0u);

    // A client counts its server link alone: it has none before Initialize.
    BaseManager client;
    client.AddHost(HOST_LINK_ENABLED);
    client.UpdateFrameStats(false);
    EXPECT_EQ(client.GetNetworkTotalFrameStats().transmitPacketCount, 0u);
}

TEST(ConnectionManagerTest, TheControlSocketListensIsRecreatedAfterFatalErrorsAndShutsDown)
{
    LinkTestPacketCreator creator;
    LoopbackReceiver peer(&creator);
    BaseManager manager;
    manager.GetControlSocket().SetPacketCreator(&creator);
    manager.SetListeningPort(FindFreeUdpPort());
    // Asked before Initialize, when there is no server link yet to measure.
    EXPECT_EQ(manager.GetPing(), 0u);
    ASSERT_TRUE(manager.Initialize());
    ASSERT_TRUE(manager.IsInitialized());
    ASSERT_NE(manager.GetServerConnection(), nullptr);

    // Sends a tagged packet from the peer to the listening port and polls for it, up to 2000 times
    // with a millisecond between, so about two seconds. It is called again after the reset to show
    // that the same port listens again.
    auto reachesControlSocket = [&] {
        ConnectionVerifyPacket verify;
        verify.clientTag = 77;
        peer.GetSocket().SetRemoteAddress(LoopbackAddress(manager.GetListeningPort()));
        verify.PrepareOutBuffer();
        peer.GetSocket().Send(verify.GetOutBuffer(), static_cast<int>(verify.GetOutBufferSize()), 0, false);
        for (int i = 0; i < 2000; ++i)
        {
            if (NetPacket* packet = manager.GetControlSocket().GetPacket())
            {
                // GetPacket hands over a raw pointer, and this owner frees it on return, after the
                // tag has been read.
                std::unique_ptr<NetPacket> owned(packet);
                return static_cast<ConnectionVerifyPacket*>(packet)->clientTag == 77;
            }
            usleep(1000);
        }
        return false;
    };
    EXPECT_TRUE(reachesControlSocket());

    // Passing conditions stay queued; one fatal code resets the socket on the same port.
    manager.GetControlSocket().LogError(10035);
    // Update looks at the queued errors; the passing one has to be still there afterwards.
    manager.Update(16);
    std::vector<int> errors;
    manager.GetControlSocket().GetErrors(errors);
    EXPECT_EQ(errors, std::vector<int>{10035});
    manager.GetControlSocket().LogError(10054);
    manager.Update(16);
    // The vector still holds 10035 from the call above, so an empty result also shows that
    // GetErrors replaces its contents.
    manager.GetControlSocket().GetErrors(errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(reachesControlSocket());

    // A control packet goes out as one datagram, even after the socket was closed.
    manager.GetControlSocket().Disconnect();
    ServerConnectRejectPacket reject;
    reject.clientTag = 5;
    reject.reason = "Version";
    ASSERT_TRUE(manager.SendControlPacket(peer.GetAddress(), reject));
    std::unique_ptr<NetPacket> received = peer.Receive();
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->GetPacketType(), ServerConnectRejectPacket::kType);
    EXPECT_EQ(static_cast<ServerConnectRejectPacket*>(received.get())->reason, "Version");

    // From here the manager gets a host id, a used port and a running LAN service, so that
    // Shutdown has something to reset.
    manager.SetLocalHostID(3);
    NetworkConnection link;
    // Moves the port position past the first port. Without it the check after Shutdown would hold
    // even if nothing were reset.
    manager.BindConnection(&link);
    manager.InitializeForLAN();
    manager.GlobalEnableNetwork();
    manager.Update(16);
    ASSERT_TRUE(manager.IsLANInitialized());
    EXPECT_TRUE(manager.Shutdown());
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_EQ(manager.GetLocalHostID(), -1);
    EXPECT_EQ(manager.GetNextConnectionPort(), manager.GetFirstConnectionPort());
    EXPECT_FALSE(manager.IsLANInitialized());
    EXPECT_FALSE(manager.IsLANRequested());
    EXPECT_EQ(manager.GetControlSocket().SafeGetSocketHandle(), Socket::kInvalidHandle);
}

// A handshake that ends the attempt makes its role discard every handshake, itself included.
class DiscardingResolver : public NetworkAddressResolver
{
public:
    // The counter is a reference to the test's variable, because it has to outlive the resolver.
    DiscardingResolver(BaseManager* owner, int& calls) : NetworkAddressResolver(owner), owner(owner), calls(calls) {}
    void Update() override
    {
        // Counts first, because the next call discards this object as well and no member may be
        // touched after it.
        ++calls;
        owner->ClearAddressResolvers();
    }
    void HandlePacket(NetPacket*) override
    {
        ++calls;
        owner->ClearAddressResolvers();
    }

private:
    BaseManager* owner;
    int& calls;
};

TEST(ConnectionManagerTest, AHandshakeMayDiscardEveryHandshakeWhileItRuns)
{
    BaseManager manager;
    int calls = 0;
    for (int i = 0; i < 2; ++i)
        manager.AddAddressResolver(std::make_unique<DiscardingResolver>(&manager, calls));
    // The first handshake empties the list while the manager is walking it, so the walk must
    // neither reach the second one nor use the old list.
    manager.UpdateAddressResolvers();
    EXPECT_EQ(calls, 1) << "the second was discarded before its turn";
    EXPECT_TRUE(manager.GetAddressResolvers().empty());

    for (int i = 0; i < 2; ++i)
        manager.AddAddressResolver(std::make_unique<DiscardingResolver>(&manager, calls));
    ClientReadyPacket packet;
    manager.HandleResolverPacket(&packet);
    // One call from the update above and one from this packet: here too only the first handshake
    // gets a turn.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(manager.GetAddressResolvers().empty());
}

TEST(ConnectionManagerTest, LocalNetworkServiceStartsOnlyOnceTheNetworkIsEnabled)
{
    BaseManager manager;
    // True only means that the request was accepted; the service does not run yet.
    EXPECT_TRUE(manager.InitializeForLAN());
    manager.Update(16);
    EXPECT_FALSE(manager.IsLANInitialized());
    manager.GlobalEnableNetwork();
    manager.Update(16);
    EXPECT_TRUE(manager.IsLANInitialized());
}

TEST(ConnectionManagerTest, LocalHostNamesResolveAndAnEmptyOneDoesNot)
{
    // The address is in network order and INADDR_LOOPBACK in host order, hence the conversion.
    EXPECT_EQ(ntohl(ConnectionManager::FindLocalIP("localhost").s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ConnectionManager::FindLocalIP("").s_addr, 0u);
    EXPECT_FALSE(ConnectionManager::FindLocalHostName().empty());
}

class RemovedHostsController : public TestNetworkController
{
public:
    // Keeps the ids in the order of removal, which the test compares too.
    void RemoveHost(int host) override { removed.push_back(host); }
    std::vector<int> removed;
};

class ConnectionManagerEngineTest : public InitializedEngineFixture
{
};

TEST_F(ConnectionManagerEngineTest, AddressesAndPortsAreOptions)
{
    struct Manager : ConnectionManager
    {
    };
    {
        Manager defaults;
        EXPECT_EQ(defaults.GetListeningPort(), 42801);
        EXPECT_EQ(defaults.GetFirstConnectionPort(), 49152);
        EXPECT_EQ(defaults.GetPublicIP().s_addr, INADDR_NONE);
        EXPECT_EQ(defaults.GetLocalHostID(), -1);
    }
    engine->GetOptions()->SetInt(Options::networkListeningPort, 43000);
    engine->GetOptions()->SetInt(Options::networkFirstLinkPort, 50000);
    engine->GetOptions()->SetString(Options::networkLocalAddress, "127.0.0.1");
    // Created only after the options are set; the manager with the defaults is already gone.
    Manager configured;
    EXPECT_EQ(configured.GetListeningPort(), 43000);
    EXPECT_EQ(configured.GetFirstConnectionPort(), 50000);
    // The first search for a port begins at the configured first port.
    EXPECT_EQ(configured.GetNextConnectionPort(), 50000);
    EXPECT_EQ(configured.GetLocalIPString(), "127.0.0.1");
}

TEST_F(ConnectionManagerEngineTest, DisconnectingAHostTellsItOnlyWithAReasonAndTellsTheOthersAlways)
{
    RemovedHostsController controller;
    engine->SetNetworkController(&controller);
    LinkTestPacketCreator creator;
    LoopbackReceiver hostTwo(&creator);
    BaseManager manager;
    // The test keeps this pointer only to look into the list and does not delete it, since the
    // list is handed to the manager.
    auto* list = new NetworkEntityList;
    manager.SetEntityList(list);
    for (int host = 0; host < 4; ++host)
    {
        // Only host 2 gets a real receiver, as its packet is the only one read back. The link must
        // come before the client entry, so that both carry the same id.
        ASSERT_NE(manager.AddHost(HOST_LINK_ENABLED, host == 2 ? hostTwo.GetPort() : 9), nullptr);
        list->CreateNewClient(host);
    }

    // Without a reason the host itself hears nothing, yet the rest still happens: the others are
    // told, the controller is called, the client entry goes and the host is no longer live.
    manager.DisconnectHost(3, nullptr);
    EXPECT_TRUE(manager.toHost.empty()) << "no disconnect packet without a reason";
    ASSERT_EQ(manager.toAll.size(), 1u);
    EXPECT_EQ(manager.toAll[0].type, RemoveClientPacket::kType);
    EXPECT_EQ(manager.toAll[0].removedHost, 3u);
    EXPECT_EQ(controller.removed, std::vector<int>{3});
    EXPECT_EQ(list->GetClient(3), nullptr);
    EXPECT_EQ(manager.GetHostTable().FindLive(3), nullptr);

    manager.DisconnectHost(2, "ban");
    // Still a single entry, because the silent removal of host 3 added none.
    ASSERT_EQ(manager.toHost.size(), 1u);
    EXPECT_EQ(manager.toHost[0].host, 2);
    EXPECT_EQ(manager.toHost[0].reason, "ban");
    ASSERT_EQ(manager.toAll.size(), 2u);
    EXPECT_EQ(manager.toAll[1].removedHost, 2u);
    EXPECT_EQ(controller.removed, (std::vector<int>{3, 2}));
    // The reason went out over host 2's link before the host was marked removed.
    const HostTableEntry* entry = manager.GetHostTable().GetEntries()[2].get();
    // The removed entry stays in the table with its connection, so what is queued there can still
    // go out. It is taken from GetEntries because FindLive no longer returns it.
    ASSERT_TRUE(entry->removed);
    entry->connection->GetSocket().FlushSendQueue();
    std::unique_ptr<NetPacket> told = hostTwo.Receive();
    ASSERT_NE(told, nullptr);
    ASSERT_EQ(told->GetPacketType(), DisconnectClientPacket::kType);
    EXPECT_EQ(static_cast<DisconnectClientPacket*>(told.get())->reason, "ban");

    EXPECT_NE(list->GetClient(0), nullptr) << "the others stay";
    // The controller lives on this function's stack, so the engine has to let go of it before the
    // test returns.
    engine->SetNetworkController(nullptr);
}

} // namespace
} // namespace GAME
