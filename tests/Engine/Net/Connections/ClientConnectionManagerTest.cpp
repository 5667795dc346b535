#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Support/LinkTestPackets.h"
#include "Support/LoopbackOnlyNetwork.h"
#include "Support/LoopbackPorts.h"
#include "Support/ScriptedMatchmakingKit.h"
#include "Support/SessionFixture.h"

namespace GAME {
namespace {

class ClientConnectionManagerTest : public SessionFixture
{
};

// A socket where servers listen, to see what a client sends there.
std::unique_ptr<UdpSocket> ListenAt(int port, NetworkPacketCreatorBase* creator)
{
    auto socket = std::make_unique<UdpSocket>();
    socket->SetPacketCreator(creator);
    // The address is in network byte order. A failed bind gives nullptr, which the caller has to
    // check before polling.
    if (!socket->Bind(port, htonl(INADDR_LOOPBACK)))
        return nullptr;
    return socket;
}

TEST_F(ClientConnectionManagerTest, TheLanQueryWaitsForTheLanServiceAndGoesToTheServersPort)
{
    std::unique_ptr<UdpSocket> servers = ListenAt(serverPort, &creator);
    ASSERT_NE(servers, nullptr);
    ASSERT_TRUE(client->Initialize());
    // Sends one query and then polls up to 50 times without running a frame. FindLANServer returns
    // 0 whether or not a query left, so only the listening socket can tell; nullptr means that
    // nothing arrived.
    auto queried = [&] {
        EXPECT_EQ(client->FindLANServer(), 0u);
        std::unique_ptr<NetPacket> packet;
        for (int i = 0; i < 50 && packet == nullptr; ++i)
            packet.reset(servers->GetPacket());
        return packet;
    };

    EXPECT_EQ(queried(), nullptr) << "no LAN service";
    // This only requests the service. It is started by a later frame, once the network is enabled
    // as well.
    client->InitializeForLAN();
    Frame();
    EXPECT_EQ(queried(), nullptr) << "requested, but the network is not enabled";
    client->GlobalEnableNetwork();
    Frame();
    ASSERT_TRUE(client->IsLANInitialized());

    // Set just before the query, so the flag in the packet has to come from the current game info.
    engine->GetGameInfo().SetPvP(true);
    // Read before the query and compared exactly, which works because the test's clock stands
    // still between the two reads.
    const int now = GetMachineTime();
    std::unique_ptr<NetPacket> packet = queried();
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(packet->GetPacketType(), ClientServerQueryPacket::kType);
    auto* query = static_cast<ClientServerQueryPacket*>(packet.get());
    EXPECT_EQ(query->clientAddress.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(query->timestamp, static_cast<uint32_t>(now));
    EXPECT_TRUE(query->pvp);
    EXPECT_EQ(packet->GetHeader().sourcePort, clientPort) << "from the control socket";
}

// The query's destination is an option whose default is the broadcast
// address; the test programs refuse it, so no test can broadcast.
TEST_F(ClientConnectionManagerTest, TheDefaultQueryDestinationIsTheBroadcastAddressAndNeverLeavesATest)
{
    engine->GetOptions()->SetString(Options::networkQueryAddress, Options::kDefaultQueryAddress);
    ASSERT_TRUE(client->Initialize());
    client->InitializeForLAN();
    client->GlobalEnableNetwork();
    Frame();
    // Has to exist before the query is sent, since it collects the refused destinations as address
    // and port. Exactly one is expected, so a repeated attempt would fail the test too.
    ExpectRefusedDestinations refusals;
    client->FindLANServer();
    EXPECT_EQ(refusals.GetRefused(), std::vector<std::string>{"255.255.255.255:" + std::to_string(serverPort)});
}

TEST_F(ClientConnectionManagerTest, AnnouncementsAddRefreshAndDropEntriesWhenTheModChanges)
{
    ASSERT_TRUE(server->Initialize());
    ASSERT_TRUE(client->Initialize());
    // Both ends need the running service: the client to ask and the server to answer.
    for (ConnectionManager* manager : {static_cast<ConnectionManager*>(server), static_cast<ConnectionManager*>(client)})
    {
        manager->InitializeForLAN();
        manager->GlobalEnableNetwork();
    }
    Frame();
    NetworkServerBrowser& browser = client->GetServerBrowser();
    browser.SetBrowsingMode(NETWORK_BROWSING_LAN);
    GameInfo& game = engine->GetGameInfo();
    game.SetGameName(std::string("Evening"));
    // The 4 passed here is what the list entry later shows as its language.
    game.AddPlayer(u"Anja", "tunic", {}, 3, "tagClass", true, 4, "");

    // One complete search. The query and its answer each cross a socket and are picked up by a
    // frame, so several frames have to pass before the browser's list can be checked.
    auto search = [&] {
        client->FindLANServer();
        Frame();
        Frame();
        Frame(40);
    };
    search();
    ASSERT_EQ(browser.GetServerList().size(), 1u);
    // Used only until the next search, which may replace or drop the entry. That is why lastSeen
    // is copied out and the later checks fetch the entry from the list again.
    const ServerInfo* entry = browser.GetServerList()[0].get();
    EXPECT_EQ(entry->address.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(entry->port, serverPort);
    EXPECT_EQ(entry->kind, ServerInfo::kKindLAN);
    EXPECT_EQ(entry->language, 4) << "the first player's";
    EXPECT_STREQ(entry->game.GetGameName(), "Evening");
    EXPECT_EQ(entry->ping, 16) << "the time since the query the answer echoed";
    const int firstSeen = entry->lastSeen;

    game.SetGameName(std::string("Night"));
    search();
    ASSERT_EQ(browser.GetServerList().size(), 1u) << "refreshed, not added again";
    EXPECT_STREQ(browser.GetServerList()[0]->game.GetGameName(), "Night");
    EXPECT_GT(browser.GetServerList()[0]->lastSeen, firstSeen);

    game.SetModName(std::string("x"));
    // An answer whose mod no longer matches the listed entry only removes that entry. It takes the
    // following search to list the server again under the new mod.
    search();
    EXPECT_TRUE(browser.GetServerList().empty()) << "from no mod to a mod: another game";
    search();
    ASSERT_EQ(browser.GetServerList().size(), 1u);
    EXPECT_EQ(browser.GetServerList()[0]->game.GetModName(), "x");
    game.SetModName(std::string(""));
    search();
    EXPECT_TRUE(browser.GetServerList().empty()) << "and back";
}

TEST_F(ClientConnectionManagerTest, TheServersDisconnectShowsTheBanAndTheFloodMessagesOnlyForThem)
{
    // The reason in the server's packet and the menu tag the player should see for it.
    struct Case
    {
        const char* reason;
        const char* tag;
    };
    // The reasons are compared exactly: "Ban" with a capital gets the empty tag, just like "kick".
    // Each packet still produces one leave event, with or without a message.
    for (const Case& c : {Case{"ban", "tagMenuError16"}, Case{"kick", ""}, Case{"", ""}, Case{"Ban", ""},
                          Case{ServerConnectionManager::kFloodingReason, ClientConnectionManager::kFloodedOutTag}})
    {
        events.leaveTags.clear();
        DisconnectClientPacket packet;
        packet.reason = c.reason;
        // The packet is handed over directly, so no link or server is needed here.
        client->HandlePacket(&packet);
        EXPECT_EQ(events.leaveTags, std::vector<std::string>{c.tag}) << c.reason;
    }
}

TEST_F(ClientConnectionManagerTest, NothingIsSentBeforeTheServerGaveAHostId)
{
    ASSERT_TRUE(client->Initialize());
    LoopbackReceiver serverEnd(&creator);
    NetworkConnection* link = client->GetServerConnection();
    // Port 0 lets the system choose a free port.
    ASSERT_TRUE(link->Bind(0, htonl(INADDR_LOOPBACK)));
    ASSERT_TRUE(link->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(serverEnd.GetPort()))));
    NumberedTestPacket packet;
    const std::vector<unsigned> objects{0x10000001u};

    EXPECT_FALSE(client->SendPacket(packet)) << "not connected";
    // Being connected is not enough: as long as the client has no host id, all three ways of
    // sending refuse.
    client->SetConnectedToServer(true);
    EXPECT_FALSE(client->SendPacket(packet));
    EXPECT_FALSE(client->SendPacketToServer(packet));
    EXPECT_FALSE(client->SendPacketToGroup(packet, objects));

    client->SetLocalHostID(3);
    EXPECT_TRUE(client->SendPacketToServer(packet));
    // The manager writes the client's id into the header itself; the caller never set one.
    EXPECT_EQ(packet.GetHeader().hostId, 3);
    EXPECT_TRUE(client->SendPacketToGroup(packet, objects));
}

TEST_F(ClientConnectionManagerTest, AnMtuTestFromTheServerGoesBackWithOurHostId)
{
    ASSERT_TRUE(client->Initialize());
    LoopbackReceiver serverEnd(&creator);
    NetworkConnection* link = client->GetServerConnection();
    ASSERT_TRUE(link->Bind(0, htonl(INADDR_LOOPBACK)));
    ASSERT_TRUE(link->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(serverEnd.GetPort()))));
    client->SetLocalHostID(4);
    client->SetConnectedToServer(true);

