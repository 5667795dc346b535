// Two processes play together over 127.0.0.1: the test starts the networked player NetPeer as
// a server and as a client, each with its own user folders, on the built demo data set, and
// reads what each saw from its result file.

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/LoopbackPorts.h"
#include "Support/PeerProcess.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

using Clock = std::chrono::steady_clock;

class NetworkEndToEndTest : public ::testing::Test
{
protected:
    // The server first, listening before the client starts.
    bool StartServer(std::vector<std::string> arguments)
    {
        serverPort = FindFreeUdpPort();
        serverLinkPort = FindFreeUdpPort();
        arguments.insert(arguments.begin(), {"--host", std::to_string(serverPort), "--link-port",
                                             std::to_string(serverLinkPort)});
        return server.Start(folder.Path("server"), folder.Path("server.txt"), arguments) &&
               server.WaitForLine("listening", std::chrono::seconds(60));
    }

    bool StartClient(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(),
                         {"--join", "127.0.0.1:" + std::to_string(serverPort), "--listen",
                          std::to_string(FindFreeUdpPort()), "--link-port", std::to_string(FindFreeUdpPort())});
        return client.Start(folder.Path("client"), folder.Path("client.txt"), arguments);
    }

    // A failed run shows what every peer saw, and when, and a sanitizer's report that stopped it.
    void TearDown() override
    {
        if (!HasFailure())
            return;
        for (const auto& [name, peer] : {std::pair<const char*, PeerProcess*>{"server", &server},
                                         {"client", &client}, {"attacker", &attacker}, {"hostile", &hostile}})
            peer->PrintWhatItSaw(name);
    }

    // Every peer is the networked player on the built demo data set unless a test says otherwise.
    NetworkEndToEndTest()
    {
        for (PeerProcess* peer : {&server, &client, &attacker, &hostile}) {
            peer->program = NET_PEER;
            peer->dataFolder = std::string(BUILD_ROOT) + "/demo";
        }
    }

    TempFolder folder;
    PeerProcess server;
    PeerProcess client;
    PeerProcess attacker;
    // A client that joins properly and then turns hostile.
    PeerProcess hostile;
    int serverPort = 0;
    int serverLinkPort = 0;
};

struct NetworkCase
{
    const char* name;
    std::vector<std::string> network;
};

void PrintTo(const NetworkCase& c, std::ostream* out)
{
    *out << c.name;
}

class NetworkEndToEndPlayTest : public NetworkEndToEndTest, public ::testing::WithParamInterface<NetworkCase>
{
};

