/*
 * Runs the connection handshake between a hosting and a joining role over real loopback UDP
 * sockets, with time moved by hand. A client attempt carries a tag; the server checks the request
 * against its session, then acknowledges it with a host id or rejects it, and the client's verify
 * ties the link to that tag while both ends settle on a session key. The usual order is Connect,
 * Advance past the one-second wait before the first request, then Exchange to pump both roles.
 * Both roles read the one engine's game info, so each must have its own session loaded before it
 * is pumped. Further tests lose, forge or capture packets to check how tags, keys and the password
 * proof hold up.
 */
#include <arpa/inet.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Net/Connections/ClientAddressResolver.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/Net/Connections/ServerAddressResolver.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/FixedKeyGroup.h"
#include "Support/HandshakeManagers.h"
#include "Support/LinkTestPackets.h"
#include "Support/LoopbackPorts.h"
#include "Support/LossyDatagramFilter.h"

namespace GAME {
namespace {

// What each end's game session says while it builds or checks a request: both roles share the
// one engine of the test process.
struct Session
{
    unsigned level = 20;
    unsigned range = 75;
    std::u16string password;
    std::string mod;
    std::string map = "World01";
};

// Keeps a copy of each network failure event, so a test can read the events after they were
// handled. The static_cast relies on the handler being registered for kNetworkFailureEventId
// alone.
class FailureRecorder : public EventHandlerInterface
{
public:
    // Registration lasts exactly as long as the object. As a fixture member it is built before
    // SetUp runs and destroyed after TearDown, so failures raised while the roles start or shut
    // down are recorded too.
    FailureRecorder() { EventManager::Get()->Register(kNetworkFailureEventId, this); }
    ~FailureRecorder() override { EventManager::Get()->UnRegister(kNetworkFailureEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        failures.push_back(*static_cast<const GameEvent_NetworkFailure*>(event));
    }
    const char* GetHandlerTypeName() const override { return "FailureRecorder"; }

    std::vector<GameEvent_NetworkFailure> failures;
};

// A hosting and a joining role side by side on 127.0.0.1, on the test's clock, with the fixed
// key group.
class HandshakeTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp ends only that function; the wrapper makes this one
        // return as well, before it uses an engine that may not be there.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        // The time system is started afresh once the clock member exists, and before either role
        // is built, so no timer carries over from an earlier test.
        ResetTimeSystem();
        InitializeTimeSystem();
        engine->SetNetPacketCreator(&creator);
        ClientAddressResolver::SetKeyExchangeFactory(&MakeFixedGroupKeyExchange);
        server = std::make_unique<HandshakeServer>(FindFreeUdpPort());
        client = std::make_unique<HandshakeClient>(FindFreeUdpPort());
    }
    void TearDown() override
    {
        // Both roles go first, while the engine, packet creator and key factory they were built
        // with are still in place. The creator is a member of this fixture, so the engine's
        // pointer to it is cleared before the base TearDown.
        client.reset();
        server.reset();
        ClientAddressResolver::SetKeyExchangeFactory(nullptr);
        engine->SetNetPacketCreator(nullptr);
        ResetTimeSystem();
        InitializedEngineFixture::TearDown();
    }

    // Overwrites all five values, empty ones included, so nothing of the other role's session
    // shows through, such as a password that only the server has.
    void Use(const Session& session)
    {
        GameInfo& info = engine->GetGameInfo();
        info.SetPlayerLevel(session.level);
        info.SetLevelRange(session.range);
        info.SetPassword(session.password);
        info.SetModName(session.mod);
        info.SetLevelName(session.map);
    }
    // Moving the clock is not enough: UpdateTime makes the time system take up the new time. No
    // role runs here, so a timer that has come due acts at the next Pump.
    void Advance(int milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
    }
    // Frames of both roles, each under its own session.
    void Exchange(int frames = 4)
    {
        // The client goes first, so the server can read a request in the frame that sent it, and
        // the client reads the answer in the next frame. Several frames are needed for request,
        // acknowledgement and verify. Afterwards the engine is left with the server's session.
        for (int i = 0; i < frames; ++i)
        {
            Use(clientSession);
            client->Pump();
            Use(serverSession);
            server->Pump();
        }
    }
    // Gives 0 when there is no resolver. A finished or failed attempt may have dropped its
    // resolver, so the tests read the tag straight after Connect and keep it.
    int32_t ClientTag() { return client->GetResolver() != nullptr ? client->GetResolver()->GetTag() : 0; }

