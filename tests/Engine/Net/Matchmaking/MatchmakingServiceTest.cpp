/*
 * Runs the engine's managers against a scripted matchmaking kit, after one test with the default
 * kit that offers no service. The hosting tests first bring the server up through Host, which
 * makes the kit receive the server's callbacks. They then call those callbacks as the service
 * would, or queue results that the next Update picks up, and compare the answers with the game
 * description, the host table and the kit's counters.
 */
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Matchmaking/QueryReportingCallbacks.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Support/LoopbackPorts.h"
#include "Support/ScriptedMatchmakingKit.h"
#include "Support/SessionFixture.h"

namespace GAME {
namespace {

// ---- The default kit ----

class UnavailableServiceTest : public InitializedEngineFixture
{
};

// The failure arrives in the first Update, and patch checks are refused as well.
TEST_F(UnavailableServiceTest, WithoutAServiceTheInternetFailsAndNoPatchIsFound)
{
    SessionEvents events;
    ConnectionManager* manager = engine->GetNetworkConnectionManager();
    ASSERT_TRUE(manager->InitializeForInternet());
    manager->GlobalEnableNetwork();
    manager->Update(0);
    EXPECT_TRUE(manager->IsInternetInitializeFailed());
    EXPECT_FALSE(manager->IsInternetInitialized());
    ASSERT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.failures[0].reason, "InternetUnavailable");
    EXPECT_EQ(events.failures[0].action, "");

    // Starts as true, so the false below shows that the call wrote its output even though it
    // failed.
    bool available = true;
    EXPECT_FALSE(manager->CheckForPatch(&available));
    EXPECT_FALSE(available);
    EXPECT_FALSE(manager->DownloadPatch());
}

// ---- What every manager tells the kit ----

class ReportKeyRegistrationTest : public EngineFixture
{
protected:
    ScriptedMatchmakingKit kit;
};

// The kit is a member of the fixture and so exists before Initialize runs, early enough to see
// what the managers register as they are made.
TEST_F(ReportKeyRegistrationTest, EveryManagerRegistersTheKeysAndHoldsTheHttpClientWhileItLives)
{
    Initialize();
    const std::map<int, std::u16string> expected = {
        {50, u"kvz50"},  {51, u"kvz51"},  {52, u"kvz52"},  {53, u"kvz53"},  {54, u"kvz54"},
        {55, u"kvz55"},  {56, u"kvz56_"}, {57, u"kvz57_"}, {58, u"kvz58_"}, {59, u"kvz59_"},
        {60, u"kvz60_"}, {61, u"kvz61_"}, {62, u"kvz62"},  {63, u"kvz63_"},
    };
    EXPECT_EQ(kit.registeredKeys, expected);
    // This counter falls again when a manager goes, from 3 here to 0 after the engine is deleted,
    // so it shows the holds still open.
    EXPECT_EQ(kit.httpStartups, 3) << "client, server and stub";
    const int thinks = kit.httpThinkCount;
    engine->GetNetworkConnectionManager()->Update(0);
    EXPECT_EQ(kit.httpThinkCount, thinks + 1) << "the HTTP client runs every frame";
    engine->Shutdown();
    delete engine;
    // Cleared because the test has deleted the engine itself, and the fixture must not be left
    // with a dangling pointer.
    engine = nullptr;
    EXPECT_EQ(kit.httpStartups, 0);
}

// ---- Hosting ----

class HostingTest : public SessionFixture
{
protected:
    // The server hosting on the service, its internet started.
    void Host()
    {
        engine->SetAsNetworkServer();
        ASSERT_TRUE(server->Initialize());
        // With the answer in place beforehand, the single Update below both polls the check and
        // starts the hosting.
        kit.availabilityAnswer = MatchmakingAvailable;
        server->InitializeForInternet();
        server->GlobalEnableNetwork();
        server->Update(0);
        ASSERT_TRUE(server->IsInternetInitialized());
    }

