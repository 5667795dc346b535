/*
 * Steps two connection managers against each other over loopback and checks what both sides
 * report. The outcome is read from three places: the server's host table, the packets the
 * controller recorded, and the events raised for the player. A client's data is delivered only
 * after the handshake and a ClientReadyPacket, so the tests go through these in that order.
 * Joining is tried over the LAN path and over sockets that a scripted NAT negotiation hands in,
 * and the ends tried are leaving, a ban, a silent server and a failed negotiation.
 */
#include <arpa/inet.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Support/LinkTestPackets.h"
#include "Support/LoopbackPorts.h"
#include "Support/ScriptedMatchmakingKit.h"
#include "Support/SessionFixture.h"

namespace GAME {
namespace {

// A hosting and a joining manager in one process, on two listening ports of
// 127.0.0.1: from the search through the handshake to play and parting.
class NetworkSessionTest : public SessionFixture
{
protected:
    // Must return void, because ASSERT_TRUE leaves the enclosing function with a plain return.
    void StartBoth()
    {
        ASSERT_TRUE(server->Initialize());
        ASSERT_TRUE(client->Initialize());
        // The casts give both pointers the base type, since a braced list needs one element type
        // to be deduced.
        for (ConnectionManager* manager : {static_cast<ConnectionManager*>(server), static_cast<ConnectionManager*>(client)})
        {
            manager->InitializeForLAN();
            manager->GlobalEnableNetwork();
        }
        Frame();
    }

    // Scans everything recorded since the list was last cleared, so a test that checks the same
    // packet type twice has to clear controller.packets in between.
    bool Saw(int type, int sender) const
    {
        for (const auto& [seenType, seenSender] : controller.packets)
            if (seenType == type && seenSender == sender)
                return true;
        return false;
    }

    // The handshake is over on both ends: the client holds its host id and the
    // server's link for it has moved to the client's link.
    bool Joined()
    {
        // The order of the conditions matters: the host entry and the server connection are
        // dereferenced only after the tests before them have passed. The stored address keeps its
        // port in network order, hence ntohs before the comparison.
        const HostTableEntry* host = server->GetHostTable().FindLive(client->GetLocalHostID());
        return client->IsConnectedToServer() && client->GetPendingResolver() == nullptr && host != nullptr &&
               ntohs(host->connection->GetRemoteAddress()->sin_port) == client->GetServerConnection()->GetPort();
    }

    // Joins over the LAN path.
    bool Join()
    {
        // The address is put in network order, while the port is passed as it is, without htons.
        in_addr address{};
        address.s_addr = htonl(INADDR_LOOPBACK);
        if (!client->ConnectToLANServer(address, static_cast<unsigned short>(serverPort), ADDRESS_RESOLVER_LAN))
            return false;
        return FramesUntil([&] { return Joined(); }, 100, 100);
    }
};

TEST_F(NetworkSessionTest, AClientFindsJoinsPlaysAndLeavesAServerOnTheLan)
{
    StartBoth();
    client->GetServerBrowser().SetBrowsingMode(NETWORK_BROWSING_LAN);
    client->FindLANServer();
    ASSERT_TRUE(FramesUntil([&] { return client->GetServerBrowser().GetServerList().size() == 1; }, 5));
    const ServerInfo& found = *client->GetServerBrowser().GetServerList()[0];

    // The reference leads to an entry of the list that this call clears, so it is read here and
    // not afterwards.
    ASSERT_TRUE(client->ConnectToLANServer(found.address, found.port, ADDRESS_RESOLVER_LAN));
    EXPECT_TRUE(client->GetServerBrowser().GetServerList().empty()) << "the list is cleared when joining";
    ASSERT_TRUE(FramesUntil([&] { return Joined(); }, 100, 100));
    EXPECT_EQ(client->GetLocalHostID(), 1);
    ASSERT_NE(server->GetHostTable().FindLive(1), nullptr);
    // The handshake alone leaves the link in the control state; only the ready packet below
    // enables it for data.
    EXPECT_EQ(server->GetHostTable().GetLinkState(1), HOST_LINK_CONTROL);
    EXPECT_TRUE(events.failures.empty());

    NumberedTestPacket data;
    data.number = 1;
    ASSERT_TRUE(client->SendPacket(data));
    // Sending stamps the local host id into the packet's own header, even though the server will
    // not deliver this one.
    EXPECT_EQ(data.GetHeader().hostId, 1);
    // Two frames give the packet time to cross, so that its absence means it was held back and not
    // merely late.
    Frame();
    Frame();
    EXPECT_FALSE(Saw(NumberedTestPacket::kType, 1)) << "no data before the client is ready";

    ClientReadyPacket ready;
    ASSERT_TRUE(client->SendPacketToServer(ready));
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED; }, 5));
    ASSERT_TRUE(client->SendPacket(data));
    ASSERT_TRUE(FramesUntil([&] { return Saw(NumberedTestPacket::kType, 1); }, 5));

    // Without this the size check below would also count the client's packet, which was recorded a
    // moment ago.
    controller.packets.clear();
    ASSERT_TRUE(server->SendPacketToHost(data, 1));
    ASSERT_TRUE(FramesUntil([&] { return Saw(NumberedTestPacket::kType, 0); }, 5)) << "from the server, host 0";
    EXPECT_EQ(controller.packets.size(), 1u) << "the hosting player's own link saw nothing";

    // Play goes on past heartbeats: both ends answer.
    for (int second = 0; second < 150; ++second)
        Frame(1000);
    // The 150 steps of 1000 ms exceed the 115 seconds of silence that the lost-server test sets as
    // the earliest moment for giving up.
    EXPECT_TRUE(client->IsConnectedToServer());
    EXPECT_NE(server->GetHostTable().FindLive(1), nullptr);
    EXPECT_TRUE(events.leaveTags.empty());

    client->DisconnectFromServer();
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().FindLive(1) == nullptr; }, 5));
    EXPECT_EQ(controller.removedHosts, std::vector<int>{1});
    EXPECT_FALSE(client->IsConnectedToServer());
}