    FakeClock clock;
    LinkTestPacketCreator creator;
    FailureRecorder recorder;
    Session clientSession;
    Session serverSession;
    std::unique_ptr<HandshakeServer> server;
    std::unique_ptr<HandshakeClient> client;
};

TEST_F(HandshakeTest, TheLocalNetworkHandshakeGivesAHostIdAndAKeyOnlyBothEndsKnow)
{
    client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
    const int32_t tag = ClientTag();
    EXPECT_NE(tag, 0);
    Exchange();
    EXPECT_FALSE(client->IsConnectedToServer()) << "the first request leaves a second after the start";
    // One millisecond over the second, so the timer has passed whether it compares with "greater"
    // or "greater or equal".
    Advance(1001);
    Exchange();

    ASSERT_TRUE(client->IsConnectedToServer());
    EXPECT_EQ(client->GetLocalHostID(), 1);
    EXPECT_TRUE(recorder.failures.empty());
    const HostTableEntry* host = server->GetHostTable().FindLive(1);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->tag, tag);
    EXPECT_EQ(host->linkState, HOST_LINK_CONTROL);
    // The verify moved the server's link from the client's control socket to its link.
    NetworkConnection* clientLink = client->GetServerConnection();
    // sin_port is in network byte order and GetPort in host order, hence ntohs. The two checks
    // together show that each link points at the other.
    EXPECT_EQ(ntohs(host->connection->GetRemoteAddress()->sin_port), clientLink->GetPort());
    EXPECT_EQ(ntohs(clientLink->GetRemoteAddress()->sin_port), host->connection->GetPort());

    // The client keeps only the agreed key; the server until its handshake ends a minute on.
    ASSERT_EQ(clientLink->GetSessionKeys().size(), 1u);
    EXPECT_EQ(host->connection->GetSessionKeys().size(), 2u);
    EXPECT_EQ(host->connection->GetSessionKeys().back(), clientLink->GetSessionKeys().back());
    Advance(60000);
    Exchange(1);
    EXPECT_TRUE(server->GetAddressResolvers().empty());
    EXPECT_EQ(host->connection->GetSessionKeys(), clientLink->GetSessionKeys());

    // Control packets signed with the new key pass the filter; data waits for the ready.
    server->received.clear();
    ClientReadyPacket ready;
    NumberedTestPacket data;
    // The data packet goes out ahead of the ready, so finding only the ready in the list means the
    // data was held back, not that it was still on its way.
    client->SendPacketToServer(data);
    client->SendPacketToServer(ready);
    Exchange(2);
    EXPECT_EQ(server->received, (std::vector<std::pair<int, PACKET_TYPE>>{{1, ClientReadyPacket::kType}}));
}