    LinkMTUTestPacket test;
    // The test arrives with host id 0 and has to leave with 4, so the header is written anew while
    // the 300 payload bytes stay as they are.
    test.SetHostID(0);
    test.payload.assign(300, 0x5A);
    client->HandlePacket(&test);
    // Lets the link work off its send queue, so that an answer waiting there reaches the receiver.
    link->Update();
    std::unique_ptr<NetPacket> back = serverEnd.Receive();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetPacketType(), LinkMTUTestPacket::kType);
    EXPECT_EQ(back->GetHeader().hostId, 4);
    EXPECT_EQ(static_cast<LinkMTUTestPacket*>(back.get())->payload, test.payload);
}

TEST_F(ClientConnectionManagerTest, ASilentServerIsLostAfterItsLossWindow)
{
    struct Case
    {
        bool spawnConfirmed;
        int seconds;
    };
    // Before the spawn is confirmed the client waits about 120 seconds for a silent server,
    // afterwards only about 30.
    for (const Case& c : {Case{false, 120}, Case{true, 30}})
    {
        SCOPED_TRACE(c.spawnConfirmed);
        events.leaveTags.clear();
        // Clears what the previous round left behind, so a confirmed spawn or an old link cannot
        // influence the next window.
        client->Shutdown();
        ASSERT_TRUE(client->Initialize());
        LoopbackReceiver silentServer(&creator);
        NetworkConnection* link = client->GetServerConnection();
        ASSERT_TRUE(link->Bind(0, htonl(INADDR_LOOPBACK)));
        ASSERT_TRUE(link->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(silentServer.GetPort()))));
        client->SetLocalHostID(1);
        client->SetConnectedToServer(true);
        if (c.spawnConfirmed)
        {
            // Handing the client this data packet is what switches it to the shorter window.
            HeaderOnlyDataPacket spawnComplete;
            client->HandlePacket(&spawnComplete);
        }
        int seconds = 0;
        // Each step moves the clock by one second. The limit of 200 lies above the longer window,
        // so a client that never gives up ends the loop and fails the checks instead of hanging.
        while (seconds < 200 && events.leaveTags.empty())
        {
            clock.Advance(1000);
            UpdateTime();
            client->Update(1000);
            ++seconds;
        }
        EXPECT_EQ(events.leaveTags, std::vector<std::string>{"tagMenuError15"});
        // One second of slack on either side, because time moves in whole steps and the loss is
        // noticed in the step that crosses the limit.
        EXPECT_GE(seconds, c.seconds - 1);
        EXPECT_LE(seconds, c.seconds + 1);
        EXPECT_FALSE(client->IsConnectedToServer());
    }
}