    // Asks for a key as the service would, through the callback and user data the server handed
    // over, so Host has to run first. A key the server doesn't answer leaves the text empty.
    std::string ServerKey(int key)
    {
        std::string out;
        kit.queryReporting.serverKey(key, out, kit.queryReporting.userData);
        return out;
    }
    // Like ServerKey, but for the player at the given index, which may lie outside the list.
    std::string PlayerKey(int key, int index)
    {
        std::string out;
        kit.queryReporting.playerKey(key, index, out, kit.queryReporting.userData);
        return out;
    }
};

TEST_F(HostingTest, HostingStartsWithTheServicesSettingsAndStepsWhileStarted)
{
    Host();
    EXPECT_TRUE(events.failures.empty());
    ASSERT_EQ(kit.queryReportingInitCount, 1);
    const QueryReportingSettings& settings = kit.queryReporting;
    // Query reporting gets the port after the game's own, so the two don't compete for one socket.
    EXPECT_EQ(settings.basePort, serverPort + 1);
    EXPECT_EQ(settings.gameName, u"rurov1");
    EXPECT_EQ(settings.secretKey, u"Kv5rQw") << "the setting's default";
    EXPECT_TRUE(settings.isPublic);
    EXPECT_TRUE(settings.natNegotiate);
    EXPECT_NE(settings.serverKey, nullptr);
    EXPECT_NE(settings.playerKey, nullptr);
    EXPECT_NE(settings.teamKey, nullptr);
    EXPECT_NE(settings.keyList, nullptr);
    EXPECT_NE(settings.count, nullptr);
    EXPECT_NE(settings.addError, nullptr);
    EXPECT_NE(kit.hostNatCallback, nullptr);
    EXPECT_NE(kit.publicAddressCallback, nullptr);

    // Compared as a difference, because the Update inside Host may already have stepped the
    // service.
    const int thinks = kit.queryReportingThinkCount;
    server->Update(0);
    EXPECT_EQ(kit.queryReportingThinkCount, thinks + 1);
    EXPECT_EQ(kit.queryReportingInitCount, 1) << "started once";

    server->ShutdownInternet();
    EXPECT_EQ(kit.queryReportingShutdownCount, 1);
    EXPECT_GE(kit.negotiationFreeCount, 1);
    EXPECT_FALSE(server->IsInternetInitialized());
    server->Update(0);
    EXPECT_EQ(kit.queryReportingThinkCount, thinks + 1) << "no steps once shut down";
    server->ShutdownInternet();
    EXPECT_EQ(kit.queryReportingShutdownCount, 1) << "only a started service is left";
}

TEST_F(HostingTest, ARefusedStartTellsTheProgramAndIsNotRetried)
{
    // Any start result but zero counts as a refusal. It has to be set before the Update that tries
    // to start hosting.
    kit.queryReportingResult = 7;
    engine->SetAsNetworkServer();
    ASSERT_TRUE(server->Initialize());
    kit.availabilityAnswer = MatchmakingAvailable;
    server->InitializeForInternet();
    server->GlobalEnableNetwork();
    server->Update(0);
    // The second Update gives a retry its chance, and the start count of 1 below shows that there
    // was none.
    server->Update(0);
    EXPECT_FALSE(server->IsInternetInitialized());
    EXPECT_FALSE(server->IsServiceAvailable());
    EXPECT_EQ(kit.queryReportingInitCount, 1);
    EXPECT_EQ(kit.queryReportingThinkCount, 0);
    ASSERT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.failures[0].reason, "InternetUnknownError");
    EXPECT_FALSE(events.failures[0].aborted);
    // The failure in the starting role above carries an empty action, while this one names "Play".
    EXPECT_EQ(events.failures[0].action, "Play");
}

TEST_F(HostingTest, ServerKeysReportTheGameDescription)
{
    Host();
    GameInfo& game = engine->GetGameInfo();
    game.SetGameName(std::string("Crate Hall"));
    game.SetLevelName(std::string("Levels/Hall.map"));
    game.SetModName(std::string("Stones"));
    game.SetNumOfPlayers(3);
    game.SetMaxPlayers(6);
    game.SetDifficulty(2);
    game.SetPlayerLevel(14);
    game.SetLevelRange(5);
    game.SetPvP(true);
    game.SetAutoParty(true);
    // The start is set to the current machine time and the clock then moves on by 2500, so key 52
    // reports 2500 as the time elapsed.
    game.SetGameStartTime(static_cast<unsigned>(GetMachineTime()));
    clock.Advance(2500);

    struct Case
    {
        int key;
        std::string value;
    };
    // The numbers set above all differ, so swapped keys would show: 3 players under key 8, 6
    // places under 10, difficulty 2 under 51, level 14 under 54 and range 5 under 55. Keys 7 and
    // 28 aren't answered for a server and stay empty.
    const Case cases[] = {
        {1, "Crate Hall"},  {2, "Crate Hall"}, {4, std::to_string(serverPort)}, {5, "Levels/Hall.map"},
        {6, "P"},           {8, "3"},          {10, "6"},                       {11, "openplaying"},
        {12, "0"},          {19, "0"},         {50, "Stones"},                  {51, "2"},
        {52, "2500"},       {53, "0"},         {54, "14"},                      {55, "5"},
        {62, "1"},          {7, ""},           {28, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ServerKey(c.key), c.value);
    }
    EXPECT_FALSE(ServerKey(3).empty()) << "the engine's version";

    // A password locks the game under both keys; no player-versus-player reads "C".
    game.SetPassword(u"secret");
    game.SetPvP(false);
    game.SetAutoParty(false);
    // No Update has run since the changes, so the callbacks read the game description at the
    // moment they are asked.
    EXPECT_EQ(ServerKey(19), "1");
    EXPECT_EQ(ServerKey(53), "1");
    EXPECT_EQ(ServerKey(6), "C");
    EXPECT_EQ(ServerKey(62), "0");
}

