// The LAN game list against servers that really answer over 127.0.0.1: a
// query as soon as LAN play is up and every five seconds, answers merged in
// place, the selection following its server, Refresh emptying the list, a
// silent server leaving it, and a join that goes to the chosen server.
#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Transport/UdpSocket.h"
#include "JoinPanelFixture.h"
#include "Main/Menus/MenuLanBrowser.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuListBox.h"
#include "Support/DrawnTexts.h"
#include "Support/LoopbackPorts.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Games hosted on this machine, each on its own port of 127.0.0.1; a query
// reaching the first socket is answered by every game that is not silent,
// from its own socket, as servers answer a broadcast.
class LanResponder
{
public:
    explicit LanResponder(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The engine's own factory: it knows the link packets too.
            sockets.push_back(std::make_unique<LoopbackReceiver>(nullptr));
            GameInfo game;
            game.SetGameName("Game " + std::to_string(i));
            game.SetLevelName(std::string("Levels/World/World01.map"));
            game.SetMaxPlayers(4);
            game.SetNumOfPlayers(1);
            game.SetPlayerLevel(10);
            game.SetLevelRange(74);
            games.push_back(game);
            silent.push_back(false);
        }
    }
    int QueryPort() const { return sockets.front()->GetPort(); }
    int Port(int game) const { return sockets[game]->GetPort(); }

    // Answers the queries that arrived; other packets are kept by game.
    void Answer()
    {
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            while (std::unique_ptr<NetPacket> packet = sockets[i]->Poll()) {
                if (packet->GetPacketType() != ClientServerQueryPacket::kType) {
                    received.emplace_back(static_cast<int>(i), static_cast<int>(packet->GetPacketType()));
                    continue;
                }
                ++queries;
                const auto* query = static_cast<ClientServerQueryPacket*>(packet.get());
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_addr = packet->GetHeader().sourceAddress;
                to.sin_port = htons(packet->GetHeader().sourcePort);
                for (std::size_t g = 0; g < games.size(); ++g) {
                    if (silent[g])
                        continue;
                    ServerAnnouncePacket announce;
                    announce.SetHostID(0);
                    announce.gameInfo = games[g];
                    announce.serverAddress.s_addr = htonl(INADDR_LOOPBACK);
                    announce.timestamp = query->timestamp;
                    const unsigned size = announce.PrepareOutBuffer();
                    UdpSocket& socket = sockets[g]->GetSocket();
                    socket.SetRemoteAddress(to);
                    socket.Send(announce.GetOutBuffer(), static_cast<int>(size), 0, false);
                }
            }
        }
    }

    std::vector<GameInfo> games;
    std::vector<bool> silent;
    int queries = 0;
    // (game, packet type) of everything else that reached a game.
    std::vector<std::pair<int, int>> received;

private:
    std::vector<std::unique_ptr<LoopbackReceiver>> sockets;
};

class LanBrowserTest : public JoinPanelFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JoinPanelFixture::SetUp());
        engine->SetAsNetworkClient();
        engine->GetNetworkConnectionManager()->SetListeningPort(FindFreeUdpPort());
    }
    void TearDown() override
    {
        panel.reset();
        engine->ShutdownNetwork();
        JoinPanelFixture::TearDown();
    }
    MenuLanBrowser& Open(LanResponder& responder)
    {
        engine->GetOptions()->SetString(Options::networkQueryAddress,
                                        "127.0.0.1:" + std::to_string(responder.QueryPort()));
        panel = std::make_unique<MenuLanBrowser>(nullptr, nullptr, host, MenuJoinPanel::kModeCampaign);
        panel->GetList()->SetSortColumn(MenuJoinPanel::ColumnName);
        return *panel;
    }
    // Frames (each answering what arrived) until the condition holds; a
    // bounded wait.
    template <class Done>
    bool FramesUntil(LanResponder& responder, Done done)
    {
        for (int i = 0; i < 1500; ++i) {
            UpdateTime();
            panel->Update();
            responder.Answer();
            if (done())
                return true;
            ThreadSleep(2);
        }
        return false;
    }
    void Frames(LanResponder& responder, int count)
    {
        int left = count;
        FramesUntil(responder, [&] { return --left <= 0; });
    }
    std::u16string Name(int row) const { return panel->GetList()->GetCellText(row, MenuJoinPanel::ColumnName); }
    int Rows() const { return panel->GetList()->GetNumRows(); }

    std::unique_ptr<MenuLanBrowser> panel;
};

TEST_F(LanBrowserTest, AnswersFillTheListAndAQueryGoesOutEveryFiveSeconds)
{
    LanResponder responder(3);
    responder.silent[2] = true;
    MenuLanBrowser& lan = Open(responder);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));
    EXPECT_TRUE(lan.IsStarted());
    EXPECT_EQ(responder.queries, 1);
    EXPECT_EQ(Name(0), u"Game 0");
    EXPECT_EQ(Name(1), u"Game 1") << "two games of one machine are two rows";
    EXPECT_EQ(lan.GetList()->GetCellText(1, MenuJoinPanel::ColumnPlayers), u"1 / 4");

    clock.Advance(4990);
    Frames(responder, 5);
    EXPECT_EQ(responder.queries, 1);
    clock.Advance(20);
    ASSERT_TRUE(FramesUntil(responder, [&] { return responder.queries == 2; }));
    Frames(responder, 5);
    EXPECT_EQ(Rows(), 2) << "a new query keeps the rows";

    // Nobody answering: the list stays empty and the queries go on.
    LanResponder quiet(1);
    quiet.silent[0] = true;
    panel.reset();
    Open(quiet);
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(FramesUntil(quiet, [&] { return quiet.queries == round; }));
        clock.Advance(5001);
    }
    EXPECT_EQ(Rows(), 0);
}