// Runs each pair of sessions through a complete attempt with fresh roles. A refusal must reach the
// client as a single aborted failure with the server's reason, and leave no host behind.
TEST_F(HandshakeTest, RequestsAreCheckedForLevelModAndPassword)
{
    struct Case
    {
        const char* name;
        Session client;
        Session server;
        bool accepted;
        std::string reason;
    };
    // Level 5 is below 25 - 15 = 10 and is refused, though the client's own default range of 75
    // would include the server's 25: the server's range decides. Level 40 equals 25 + 15 and is
    // accepted, so the top is inclusive.
    Session low;
    low.level = 5;
    Session range;
    range.level = 25;
    range.range = 15; // 10 to 40
    Session edge;
    edge.level = 40;
    Session secret;
    secret.password = u"Sesame";
    // Differs from the other password only in the case of its first letter, so the comparison must
    // be case-sensitive.
    Session wrong;
    wrong.password = u"sesame";
    Session otherMod;
    otherMod.mod = "Extra";
    const Case cases[] = {
        {"level below the range", low, range, false, ""},
        {"level at the range's top", edge, range, true, ""},
        {"no password asked, one given", secret, Session(), true, ""},
        {"password asked, none given", Session(), secret, false, "Password"},
        {"password asked, another given", wrong, secret, false, "Password"},
        {"password asked and given", secret, secret, true, ""},
        {"another mod", otherMod, Session(), false, "ModOrMapMismatch"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each new role is built before the assignment destroys the old one, so it is given a port
        // the old one is not holding. The failures are cleared after that, which leaves out
        // anything raised as the old pair goes.
        server = std::make_unique<HandshakeServer>(FindFreeUdpPort());
        client = std::make_unique<HandshakeClient>(FindFreeUdpPort());
        recorder.failures.clear();
        clientSession = c.client;
        serverSession = c.server;
        client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
        Advance(1001);
        Exchange();

        EXPECT_EQ(client->IsConnectedToServer(), c.accepted);
        // The table has one live entry even with no client accepted, so an accepted client makes
        // two.
        EXPECT_EQ(server->GetHostTable().GetLiveCount(), c.accepted ? 2u : 1u);
        if (c.accepted)
        {
            EXPECT_TRUE(recorder.failures.empty());
            continue;
        }
        // At once, not after the attempt's timeout.
        ASSERT_EQ(recorder.failures.size(), 1u);
        EXPECT_EQ(recorder.failures[0].reason, c.reason);
        EXPECT_TRUE(recorder.failures[0].aborted);
        EXPECT_EQ(recorder.failures[0].action, "");
        EXPECT_GE(client->disconnects, 1);
        EXPECT_TRUE(client->GetAddressResolvers().empty());
    }
}

TEST_F(HandshakeTest, ARepeatedRequestAfterALostAcknowledgementGetsTheSameHost)
{
    int dropped = 0;
    // The counter rises only for acknowledgements, as && stops at other packet types. The first
    // one is dropped, later ones pass, and the value tells how many have arrived.
    client->dropControlPacket = [&](NetPacket& packet) {
        return packet.GetPacketType() == ServerConnectAckPacket::kType && dropped++ == 0;
    };
    client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
    Advance(1001);
    Exchange();
    ASSERT_EQ(dropped, 1);
    EXPECT_FALSE(client->IsConnectedToServer());
    ASSERT_EQ(server->GetHostTable().GetEntries().size(), 2u);

    // The next second brings the client's repeat of the request under the same tag. The server
    // must answer it from the host it already made rather than enter another.
    Advance(1001);
    Exchange();
    ASSERT_TRUE(client->IsConnectedToServer());
    EXPECT_EQ(client->GetLocalHostID(), 1);
    EXPECT_EQ(server->GetHostTable().GetEntries().size(), 2u) << "no second link";
    EXPECT_EQ(server->GetAddressResolvers().size(), 1u);
}

TEST_F(HandshakeTest, ANewAttemptFromTheSameAddressReplacesTheEarlierLink)
{
    // Drops every acknowledgement, so the server holds a host for the first attempt while the
    // client never gets to finish it.
    client->dropControlPacket = [](NetPacket& packet) { return packet.GetPacketType() == ServerConnectAckPacket::kType; };
    client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
    const int32_t firstTag = ClientTag();
    Advance(1001);
    Exchange();
    const HostTableEntry* first = server->GetHostTable().FindLive(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->tag, firstTag);

    // The player tries again: a new attempt, a new tag, the same control socket.
    client->dropControlPacket = nullptr;
    client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
    const int32_t secondTag = ClientTag();
    ASSERT_NE(secondTag, firstTag);
    Advance(1001);
    Exchange();

    ASSERT_TRUE(client->IsConnectedToServer());
    ASSERT_EQ(server->GetHostTable().GetLiveCount(), 2u);
    // Looked up by the id the client was given, as the new host need not reuse id 1.
    const HostTableEntry* second = server->GetHostTable().FindLive(client->GetLocalHostID());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->tag, secondTag);
    EXPECT_EQ(server->GetHostTable().FindByTag(firstTag), nullptr);
    ASSERT_EQ(server->GetAddressResolvers().size(), 1u);
    const auto* resolver = dynamic_cast<const ServerAddressResolver*>(server->GetAddressResolvers().front().get());
    const std::vector<int32_t>& dead = resolver->GetDeadTags();
    // The replaced tag is remembered as dead, so packets of the old attempt that arrive late can
    // be told from those of the live one.
    EXPECT_NE(std::find(dead.begin(), dead.end(), firstTag), dead.end());

    // A late verify of the dead attempt moves nothing.
    const sockaddr_in before = *second->connection->GetRemoteAddress();
    ConnectionVerifyPacket late;
    late.clientTag = firstTag;
    late.clientAddress.s_addr = htonl(INADDR_LOOPBACK);
    client->SendPacketToServer(late);
    Exchange(2);
    EXPECT_EQ(second->connection->GetRemoteAddress()->sin_port, before.sin_port);
}

TEST_F(HandshakeTest, WithoutAnswerTheClientAsksAboutFifteenTimesThenGivesUp)
{
    LoopbackReceiver silent(&creator);
    client->Connect(silent.GetPort(), ADDRESS_RESOLVER_LAN);
    int requests = 0;
    // Stops at the first failure; the limit of 20 turns, about 20 seconds of test time, ends the
    // loop even if the client never gives up. The receiver is emptied each turn so that every
    // request is counted.
    for (int second = 0; second < 20 && recorder.failures.empty(); ++second)
    {
        Advance(1001);
        client->Pump();
        while (std::unique_ptr<NetPacket> packet = silent.Poll())
            requests += packet->GetPacketType() == ServerConnectRequestPacket::kType ? 1 : 0;
    }
    // Allows one request either side of fifteen, since the timing of the first request and of the
    // timeout can shift the count by one.
    EXPECT_GE(requests, 14);
    EXPECT_LE(requests, 16);
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].reason, "");
    EXPECT_TRUE(recorder.failures[0].aborted);
    EXPECT_FALSE(client->IsConnectedToServer());
    EXPECT_TRUE(client->GetAddressResolvers().empty());
}