TEST_F(HostingTest, PlayerKeysReportEachPlayerAndAStandInPastTheEnd)
{
    Host();
    GameInfoPlayer player;
    player.name = u"Ilsa";
    player.tunicTexture = "Tunics/Red.tex";
    player.cinematicStringTag = "tagIntro";
    player.classTag = "tagWarrior";
    player.languageFlagIndex = 4;
    player.classLevel = 12;
    player.isMale = false;
    player.attachedItems.emplace_back("Records/Items/Sword.dbr", 3);
    engine->GetGameInfo().GetPlayers().push_back(player);

    struct Case
    {
        int key;
        std::string atZero;
        std::string pastTheEnd;
    };
    // With one player in the list, 1 is the first index past the end, and -1 has to be caught in
    // the same way. Text keys then answer with the not-found message and numeric ones with a fixed
    // number, such as level 1 under key 61 where the real player has 12.
    const Case cases[] = {
        {21, "Ilsa", "Player Not Found (Server)."},
        {24, "0", "0"},
        {56, "Tunics/Red.tex", "Player Not Found (Server)."},
        {57, ":3:-1", "Player Not Found (Server)."},
        {58, "4", "0"},
        {59, "tagWarrior", "Player Not Found (Server)."},
        {60, "0", "1"},
        {61, "12", "1"},
        {63, "tagIntro", "Player Not Found (Server)."},
        {28, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerKey(c.key, 0), c.atZero);
        EXPECT_EQ(PlayerKey(c.key, 1), c.pastTheEnd);
        EXPECT_EQ(PlayerKey(c.key, -1), c.pastTheEnd);
    }
}

TEST_F(HostingTest, KeyListsCountsTeamsAndTheSeenAddressAnswerTheKit)
{
    Host();
    const QueryReportingSettings& settings = kit.queryReporting;
    std::vector<int> keys;
    // The comparison includes the order, in which key 4 comes before 1. The user pointer is null
    // here, so these callbacks have to manage without it.
    settings.keyList(ReportKeyKind::Server, keys, nullptr);
    EXPECT_EQ(keys, (std::vector<int>{4, 1, 2, 5, 6, 8, 10, 11, 12, 19, 50, 51, 52, 53, 54, 55, 62}));
    keys.clear();
    settings.keyList(ReportKeyKind::Player, keys, nullptr);
    EXPECT_EQ(keys, (std::vector<int>{21, 24, 56, 57, 58, 59, 60, 61, 63}));
    keys.clear();
    settings.keyList(ReportKeyKind::Team, keys, nullptr);
    EXPECT_EQ(keys, std::vector<int>{28});

    std::string team;
    settings.teamKey(28, 0, team, nullptr);
    EXPECT_EQ(team, "Test Team Name");
    team.clear();
    // Key 21 belongs to players, so asking for it as a team key adds nothing to the cleared text.
    settings.teamKey(21, 0, team, nullptr);
    EXPECT_EQ(team, "");

    engine->GetGameInfo().SetNumOfPlayers(4);
    // The number comes from the count set in the game description, as this test adds no entries to
    // the player list.
    EXPECT_EQ(settings.count(ReportKeyKind::Player, nullptr), 4);
    EXPECT_EQ(settings.count(ReportKeyKind::Team, nullptr), 0);
    settings.addError(3, "refused", nullptr);
    // An error without a text has to be accepted too. Nothing is checked afterwards, the call just
    // has to return.
    settings.addError(3, nullptr, nullptr);

    // The address is passed and compared in network byte order, with no conversion on the way.
    kit.publicAddressCallback(inet_addr("203.0.113.9"), 42802, nullptr);
    EXPECT_EQ(server->GetPublicIP().s_addr, inet_addr("203.0.113.9"));
}

