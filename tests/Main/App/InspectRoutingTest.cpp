#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/SessionPackets.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "NetworkSessionFixture.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

using InspectSends = std::vector<std::pair<int, int>>;
constexpr int kInspectServerOrEvery = -1;
const uint32_t kInspectHostPlayer = HostId(0, 1);
const uint32_t kInspectThree = HostId(3, 1);
const uint32_t kInspectFour = HostId(4, 1);

std::unique_ptr<InspectRequestPacket> InspectRequestOf(uint32_t inspected, uint32_t asking)
{
    auto packet = std::make_unique<InspectRequestPacket>();
    packet->requestId = inspected;
    packet->requesterId = asking;
    return packet;
}

std::unique_ptr<InspectHelperPacket> InspectAnswerOf(uint32_t inspected, uint32_t asking)
{
    auto packet = std::make_unique<InspectHelperPacket>();
    packet->playerId = inspected;
    packet->SetRequesterId(asking);
    return packet;
}

// Inspection requests and answers routed by the players they name: the server's controller
// answers for its own player and sends the rest on to the host of the player named, its own
// sends to the server coming round as packets of host 0; a client answers or shows only what
// names its own player.
class InspectRoutingTest : public NetworkSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkSessionFixture::SetUp());
        me = MakePlayer(kInspectHostPlayer, Vec3(1, 0, 1));
        ASSERT_NE(me, nullptr);
        // The clients' players as every machine of the game holds them: a server takes a
        // client's request or answer only in the name of that client's own player.
        ASSERT_NE(MakePlayer(kInspectThree, Vec3(3, 0, 1)), nullptr);
        ASSERT_NE(MakePlayer(kInspectFour, Vec3(5, 0, 1)), nullptr);
        rules.SetPlayer(me);
        rules.GetPlayerManagerClient()->SetMainPlayer(kInspectHostPlayer);
    }

    // The server's sends to the server come back over its loopback; what it sends elsewhere is
    // what is left.
    InspectSends LoopOnce()
    {
        InspectSends sent = Sent();
        std::vector<std::vector<uint8_t>> looped;
        for (size_t i = 0; i < sent.size(); ++i)
            looped.push_back(SentBytes(i));
        Forget();
        for (const std::vector<uint8_t>& bytes : looped)
            DeliverBytes(bytes, 0);
        return Sent();
    }
    size_t Shown() const
    {
        size_t count = 0;
        for (const std::string& call : ui.calls)
            count += call == "HandleInboundInspectHelper" ? 1 : 0;
        return count;
    }

    NetworkControllerServer server;
    NetworkControllerClient client;
    Player* me = nullptr;
};

TEST_F(InspectRoutingTest, TheServersRowsServeEveryPairing)
{
    BecomeServer(server);

    // A client asks the server's player: the answer is made here, comes round and goes on.
    auto ofServer = InspectRequestOf(kInspectHostPlayer, kInspectThree);
    Deliver(*ofServer, 3);
    ASSERT_EQ(Sent(), (InspectSends{{39, kInspectServerOrEvery}}));
    const auto made = SentPacket<InspectHelperPacket>(0);
    EXPECT_EQ(made->GetRequesterId(), kInspectThree);
    EXPECT_EQ(LoopOnce(), (InspectSends{{39, 3}}));
    EXPECT_EQ(Shown(), 0u);
    Forget();

    // The server's player asks a client's: the request comes round and goes on; the answer is shown.
    rules.SendInspectRequest(kInspectFour);
    ASSERT_EQ(Sent(), (InspectSends{{40, kInspectServerOrEvery}}));
    const auto asked = SentPacket<InspectRequestPacket>(0);
    EXPECT_EQ(asked->requestId, kInspectFour);
    EXPECT_EQ(asked->requesterId, kInspectHostPlayer);
    EXPECT_EQ(LoopOnce(), (InspectSends{{40, 4}}));
    Forget();
    auto fromFour = InspectAnswerOf(kInspectFour, kInspectHostPlayer);
    Deliver(*fromFour, 4);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Shown(), 1u);

    // Two clients: each packet is forwarded once.
    auto between = InspectRequestOf(kInspectFour, kInspectThree);
    Deliver(*between, 3);
    EXPECT_EQ(Sent(), (InspectSends{{40, 4}}));
    Forget();
    auto back = InspectAnswerOf(kInspectFour, kInspectThree);
    Deliver(*back, 4);
    EXPECT_EQ(Sent(), (InspectSends{{39, 3}}));
    EXPECT_EQ(Shown(), 1u);
}

TEST_F(InspectRoutingTest, AClientAnswersAndShowsOnlyWhatNamesItsPlayer)
{
    BecomeClient(client, 4);
    rules.GetPlayerManagerClient()->SetMainPlayer(kInspectFour);
    struct Row
    {
        const char* what;
        bool request;
        uint32_t inspected;
        uint32_t asking;
        InspectSends sent;
        size_t shown;
    };
    const Row rows[] = {
            {"a request for this player", true, kInspectFour, kInspectThree, {{39, kInspectServerOrEvery}}, 0},
            {"a request for another player", true, kInspectThree, kInspectHostPlayer, {}, 0},
            {"an answer for this player", false, kInspectThree, kInspectFour, {}, 1},
            {"an answer for another player", false, kInspectThree, kInspectHostPlayer, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ui.calls.clear();
        if (row.request) {
            auto packet = InspectRequestOf(row.inspected, row.asking);
            Deliver(*packet, 0);
        } else {
            auto packet = InspectAnswerOf(row.inspected, row.asking);
            Deliver(*packet, 0);
        }
        EXPECT_EQ(Sent(), row.sent);
        if (!row.sent.empty()) {
            EXPECT_EQ(SentPacket<InspectHelperPacket>(0)->GetRequesterId(), row.asking);
        }
        EXPECT_EQ(Shown(), row.shown);
        Forget();
    }
}

TEST_F(InspectRoutingTest, AloneNoRequestLeavesAndNoAnswerComes)
{
    engine->SetAsNetworkStub();
    rules.SetAsNetworkStub();
    rules.SendInspectRequest(kInspectFour);
    rules.HandleInspectRequest(kInspectFour);
    EXPECT_TRUE(RecordingConnectionManager::SentBy(*engine).empty());
    EXPECT_EQ(Shown(), 0u);
}

} // namespace
} // namespace GAME