// The forger sits at the very address the client is asking, so its answers come from the right
// place and the tag alone decides whether they count.
TEST_F(HandshakeTest, AClientTakesOnlyAnswersCarryingItsOwnTag)
{
    LoopbackReceiver forger(&creator);
    client->Connect(forger.GetPort(), ADDRESS_RESOLVER_LAN);
    const int32_t tag = ClientTag();
    Advance(1001);
    client->Pump();
    // Waiting for the request makes sure the client is at the stage where it expects an answer.
    std::unique_ptr<NetPacket> request = forger.Receive();
    ASSERT_NE(request, nullptr);
    forger.GetSocket().SetRemoteAddress(LoopbackAddress(client->GetListeningPort()));
    // The buffer is prepared anew on each call, so a packet can be changed and sent again, as the
    // rejection is below. The Pump lets the client read it at once.
    auto send = [&](NetPacket& packet) {
        const unsigned size = packet.PrepareOutBuffer();
        forger.GetSocket().Send(packet.GetOutBuffer(), static_cast<int>(size), 0, false);
        client->Pump();
    };

    ServerConnectRejectPacket reject;
    // The wrong tags differ from the true one by a single bit, here the lowest and below bit 8, so
    // a check of only part of the tag would be caught.
    reject.clientTag = tag ^ 1;
    reject.reason = "Version";
    send(reject);
    ServerConnectAckPacket ack;
    ack.clientTag = tag ^ 0x100;
    ack.clientHostId = 3;
    send(ack);
    EXPECT_TRUE(recorder.failures.empty());
    EXPECT_FALSE(client->IsConnectedToServer());
    EXPECT_EQ(client->GetLocalHostID(), -1);

    // The same rejection with the true tag now works, which shows that the earlier one was ignored
    // for its tag and not for some other flaw.
    reject.clientTag = tag;
    send(reject);
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].reason, "Version");
    EXPECT_TRUE(recorder.failures[0].aborted);
}

TEST_F(HandshakeTest, AVerifyCountsOnlyOverTheLinkItsTagNames)
{
    client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
    const int32_t tag = ClientTag();
    Advance(1001);
    Exchange();
    ASSERT_TRUE(client->IsConnectedToServer());
    const HostTableEntry* host = server->GetHostTable().FindLive(1);
    // Kept in network byte order, as it is only compared with another sin_port.
    const uint16_t linkPort = host->connection->GetRemoteAddress()->sin_port;

    // Someone who learnt the tag sends a verify to the control socket from elsewhere.
    LoopbackReceiver stranger(&creator);
    ConnectionVerifyPacket forged;
    // The tag and the address are both those of the real client. What gives the packet away is
    // that it comes from another socket instead of over the link the tag belongs to.
    forged.clientTag = tag;
    forged.clientAddress.s_addr = htonl(INADDR_LOOPBACK);
    stranger.GetSocket().SetRemoteAddress(LoopbackAddress(server->GetListeningPort()));
    const unsigned size = forged.PrepareOutBuffer();
    stranger.GetSocket().Send(forged.GetOutBuffer(), static_cast<int>(size), 0, false);
    Exchange(2);
    EXPECT_EQ(host->connection->GetRemoteAddress()->sin_port, linkPort) << "the link was not redirected";
}

// Inflates each captured datagram.
std::vector<std::string> Inflate(const CapturingDatagramFilter& filter)
{
    // A datagram that does not inflate, or needs more than 65536 bytes, is left out, so a caller
    // should check the number of results. The length goes in as the buffer's capacity and comes
    // back as the inflated size.
    std::vector<std::string> out;
    for (const auto& datagram : filter.captured)
    {
        std::string bytes(65536, '\0');
        uLongf length = bytes.size();
        if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &length,
                       reinterpret_cast<const Bytef*>(datagram.bytes.data()), datagram.bytes.size()) == Z_OK)
            out.push_back(bytes.substr(0, length));
    }
    return out;
}