TEST_F(HostingTest, TheListingIsRefreshedWhenTheTableFillsOrStopsBeingFull)
{
    Host();
    server->SetMaxHosts(2);
    // Keeps the far ends open until the test is over, so that the server's connections have a
    // bound port to point at.
    std::vector<std::unique_ptr<NetworkConnection>> ends;
    // Adds a client whose far end is a real loopback socket on a port the system picks. The new
    // connection is handed to the server and isn't deleted here. The result is the host ID, which
    // is above 0 for a client because the server itself is host 0.
    auto join = [&](int tag) {
        auto end = std::make_unique<NetworkConnection>();
        EXPECT_TRUE(end->Bind(0, htonl(INADDR_LOOPBACK)));
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        const int host = server->CreateNewConnection(new NetworkConnection, loopback, end->GetPort(), tag);
        ends.push_back(std::move(end));
        return host;
    };
    const int first = join(1);
    ASSERT_GT(first, 0);
    EXPECT_EQ(kit.stateChangedCount, 1) << "host 0 and one client fill a table of two";
    // Takes the table from 2 of 2 to 1 of 2, and leaving the full state is reported as entering it
    // was.
    server->DisconnectHost(first, nullptr);
    EXPECT_EQ(kit.stateChangedCount, 2) << "no longer full";

    // Host 0 and one client now make 2 of 3, so neither the join nor the leave crosses the full
    // mark.
    server->SetMaxHosts(3);
    const int second = join(2);
    ASSERT_GT(second, 0);
    EXPECT_EQ(kit.stateChangedCount, 2) << "not full yet";
    server->DisconnectHost(second, nullptr);
    EXPECT_EQ(kit.stateChangedCount, 2) << "a table that was not full stays unreported";

    // Without the service nothing is reported.
    server->ShutdownInternet();
    // Back to the limit at which the first join was reported, so the unchanged count is due to the
    // service being shut down.
    server->SetMaxHosts(2);
    ASSERT_GT(join(3), 0);
    EXPECT_EQ(kit.stateChangedCount, 2);
}

TEST_F(HostingTest, AClientsNegotiationRequestEndsAsANewHostOnTheNegotiatedSocket)
{
    Host();
    // Plays the service passing on a client's request. The server must begin a negotiation with
    // the same cookie, taking index 0 as its own side.
    kit.hostNatCallback(4321, nullptr);
    ASSERT_EQ(kit.negotiations.size(), 1u);
    EXPECT_EQ(kit.negotiations[0].cookie, 4321);
    EXPECT_EQ(kit.negotiations[0].clientIndex, 0);

    // A real bound socket is needed because the server goes on to use it for the new host's
    // connection.
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = LoopbackAddress(0);
    ASSERT_EQ(bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
    const sockaddr_in remote = LoopbackAddress(static_cast<uint16_t>(FindFreeUdpPort()));
    // Result 0 is a success. It waits in the kit until the next Update steps the negotiation.
    kit.QueueNegotiationResult(4321, 0, handle, remote);
    server->Update(0);
    // The cookie becomes the host's tag, which is how the new entry is found.
    const HostTableEntry* host = server->GetHostTable().FindByTag(4321);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->linkState, HOST_LINK_CONTROL);
    EXPECT_EQ(host->connection->GetRemoteAddress()->sin_port, remote.sin_port);

    // A start the kit refuses only logs: no event on a server.
    kit.negotiationBeginResult = 5;
    kit.hostNatCallback(99, nullptr);
    // The refused start isn't recorded by the kit, so the one entry is still that of cookie 4321.
    EXPECT_EQ(kit.negotiations.size(), 1u);
    // A failed negotiation tells only a joining player.
    kit.negotiationBeginResult = 0;
    kit.hostNatCallback(100, nullptr);
    // A result other than 0 comes without a socket, hence the -1 and the empty address. The check
    // for events below covers this failure and the refused start together.
    kit.QueueNegotiationResult(100, 2, -1, sockaddr_in{});
    server->Update(0);
    EXPECT_TRUE(events.failures.empty());
}

// The capacity is there from the start, before the server is initialised or any packet has
// arrived.
TEST_F(HostingTest, TheServerOwnsAnIdleReceiveQueueOfAThousandBytes)
{
    EXPECT_EQ(server->GetReceiveQueue().GetCapacity(), 1000);
    EXPECT_EQ(server->GetReceiveQueue().GetDataSize(), 0);
}

} // namespace
} // namespace GAME