TEST_F(ClientConnectionManagerTest, AFatalErrorOnTheServerLinkLosesTheServer)
{
    ASSERT_TRUE(client->Initialize());
    client->SetLocalHostID(1);
    client->SetConnectedToServer(true);
    // Error 11002 leaves the connection up, while 10054 ends it within one frame and with the same
    // tag as a silent server.
    client->GetServerConnection()->GetSocket().LogError(11002);
    Frame();
    EXPECT_TRUE(events.leaveTags.empty()) << "a passing condition";
    client->GetServerConnection()->GetSocket().LogError(10054);
    Frame();
    EXPECT_EQ(events.leaveTags, std::vector<std::string>{"tagMenuError15"});
    EXPECT_FALSE(client->IsConnectedToServer());
}

// A resolver that only notes how it was started.
class NotingResolver : public NetworkAddressResolver
{
public:
    NotingResolver(ConnectionManager* manager, ADDRESS_RESOLVER_TYPE type) : NetworkAddressResolver(manager), type(type)
    {
    }
    // Does not call the base, so no handshake packets are sent. The inherited started flag is
    // therefore set here.
    void Start(unsigned long address, unsigned short startPort, int startTag) override
    {
        started = true;
        // unsigned long may be 64 bits wide. The cast keeps the 32-bit address in network order,
        // ready to compare with inet_addr.
        startAddress = static_cast<uint32_t>(address);
        port = startPort;
        tag = startTag;
    }