TEST_F(HandshakeTest, ThePasswordNeverTravelsOnlyAProofOfIt)
{
    clientSession.password = u"Sesame-42";
    serverSession.password = u"Sesame-42";
    CapturingDatagramFilter capture;
    client->GetControlSocket().SetDatagramFilter(&capture);
    client->Connect(server->GetListeningPort(), ADDRESS_RESOLVER_LAN);
    const int32_t tag = ClientTag();
    Advance(1001);
    Use(clientSession);
    // Only the client is pumped, so the capture holds its request and nothing sent in reply to an
    // answer.
    client->Pump();
    const std::vector<std::string> sent = Inflate(capture);
    ASSERT_EQ(sent.size(), 1u);

    const std::string narrow = "Sesame-42";
    std::string wide;
    // Builds the password as 16-bit little-endian characters: "Se" becomes the bytes S, 0, e, 0.
    // The braces make a string of these two characters, where parentheses would mean a repeat
    // count.
    for (char c : narrow)
        wide += std::string{c, '\0'};
    for (const std::string& text : {narrow, wide, std::string("Sesame")})
        EXPECT_EQ(sent[0].find(text), std::string::npos) << text;

    ServerConnectRequestPacket request;
    request.CopyInbound(reinterpret_cast<const unsigned char*>(sent[0].data()), static_cast<int>(sent[0].size()));
    // Forty lowercase hex digits stand for 20 bytes, whatever the length of the password.
    ASSERT_EQ(request.password.size(), 40u);
    EXPECT_TRUE(std::all_of(request.password.begin(), request.password.end(),
                            [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }));
    // The proof can be worked out again from the password with the tag and key of the request,
    // which is how an end that knows the password can check it. Changing one bit of the tag gives
    // another proof.
    EXPECT_EQ(request.password, ClientAddressResolver::MakePasswordProof(u"Sesame-42", tag, request.key));
    EXPECT_NE(request.password, ClientAddressResolver::MakePasswordProof(u"Sesame-42", tag ^ 1, request.key))
        << "bound to the attempt";

    // The server still recognises it.
    client->GetControlSocket().SetDatagramFilter(nullptr);
    Advance(1001);
    Exchange();
    EXPECT_TRUE(client->IsConnectedToServer());
}

TEST_F(HandshakeTest, TheInternetHandshakeRunsOverTheNegotiatedLink)
{
    // What NAT negotiation leaves: a link at each end, connected to the other, and the
    // server's host entered under the negotiation's cookie.
    const int32_t cookie = 0x5151;
    auto* serverLink = new NetworkConnection;
    // Port 0 lets the system choose a free port. Both links must be bound before either connects,
    // because each needs the port the other was given; htons turns GetPort's host order into
    // network order.
    ASSERT_TRUE(serverLink->Bind(0, htonl(INADDR_LOOPBACK)));
    NetworkConnection* clientLink = client->GetServerConnection();
    ASSERT_TRUE(clientLink->Bind(0, htonl(INADDR_LOOPBACK)));
    serverLink->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(clientLink->GetPort())));
    clientLink->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(serverLink->GetPort())));
    const int hostId = server->AddNegotiatedHost(serverLink, cookie);
    ASSERT_EQ(hostId, 1);

    // No listening port is given, as the request travels over the link that is already connected.
    // The cookie serves as the tag, and by it the server finds the host entered above, so the
    // client gets that host's id.
    client->Connect(0, ADDRESS_RESOLVER_INTERNET, cookie);
    EXPECT_EQ(ClientTag(), cookie);
    Advance(1001);
    Exchange();

    ASSERT_TRUE(client->IsConnectedToServer());
    EXPECT_EQ(client->GetLocalHostID(), hostId);
    EXPECT_TRUE(recorder.failures.empty());
    // The acknowledgement was checked with the first key; both ends now hold the agreed one.
    ASSERT_EQ(clientLink->GetSessionKeys().size(), 1u) << "cleaned once done";
    ASSERT_EQ(serverLink->GetSessionKeys().size(), 2u);
    EXPECT_EQ(serverLink->GetSessionKeys().back(), clientLink->GetSessionKeys().back());

    ClientReadyPacket ready;
    client->SendPacketToServer(ready);
    Exchange(2);
    // Searches the list instead of comparing all of it, since it was not cleared and may hold
    // packets from the handshake.
    EXPECT_NE(std::find(server->received.begin(), server->received.end(),
                        std::make_pair(hostId, ClientReadyPacket::kType)),
              server->received.end())
        << "signed with the new key";

    // After a minute the server's side of the handshake ends and it drops the first key, keeping
    // only the agreed one.
    Advance(60000);
    Exchange(1);
    EXPECT_EQ(serverLink->GetSessionKeys().size(), 1u);
}

} // namespace
} // namespace GAME