TEST_F(NetworkSessionTest, ABannedClientIsToldWhyAndALostServerIsNoticed)
{
    StartBoth();
    ASSERT_TRUE(Join());
    server->DisconnectHost(1, "ban");
    ASSERT_TRUE(FramesUntil([&] { return !events.leaveTags.empty(); }, 5));
    EXPECT_EQ(events.leaveTags, std::vector<std::string>{"tagMenuError16"});

    // The client joins again; then the server stops answering.
    events.leaveTags.clear();
    // The leave tags were emptied first, because the loop below runs only while there are none;
    // the ban's tag would end it at zero seconds.
    client->DisconnectFromServer();
    ASSERT_TRUE(Join());
    int seconds = 0;
    while (seconds < 200 && events.leaveTags.empty())
    {
        // Only the client is updated, so the server neither reads nor answers. Each pass is one
        // second, and the tag has to appear between the 115th and the 200th.
        clock.Advance(1000);
        UpdateTime();
        client->Update(1000);
        ++seconds;
    }
    EXPECT_EQ(events.leaveTags, std::vector<std::string>{"tagMenuError15"});
    EXPECT_GE(seconds, 115);
    EXPECT_FALSE(client->IsConnectedToServer());
}

// The internet path: the matchmaking kit's NAT negotiation hands each side a
// socket already aimed at the other, and the handshake runs over the link.
TEST_F(NetworkSessionTest, AClientJoinsOverTheSocketsANatNegotiationHandsIn)
{
    kit.availabilityAnswer = MatchmakingAvailable;
    StartBoth();
    client->InitializeForInternet();
    Frame();
    ASSERT_TRUE(client->IsInternetInitialized());

    ScriptedServer listed;
    listed.SetPublicAddress("127.0.0.1", 6500);
    listed.SetPrivateAddress("10.0.0.7");
    // Starts one negotiation in the kit and sends nothing to the server yet. Its cookie is what
    // ties the two sides together: the server files the host under it, and the kit's result names
    // it to the client.
    ASSERT_TRUE(client->InitiateConnectToInternetHost("127.0.0.1", static_cast<unsigned short>(serverPort), 6500,
                                                      &listed));
    ASSERT_EQ(kit.negotiations.size(), 1u);
    const int cookie = kit.negotiations[0].cookie;

    // The two sockets the negotiation produced.
    auto boundSocket = [](sockaddr_in& address) {
        // Binding to port 0 lets the system choose a port, and getsockname then writes the chosen
        // one back into the address for the other side to aim at.
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        address = LoopbackAddress(0);
        socklen_t length = sizeof(address);
        bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length);
        return handle;
    };
    sockaddr_in clientEnd{}, serverEnd{};
    const int clientSocket = boundSocket(clientEnd);
    const int serverSocket = boundSocket(serverEnd);
    // The ends are crossed: the server gets its own socket with the client's address, and the
    // client later gets its socket with the server's.
    ASSERT_TRUE(server->ConnectToInternetHost(serverSocket, &clientEnd, cookie));
    // The server already holds host 1 under the cookie before the client has its socket.
    ASSERT_EQ(server->GetHostTable().FindByTag(cookie), server->GetHostTable().FindLive(1));
    kit.QueueNegotiationResult(cookie, 0, clientSocket, serverEnd);

    ASSERT_TRUE(FramesUntil([&] { return client->IsConnectedToServer(); }, 100, 100));
    EXPECT_EQ(client->GetLocalHostID(), 1);
    EXPECT_TRUE(events.failures.empty());

    // Later packets carry the agreed key, and the server takes them.
    ClientReadyPacket ready;
    ASSERT_TRUE(client->SendPacket(ready));
    ASSERT_TRUE(FramesUntil([&] { return server->GetHostTable().GetLinkState(1) == HOST_LINK_ENABLED; }, 10));
    NumberedTestPacket data;
    ASSERT_TRUE(client->SendPacket(data));
    EXPECT_TRUE(FramesUntil([&] { return Saw(NumberedTestPacket::kType, 1); }, 10));
}

TEST_F(NetworkSessionTest, AFailedNegotiationTellsTheJoiningPlayer)
{
    // The server is never started here, so the failure can come only from the negotiation's
    // result.
    kit.availabilityAnswer = MatchmakingAvailable;
    ASSERT_TRUE(client->Initialize());
    client->InitializeForInternet();
    client->GlobalEnableNetwork();
    Frame();
    ScriptedServer listed;
    listed.SetPublicAddress("127.0.0.1", 6500);
    listed.SetPrivateAddress("10.0.0.7");
    ASSERT_TRUE(client->InitiateConnectToInternetHost("127.0.0.1", 42801, 6500, &listed));
    ASSERT_EQ(kit.negotiations.size(), 1u);
    // Result 3 with handle -1 and an empty address takes the place of the 0, socket and peer
    // address of a successful negotiation.
    kit.QueueNegotiationResult(kit.negotiations[0].cookie, 3, -1, sockaddr_in{});
    Frame();
    ASSERT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.failures[0].reason, "");
    EXPECT_FALSE(events.failures[0].aborted);
    EXPECT_EQ(events.failures[0].action, "Play");
}

} // namespace
} // namespace GAME