    ADDRESS_RESOLVER_TYPE type;
    uint32_t startAddress = 0;
    unsigned short port = 0;
    int tag = 0;
};

// A client whose handshakes only note how they were started.
class NotingClient : public ClientConnectionManager
{
protected:
    // The manager still chooses type, address and port as usual; only the object that would carry
    // out the handshake is replaced.
    NetworkAddressResolver* CreateAddressResolver(ADDRESS_RESOLVER_TYPE type) override
    {
        return new NotingResolver(this, type);
    }
};

// A client on the internet through the scripted kit, which this machine's
// public address 192.0.2.10 as the master server sees it.
class InternetConnectTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        // Addresses and ports are set before the manager is created, so it starts out with them.
        // Free ports keep it clear of other sockets on the machine.
        engine->GetOptions()->SetString(Options::networkLocalAddress, "127.0.0.1");
        engine->GetOptions()->SetInt(Options::networkListeningPort, FindFreeUdpPort());
        engine->GetOptions()->SetInt(Options::networkFirstLinkPort, FindFreeUdpPort());
        engine->ReplaceConnectionManagers(new NotingClient, nullptr);
        // Selects the client role first, so that GetNetworkConnectionManager returns the
        // NotingClient installed above and the cast below is valid.
        engine->SetAsNetworkClient();
        client = static_cast<ClientConnectionManager*>(engine->GetNetworkConnectionManager());
        kit.availabilityAnswer = MatchmakingAvailable;
        ASSERT_TRUE(client->Initialize());
        client->InitializeForInternet();
        client->GlobalEnableNetwork();
        // The service starts during an update, and the kit's browser, whose public address is set
        // below, is expected only after that.
        client->Update(16);
        ASSERT_TRUE(client->IsInternetInitialized());
        ASSERT_NE(kit.GetBrowser(), nullptr);
        kit.GetBrowser()->myPublicIP = inet_addr("192.0.2.10");
    }
    void TearDown() override
    {
        // Runs while the kit still exists, as members of the fixture are destroyed only after
        // TearDown.
        engine->ShutdownNetwork();
        InitializedEngineFixture::TearDown();
    }

    const NotingResolver* Pending() const
    {
        // Gives nullptr both without a pending handshake and for one of another class, so tests
        // check the pointer before reading it.
        return dynamic_cast<const NotingResolver*>(client->GetPendingResolver());
    }

    ScriptedMatchmakingKit kit;
    ClientConnectionManager* client = nullptr;
};