// The client joins on a fresh key, gets the server's replicated entities (its player and the
// crates in view), hears a long chat and leaves; over a clean network with small datagrams and
// over a bad one (one run each: every run is two programs starting on the demo world).
TEST_P(NetworkEndToEndPlayTest, AClientJoinsReceivesTheServersEntitiesAndLeaves)
{
    const NetworkCase& c = GetParam();
    std::vector<std::string> serverArguments = {"--chat", "2000", "--seconds", "90"};
    // Staying a few seconds in the game lets the heartbeats show they keep coming.
    std::vector<std::string> clientArguments = {"--leave", "--stay", "8", "--seconds", "80"};
    serverArguments.insert(serverArguments.end(), c.network.begin(), c.network.end());
    clientArguments.insert(clientArguments.end(), c.network.begin(), c.network.end());
    ASSERT_TRUE(StartServer(serverArguments));
    ASSERT_TRUE(StartClient(clientArguments));
    EXPECT_EQ(client.Wait(std::chrono::seconds(100)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(100)), 0);
    EXPECT_EQ(server.Summaries(),
              std::vector<std::string>{"NetPeer: host on port " + std::to_string(serverPort) + ": a client joined and left"});
    const std::vector<std::string> clientSummary = client.Summaries();
    ASSERT_EQ(clientSummary.size(), 1u);
    EXPECT_NE(clientSummary[0].find(": joined, received "), std::string::npos) << clientSummary[0];
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();

    // Handshake and key agreement: both ends sign with the same exchanged key, and no
    // packet failed its signature check.
    EXPECT_EQ(PeerLineValues(k, "handshake-done"), std::vector<std::string>{"1"});
    EXPECT_EQ(PeerLineValues(s, "handshake-done"), std::vector<std::string>{"1"});
    const std::vector<std::string> serverKey = PeerLineValues(s, "link-key-agreed");
    ASSERT_EQ(serverKey.size(), 1u);
    EXPECT_EQ(PeerLineValues(k, "link-key-agreed"), serverKey);
    EXPECT_EQ(PeerLineValues(s, "auth-failures"), std::vector<std::string>{"0"});
    EXPECT_EQ(PeerLineValues(k, "auth-failures"), std::vector<std::string>{"0"});

    // The key was agreed on a 512-bit group the client made for this attempt, and the server
    // took that same group ("fingerprint bits" lines).
    const std::vector<std::string> clientGroups = PeerLineValues(k, "key-group");
    ASSERT_EQ(clientGroups.size(), 1u);
    EXPECT_EQ(clientGroups[0].substr(clientGroups[0].find(' ') + 1), "512");
    EXPECT_EQ(PeerLineValues(s, "key-group"), clientGroups);

    // The client's player is in the server's world, under the client's host id.
    const std::vector<std::string> players = PeerLineValues(s, "player-spawned");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].substr(0, 1), "1");
    EXPECT_EQ(PeerLineValues(k, "join-complete").size(), 1u);

    // Whatever the server offered host 1 arrived: same record, same id (made by host 0),
    // the same place within 1/128; and the client acknowledged it.
    const std::map<std::string, PeerPlacedRecord> offered = PeerPlacedRecords(PeerLineValues(s, "entity-offered 1"));
    const std::map<std::string, PeerPlacedRecord> received = PeerPlacedRecords(PeerLineValues(k, "entity-received"));
    const std::vector<std::string> acknowledged = PeerLineValues(s, "entity-acknowledged 1");
    EXPECT_FALSE(offered.empty());
    for (const auto& [id, replica] : offered) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id.substr(0, 1), "0") << "made by the server";
        auto found = received.find(id);
        ASSERT_NE(found, received.end());
        EXPECT_EQ(found->second.record, replica.record);
        EXPECT_LE(std::fabs(found->second.x - replica.x), 1.0f / 128);
        EXPECT_LE(std::fabs(found->second.y - replica.y), 1.0f / 128);
        EXPECT_LE(std::fabs(found->second.z - replica.z), 1.0f / 128);
        EXPECT_NE(std::find(acknowledged.begin(), acknowledged.end(), id), acknowledged.end());
    }

    // The demo's fixed items are made by the server: each one in the client's view was among what
    // it offered (and so arrived and was acknowledged, above), and was still in the client's
    // world when it left, in its place; the client's level made none of its own.
    const std::map<std::string, PeerPlacedRecord> inView = PeerPlacedRecords(PeerLineValues(s, "fixed-item-in-view 1"));
    const std::map<std::string, PeerPlacedRecord> present = PeerPlacedRecords(PeerLineValues(k, "fixed-item-present"));
    EXPECT_FALSE(inView.empty());
    for (const auto& [id, replica] : inView) {
        SCOPED_TRACE(id);
        const std::set<std::string> demoFixedItems = {"records/demo/crate.dbr", "records/demo/chest.dbr",
                                                      "records/demo/door.dbr", "records/demo/healingshrine.dbr"};
        EXPECT_EQ(demoFixedItems.count(replica.record), 1u) << replica.record;
        EXPECT_EQ(offered.count(id), 1u);
        auto found = present.find(id);
        ASSERT_NE(found, present.end());
        EXPECT_LE(std::fabs(found->second.x - replica.x), 1.0f / 128);
        EXPECT_LE(std::fabs(found->second.z - replica.z), 1.0f / 128);
    }
    for (const auto& [id, replica] : present) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id.substr(0, 1), "0") << "made by the server";
        EXPECT_EQ(offered.count(id), 1u);
    }

    // The joining client asked for the quest world state (message kind 7) and the server
    // answered with its set of satisfied conditions (none yet).
    const std::vector<std::string> questsAtServer = PeerLineValues(s, "quest-received");
    EXPECT_NE(std::find(questsAtServer.begin(), questsAtServer.end(), "message 3 7"), questsAtServer.end());
    const std::vector<std::string> questsAtClient = PeerLineValues(k, "quest-received");
    EXPECT_NE(std::find(questsAtClient.begin(), questsAtClient.end(), "set 0"), questsAtClient.end());

    // Both machines list both players alike (names, classes and levels), soon after the
    // join, and the heartbeats keep coming both ways (the server's to the client, the
    // client's to the server). ("ID NAME CLASS LEVEL")
    const auto lastListed = [](const std::vector<std::string>& lines) {
        std::map<std::string, std::string> last;
        for (const std::string& entry : PeerLineValues(lines, "player-listed"))
            last[entry.substr(0, entry.find(' '))] = entry.substr(entry.find(' ') + 1);
        return last;
    };
    const std::map<std::string, std::string> listedAtServer = lastListed(s);
    EXPECT_EQ(listedAtServer.size(), 2u);
    EXPECT_EQ(lastListed(k), listedAtServer);
    const std::vector<std::string> joinedAt = PeerLineValues(k, "elapsed-join-complete");
    const std::vector<std::string> bothAt = PeerLineValues(k, "elapsed-both-players-listed");
    ASSERT_EQ(joinedAt.size(), 1u);
    ASSERT_EQ(bothAt.size(), 1u);
    // Within 5 s on a clean network; where a fifth of the datagrams is lost the list may
    // wait for the server's next periodic full update, and for resent datagrams on a loaded
    // machine (15.3 s seen with six runs on two cores).
    const bool lossy = std::find(c.network.begin(), c.network.end(), "--loss") != c.network.end();
    EXPECT_LE(std::stod(bothAt[0]) - std::stod(joinedAt[0]), lossy ? 25.0 : 5.0);
    const auto count = [](const std::vector<std::string>& lines, const std::string& value) {
        const std::vector<std::string> beats = PeerLineValues(lines, "heartbeat-received");
        return std::count(beats.begin(), beats.end(), value);
    };
    EXPECT_GE(count(k, "21 0"), 2);
    // Where a fifth of the datagrams is lost, the server's game has heard 1 to 9 of the nine or
    // so its client sent in its stay (the peer writes "heartbeats-sent"): at least one came.
    EXPECT_GE(count(s, "22 1"), lossy ? 1 : 2);

    // The 2000-character chat came whole, in fragments.
    EXPECT_EQ(PeerLineValues(s, "chat-sent"), std::vector<std::string>{"yes"});
    EXPECT_EQ(PeerLineValues(k, "chat-received"), std::vector<std::string>{"2000"});

    // The client left; the server removed its host.
    EXPECT_EQ(PeerLineValues(k, "leaving").size(), 1u);
    const std::vector<std::string> removed = PeerLineValues(s, "host-removed");
    EXPECT_NE(std::find(removed.begin(), removed.end(), "1"), removed.end());
    EXPECT_EQ(PeerLineValues(s, "done").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Networks, NetworkEndToEndPlayTest,
                         ::testing::Values(NetworkCase{"SmallDatagrams", {"--mtu", "256"}},
                                           NetworkCase{"LossDuplicatesReordering",
                                                       {"--loss", "20", "--duplicate", "10", "--reorder", "3",
                                                        "--seed", "7"}}),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

// "REGION x y z" places, as the peers write them.
struct HeroPlace
{
    std::string region;
    float x = 0;
    float y = 0;
    float z = 0;
};

bool ReadHeroPlace(const std::string& text, HeroPlace& place)
{
    std::istringstream in(text);
    return static_cast<bool>(in >> place.region >> place.x >> place.y >> place.z);
}

// Whether the server saw the hero come to rest at the place (within 1/128).
bool ServerSawHeroAt(const std::vector<std::string>& stills, const HeroPlace& place)
{
    for (const std::string& still : stills) {
        HeroPlace seen;
        if (ReadHeroPlace(still.substr(still.find(' ') + 1), seen) && seen.region == place.region &&
            std::fabs(seen.x - place.x) <= 1.0f / 128 && std::fabs(seen.y - place.y) <= 1.0f / 128 &&
            std::fabs(seen.z - place.z) <= 1.0f / 128)
            return true;
    }
    return false;
}

// The client's hero walks three legs through the vale and comes to rest; the server's copy of it
// rests at the same place. Then the client teleports it into the second region: both machines
// load the regions there, each one's loader for the hero ends done on both counts (its own
// loading and the other machine's word), and both see it stand at the same place there.
TEST_F(NetworkEndToEndTest, AClientsHeroEndsItsJourneyAtTheSamePlaceOnBothMachines)
{
    ASSERT_TRUE(StartServer({"--journey", "--seconds", "170"}));
    ASSERT_TRUE(StartClient({"--journey", "--leave", "--seconds", "150"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(170)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(40)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    EXPECT_TRUE(PeerLineValues(k, "journey-failed").empty()) << PeerLineValues(k, "journey-failed")[0];

    const std::vector<std::string> players = PeerLineValues(s, "player-spawned");
    ASSERT_EQ(players.size(), 1u);
    const std::string hero = players[0];
    std::vector<std::string> stills;
    for (const std::string& still : PeerLineValues(s, "hero-still"))
        if (still.compare(0, hero.size() + 1, hero + " ") == 0)
            stills.push_back(still);

    const std::vector<std::string> walked = PeerLineValues(k, "hero-walked");
    ASSERT_EQ(walked.size(), 1u);
    HeroPlace walkEnd;
    ASSERT_TRUE(ReadHeroPlace(walked[0], walkEnd));
    EXPECT_EQ(walkEnd.region, "Levels/World/Region01.lvl");
    EXPECT_GT(std::fabs(walkEnd.x - 108.0f) + std::fabs(walkEnd.z - 64.0f), 5.0f) << "it left the spawn";
    EXPECT_TRUE(ServerSawHeroAt(stills, walkEnd)) << walked[0];

    const std::vector<std::string> teleported = PeerLineValues(k, "hero-teleported");
    ASSERT_EQ(teleported.size(), 1u);
    HeroPlace arrival;
    ASSERT_TRUE(ReadHeroPlace(teleported[0], arrival));
    EXPECT_EQ(arrival.region, "Levels/World/Region02.lvl");
    EXPECT_NEAR(arrival.x, 40.0f, 1.0f / 128);
    EXPECT_NEAR(arrival.z, 64.0f, 1.0f / 128);
    EXPECT_TRUE(ServerSawHeroAt(stills, arrival)) << teleported[0];

    // Each machine's teleport and its loader, done with both states 2.
    EXPECT_EQ(PeerLineValues(k, "teleport-started"), std::vector<std::string>{hero + " local-client"});
    EXPECT_EQ(PeerLineValues(k, "teleport-loader-done"), std::vector<std::string>{hero + " local-client 2 2"});
    EXPECT_EQ(PeerLineValues(s, "teleport-started"), std::vector<std::string>{hero + " non-local-server"});
    EXPECT_EQ(PeerLineValues(s, "teleport-loader-done"), std::vector<std::string>{hero + " non-local-server 2 2"});
}

TEST_F(NetworkEndToEndTest, AWrongPasswordIsRefusedWithTheReason)
{
    ASSERT_TRUE(StartServer({"--password", "open sesame", "--seconds", "30"}));
    ASSERT_TRUE(StartClient({"--password", "open barley", "--seconds", "25"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(40)), 4) << "refused";
    server.Kill();
    EXPECT_EQ(client.Summaries(), std::vector<std::string>{"NetPeer: client of 127.0.0.1:" + std::to_string(serverPort)
                                                           + ": refused (Password)"});
    const std::vector<std::string> k = client.Lines();
    const std::vector<std::string> failures = PeerLineValues(k, "event-56");
    EXPECT_NE(std::find(failures.begin(), failures.end(), "Password"), failures.end());
    EXPECT_TRUE(PeerLineValues(k, "handshake-done").empty());
    EXPECT_TRUE(PeerLineValues(server.Lines(), "handshake-done").empty());
}

// After six heartbeats without an answer the client gives the game up.
TEST_F(NetworkEndToEndTest, AClientNoticesItsServerIsGone)
{
    ASSERT_TRUE(StartServer({"--seconds", "60"}));
    ASSERT_TRUE(StartClient({"--seconds", "90"}));
    ASSERT_TRUE(client.WaitForLine("join-complete", std::chrono::seconds(60)));
    server.Kill();
    const Clock::time_point killed = Clock::now();
    ASSERT_TRUE(client.WaitForLine("event-28", std::chrono::seconds(45)));
    EXPECT_GE(Clock::now() - killed, std::chrono::seconds(20)) << "not before the heartbeats ran out";
    EXPECT_EQ(PeerLineValues(client.Lines(), "event-28"), std::vector<std::string>{"tagMenuError15"});
    EXPECT_EQ(client.Wait(std::chrono::seconds(20)), 5) << "lost its host";
    const std::vector<std::string> summary = client.Summaries();
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_NE(summary[0].find(": lost its host after joining"), std::string::npos) << summary[0];
}


// A third process floods the server for 20 s with what a stranger can send without a key:
// connect requests from many ports, junk-signed packets out of band, fragments as large as a
// datagram holds and piece sets that never complete. The client joins meanwhile, stays joined
// for longer than the flood lasts, and gets its chat and the server's crates; the server's heap
// stays within a bound and its links count the forgeries. Once the client has played a while
// alone, a fourth process joins properly and turns hostile for 20 s: chat lines naming the
// host's player and the client's 16,000 times, and a flood of chat lines past the bound of
// packets a second. It is dropped for the flood; the client stays joined and hears each long
// line once; the host's slowest pass meanwhile stays within three times its slowest while the
// client played alone (at least a quarter of a second: a loaded machine's passes vary that
// much by themselves). The time limits are generous: on a loaded machine under the sanitizers
// the client's start and join alone have taken over 35 s; a run that goes well ends when the
// client leaves.
TEST_F(NetworkEndToEndTest, AGameStaysUpWhileAForgerFloodsTheServer)
{
    ASSERT_TRUE(StartServer({"--chat", "2000", "--players", "3", "--seconds", "230"}));
    attacker.program = NET_ATTACKER;
    ASSERT_TRUE(attacker.Start(folder.Path("attacker"), folder.Path("attacker.txt"),
                               {"--server-port", std::to_string(serverPort), "--link-port",
                                std::to_string(serverLinkPort), "--seconds", "20"}));
    ASSERT_TRUE(StartClient({"--leave", "--stay", "90", "--seconds", "210"}));
    // The host measures its passes alone with the client from 5 s after the client's link
    // opened, until the hostile client is in.
    ASSERT_TRUE(server.WaitForLine("playing-alone", std::chrono::seconds(120)));
    ASSERT_TRUE(hostile.Start(folder.Path("hostile"), folder.Path("hostile.txt"),
                              {"--join", "127.0.0.1:" + std::to_string(serverPort), "--listen",
                               std::to_string(FindFreeUdpPort()), "--link-port", std::to_string(FindFreeUdpPort()),
                               "--attack", "20", "--seconds", "120"}));
    EXPECT_EQ(attacker.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(hostile.Wait(std::chrono::seconds(130)), 5) << "dropped by the host";
    EXPECT_EQ(client.Wait(std::chrono::seconds(210)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(30)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    const std::vector<std::string> a = attacker.Lines();
    const std::vector<std::string> h = hostile.Lines();

    // The hostile client joined, attacked, and was dropped for its flood with the reason its
    // player is shown.
    EXPECT_EQ(PeerLineValues(h, "join-complete").size(), 1u);
    EXPECT_EQ(PeerLineValues(h, "attack-dropped").size(), 1u);
    EXPECT_EQ(PeerLineValues(h, "event-28"), std::vector<std::string>{"tagNetworkFloodedOut"});
    const std::vector<std::string> longLists = PeerLineValues(h, "attack-long-lists");
    ASSERT_EQ(longLists.size(), 1u);
    EXPECT_GT(std::stoul(longLists[0]), 0u);
    // Each line naming the client's player reached it once at most, whatever its list said
    // (the hostile client sent as many naming the host's).
    const std::vector<std::string> heard = PeerLineValues(k, "chat-received");
    const auto longHeard = static_cast<unsigned long>(std::count(heard.begin(), heard.end(), "10"));
    EXPECT_GE(longHeard, 1u) << "the first of them came before the flood used up the bound";
    EXPECT_LE(longHeard, std::stoul(longLists[0]));
    // The host kept its pace.
    const std::vector<std::string> alone = PeerLineValues(s, "slowest-pass-ms-alone");
    const std::vector<std::string> attacked = PeerLineValues(s, "slowest-pass-ms-with-second");
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_EQ(attacked.size(), 1u);
    EXPECT_LE(std::stoul(attacked[0]), 3 * std::max(std::stoul(alone[0]), 250ul));

    ASSERT_EQ(PeerLineValues(a, "done").size(), 1u);
    for (const char* attack : {"sent-requests", "sent-out-of-band", "sent-fragments"})
    {
        SCOPED_TRACE(attack);
        const std::vector<std::string> sent = PeerLineValues(a, attack);
        ASSERT_EQ(sent.size(), 1u);
        // Hundreds a second on a quiet machine; a loaded one sends fewer.
        EXPECT_GT(std::stoul(sent[0]), 100u);
    }

    // Joined, never lost its server, and got what the server sent it.
    EXPECT_EQ(PeerLineValues(k, "handshake-done"), std::vector<std::string>{"1"});
    EXPECT_EQ(PeerLineValues(k, "join-complete").size(), 1u);
    EXPECT_TRUE(PeerLineValues(k, "event-28").empty());
    EXPECT_EQ(PeerLineValues(k, "done").size(), 1u);
    EXPECT_EQ(PeerLineValues(s, "chat-sent"), std::vector<std::string>{"yes"});
    // The server's long line, once; the hostile client's lines are counted above.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "2000"), 1);
    const std::map<std::string, PeerPlacedRecord> received = PeerPlacedRecords(PeerLineValues(k, "entity-received"));
    EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                            [](const auto& entry) { return entry.second.record == "records/demo/crate.dbr"; }));

    // The server held its ground: its heap grew by less than 64 MB while attacked (tens of MB
    // of forged pieces arrive, and the handshakes are many), and its links counted the
    // forgeries.
    const std::vector<std::string> growth = PeerLineValues(s, "heap-growth");
    ASSERT_EQ(growth.size(), 1u);
    EXPECT_LT(std::stoull(growth[0]), 64ull << 20);
    const std::vector<std::string> failures = PeerLineValues(s, "auth-failures");
    ASSERT_EQ(failures.size(), 1u);
    // Every piece and out-of-band packet came from the forger's own ports: each one counts.
    EXPECT_GT(std::stoul(failures[0]), 100u);
}

} // namespace
} // namespace GAME