TEST_F(LanBrowserTest, TheSelectionFollowsItsServerAndAChangedGameUpdatesInPlace)
{
    LanResponder responder(2);
    responder.games[0].SetGameName(std::string("Bravo"));
    responder.games[1].SetGameName(std::string("Alpha"));
    responder.silent[1] = true;
    MenuLanBrowser& lan = Open(responder);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 1; }));
    lan.GetList()->SetSelectedRow(0);

    // Alpha appears and sorts first; Bravo stays selected.
    responder.silent[1] = false;
    clock.Advance(5001);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));
    EXPECT_EQ(Name(0), u"Alpha");
    ASSERT_EQ(lan.GetList()->GetSelectedRow(), 1);
    EXPECT_EQ(Name(1), u"Bravo");

    // Bravo gains a player: its row changes, nothing else does.
    responder.games[0].SetNumOfPlayers(2);
    clock.Advance(5001);
    ASSERT_TRUE(FramesUntil(responder, [&] {
        return lan.GetList()->GetCellText(1, MenuJoinPanel::ColumnPlayers) == u"2 / 4";
    }));
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(lan.GetList()->GetSelectedRow(), 1);
    EXPECT_EQ(Name(1), u"Bravo");
}

TEST_F(LanBrowserTest, RefreshEmptiesTheListUntilTheServersAnswerAndASilentServerLeaves)
{
    LanResponder responder(2);
    MenuLanBrowser& lan = Open(responder);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));
    lan.OnButtonEvent(lan.GetRefreshButton());
    EXPECT_EQ(Rows(), 0);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));

    // Thirty seconds without an answer and the engine drops the game.
    responder.silent[1] = true;
    for (int i = 0; i < 7 && Rows() == 2; ++i) {
        clock.Advance(5001);
        Frames(responder, 20);
    }
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Name(0), u"Game 0");
}

// The engine keeps a game that stopped answering for 30 s after its last answer (six query
// periods), and drops it at the first look after that.
TEST_F(LanBrowserTest, ASilentGameStaysThirtySecondsAfterItsLastAnswer)
{
    LanResponder responder(2);
    Open(responder);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));
    responder.silent[1] = true;
    for (int step : {5001, 5001, 5001, 5001, 5001, 4995}) {
        clock.Advance(step);
        Frames(responder, 20);
        ASSERT_EQ(Rows(), 2) << "still listed";
    }
    clock.Advance(1);
    Frames(responder, 20);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Name(0), u"Game 0");
}

// What the list draws: the games' names in sorted order, a row apart, in one column.
TEST_F(LanBrowserTest, TheListDrawsTheGamesInTheirSortedRows)
{
    LanResponder responder(2);
    responder.games[0].SetGameName(std::string("Bravo"));
    responder.games[1].SetGameName(std::string("Alpha"));
    MenuLanBrowser& lan = Open(responder);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));
    NullDeviceControl* device = GetNullDevice();
    device->ClearCalls();
    lan.Render(gEngine->GetGraphicsEngine()->GetCanvas());
    const std::vector<DrawnRun> texts = DrawnTextRuns(device);
    const DrawnRun* alpha = FindDrawnRun(texts, u"Alpha");
    const DrawnRun* bravo = FindDrawnRun(texts, u"Bravo");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(bravo, nullptr);
    EXPECT_EQ(alpha->x, bravo->x);
    EXPECT_EQ(bravo->y - alpha->y, static_cast<int>(lan.GetList()->GetRowHeight()));
    EXPECT_GT(alpha->y, static_cast<int>(lan.GetList()->GetRowsRect().y)) << "under the header";
}

TEST_F(LanBrowserTest, JoiningAsksTheChosenServerOnItsOwnPort)
{
    LanResponder responder(2);
    MenuLanBrowser& lan = Open(responder);
    ASSERT_TRUE(FramesUntil(responder, [&] { return Rows() == 2; }));
    lan.GetList()->SetSelectedRow(1);
    Frames(responder, 2);
    lan.TryJoin();
    EXPECT_EQ(lan.GetQueuedMessage(), "");
    EXPECT_EQ(host.states, std::vector<int>{8});
    EXPECT_STREQ(host.info.GetGameName(), "Game 1");
    // The handshake goes to the second game, on its own port.
    // Its requests repeat on the clock.
    ASSERT_TRUE(FramesUntil(responder, [&] {
        clock.Advance(50);
        return !responder.received.empty();
    }));
    EXPECT_EQ(responder.received.front().first, 1);
    EXPECT_EQ(responder.received.front().second, static_cast<int>(ServerConnectRequestPacket::kType));
}

} // namespace
} // namespace GAME