TEST_F(InternetConnectTest, AServerIsJoinedPrivatelyDirectlyOrThroughTheNat)
{
    // Shares the client's own public address, so both sit behind the same router and the private
    // address is the one to use.
    ScriptedServer sameNetwork;
    sameNetwork.SetPublicAddress("192.0.2.10", 6500);
    sameNetwork.SetPrivateAddress("127.0.0.1");
    // Has no private address set and accepts direct connections, so its public address is dialled.
    ScriptedServer direct;
    direct.SetPublicAddress("127.0.0.1", 6500);
    direct.directConnect = true;
    // Also has directConnect set, but its private address and foreign public address show that it
    // sits behind a NAT. That leads to a negotiation instead of a direct handshake.
    ScriptedServer behindNat;
    behindNat.SetPublicAddress("198.51.100.7", 6500);
    behindNat.SetPrivateAddress("10.0.0.7");
    behindNat.directConnect = true;

    ASSERT_TRUE(client->InitiateConnectToInternetHost("192.0.2.10", 42801, 6500, &sameNetwork));
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->type, ADDRESS_RESOLVER_LAN);
    EXPECT_EQ(Pending()->startAddress, inet_addr("127.0.0.1")) << "the private address";
    // The handshake gets the game port, not the query port 6500.
    EXPECT_EQ(Pending()->port, 42801);

    ASSERT_TRUE(client->InitiateConnectToInternetHost("127.0.0.1", 42802, 6500, &direct));
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->type, ADDRESS_RESOLVER_PUBLIC);
    EXPECT_EQ(Pending()->startAddress, inet_addr("127.0.0.1"));
    EXPECT_EQ(Pending()->port, 42802);
    EXPECT_TRUE(kit.negotiations.empty());

    ASSERT_TRUE(client->InitiateConnectToInternetHost("198.51.100.7", 42801, 6500, &behindNat));
    // A second attempt at the same server must start a negotiation of its own, with a new cookie,
    // even when no time has passed.
    ASSERT_TRUE(client->InitiateConnectToInternetHost("198.51.100.7", 42801, 6500, &behindNat));
    ASSERT_EQ(kit.negotiations.size(), 2u);
    ASSERT_EQ(kit.GetBrowser()->cookiesSent.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(kit.negotiations[i].clientIndex, 1);
        EXPECT_NE(kit.negotiations[i].cookie, 0);
        // The cookie sent towards the server has to equal the one used locally, since it is what
        // pairs the two sides of a negotiation.
        EXPECT_EQ(kit.GetBrowser()->cookiesSent[i].cookie, kit.negotiations[i].cookie);
        EXPECT_EQ(kit.GetBrowser()->cookiesSent[i].address, u"198.51.100.7");
        EXPECT_EQ(kit.GetBrowser()->cookiesSent[i].port, 6500) << "the server's query port";
    }
    EXPECT_NE(kit.negotiations[0].cookie, kit.negotiations[1].cookie) << "cookies are not the clock";
    EXPECT_EQ(client->GetPublicIP().s_addr, inet_addr("192.0.2.10"));
}

TEST_F(InternetConnectTest, AnInternetConnectNeedsTheInternetService)
{
    ScriptedServer direct;
    direct.directConnect = true;
    // Without a server entry the attempt is refused even while the service runs. After the
    // shutdown a valid entry no longer helps either.
    EXPECT_FALSE(client->InitiateConnectToInternetHost("127.0.0.1", 42801, 6500, nullptr));
    client->ShutdownInternet();
    EXPECT_FALSE(client->IsInternetInitialized());
    EXPECT_EQ(kit.GetBrowser(), nullptr) << "the kit's browser goes with the service";
    EXPECT_FALSE(client->InitiateConnectToInternetHost("127.0.0.1", 42801, 6500, &direct));
    EXPECT_EQ(Pending(), nullptr);
}

} // namespace
} // namespace GAME
