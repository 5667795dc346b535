// The play-through over the network: two processes of the networked player (NetPeer) on the
// built demo, one hosting and one joining over 127.0.0.1, each driving its own hero through
// its hero's controller and writing what its machine saw. The client takes the keeper's errand;
// the satyr and the scout that walk the spawn proxy's round near the pen are felled first, as
// players clear the way; the pen's gate opens on both machines; both heroes fight the satyr chief. The test compares
// the two accounts: the gate, the chief's life as it fell, its death and what it left behind,
// the gold the client's hero picks up and shares, the errand ended and its reward, which the
// client then trades to the host's hero with some gold; last the client inspects the host's hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Support/LoopbackPorts.h"
#include "Support/PeerProcess.h"
#include "Support/TwoPeersFixture.h"

namespace GAME {
namespace {

struct NetworkedPlayCase
{
    const char* name;
    std::vector<std::string> network;
};

void PrintTo(const NetworkedPlayCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlayThroughNetworkedTest : public TwoPeersFixture<::testing::TestWithParam<NetworkedPlayCase>>
{
};

TEST_P(PlayThroughNetworkedTest, TwoHeroesTakeTheErrandAndFellTheChiefAlikeOnBothMachines)
{
    const NetworkedPlayCase& c = GetParam();
    const int port = FindFreeUdpPort();
    std::vector<std::string> serverArguments = {"--host", std::to_string(port), "--link-port",
                                                std::to_string(FindFreeUdpPort()), "--quest-fight", "--seconds", "290"};
    std::vector<std::string> clientArguments = {"--join", "127.0.0.1:" + std::to_string(port), "--listen",
                                                std::to_string(FindFreeUdpPort()), "--link-port",
                                                std::to_string(FindFreeUdpPort()), "--quest-fight", "--leave",
                                                "--seconds", "275"};
    serverArguments.insert(serverArguments.end(), c.network.begin(), c.network.end());
    clientArguments.insert(clientArguments.end(), c.network.begin(), c.network.end());
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"), serverArguments));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(60)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"), clientArguments));
    EXPECT_EQ(client.Wait(std::chrono::seconds(295)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(30)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    const std::vector<std::string> failed = PeerLineValues(k, "scene-failed");
    ASSERT_TRUE(failed.empty()) << failed[0];
    EXPECT_EQ(PeerLineValues(k, "scene-client-done").size(), 1u);

    // The client took the errand; the gate it opened ends open on both machines (state 10).
    EXPECT_EQ(PeerLineValues(k, "scene-talked").size(), 1u);
    const std::vector<std::string> gateAtServer = PeerLineValues(s, "scene-gate");
    const std::vector<std::string> gateAtClient = PeerLineValues(k, "scene-gate");
    ASSERT_FALSE(gateAtServer.empty());
    ASSERT_FALSE(gateAtClient.empty());
    EXPECT_EQ(gateAtServer.back().substr(gateAtServer.back().find(' ') + 1), "10");
    EXPECT_EQ(gateAtClient.back(), gateAtServer.back()) << "the same gate, in the same state";
    EXPECT_EQ(PeerLineValues(s, "scene-patrol-fell").size(), 2u) << "the round's satyr and scout, before the chief";
    EXPECT_EQ(PeerLineValues(s, "scene-host-attacks").size(), 1u) << "the host's hero fought too";
    const std::vector<std::string> sword = PeerLineValues(s, "scene-host-armed");
    ASSERT_EQ(sword.size(), 1u) << "the host's hero took the sword on the slab";

    // The chief: the same one on both, fallen on both. Each machine notes its life once a pass
    // with the character whose blow it last took ("LIFE ATTACKER"), so either may miss a hit the
    // other saw (on a lossy link blows come in bursts, held back until a lost packet is sent
    // again): the lives both saw came in the same order (the damage of a blow follows from its
    // seed), from full down to none. The server, where the host's hero strikes, saw both heroes'
    // blows, the last one the client's hero's.
    const std::vector<std::string> chief = PeerLineValues(s, "scene-chief");
    ASSERT_EQ(chief.size(), 1u);
    EXPECT_EQ(PeerLineValues(k, "scene-chief"), chief);
    EXPECT_EQ(PeerLineValues(s, "scene-chief-dead"), chief);
    EXPECT_EQ(PeerLineValues(k, "scene-chief-dead"), chief);
    const std::vector<std::string> lifeAtServer = PeerLineValues(s, "scene-chief-life");
    const std::vector<std::string> lifeAtClient = PeerLineValues(k, "scene-chief-life");
    ASSERT_FALSE(lifeAtServer.empty());
    ASSERT_FALSE(lifeAtClient.empty());
    const auto lives = [](const std::vector<std::string>& lines) {
        std::vector<std::string> values;
        for (const std::string& line : lines)
            values.push_back(line.substr(0, line.find(' ')));
        return values;
    };
    const auto seenBy = [](const std::vector<std::string>& values, const std::vector<std::string>& other) {
        std::vector<std::string> common;
        for (const std::string& value : values)
            if (std::find(other.begin(), other.end(), value) != other.end())
                common.push_back(value);
        return common;
    };
    const std::vector<std::string> common = seenBy(lives(lifeAtServer), lives(lifeAtClient));
    EXPECT_EQ(seenBy(lives(lifeAtClient), lives(lifeAtServer)), common);
    ASSERT_GE(common.size(), 3u) << "full, hit, none";
    EXPECT_EQ(common.front(), lives(lifeAtServer).front()) << "full";
    EXPECT_EQ(common.back(), "0.00");
    EXPECT_EQ(lifeAtServer.back().substr(0, 6), "0.00 1") << "the kill is the client's hero's (host 1)";
    std::set<std::string> hitters;
    for (const std::string& hit : lifeAtServer)
        if (hit.substr(hit.find(' ') + 1) != "00000000")
            hitters.insert(hit.substr(hit.find(' ') + 1, 1));
    EXPECT_EQ(hitters, (std::set<std::string>{"0", "1"})) << "both heroes' blows";
    // The blows' seeds, from which every machine rolls their damage ("ATTACKER SEED"): the host's
    // hero's attacks on the chief go from the server to the client, the client's hero's reach the
    // server and come back from it, so both machines were told of each hero's same attacks, with
    // the same seeds, in the same order. (How the two heroes' attacks interleave may differ.)
    const auto attacksBy = [](const std::vector<std::string>& lines, char host) {
        std::vector<std::string> attacks;
        for (const std::string& attack : PeerLineValues(lines, "scene-attack"))
            if (!attack.empty() && attack[0] == host)
                attacks.push_back(attack);
        return attacks;
    };
    for (const char host : {'0', '1'}) {
        SCOPED_TRACE(std::string("the attacks of host ") + host + "'s hero");
        const std::vector<std::string> attacksAtServer = attacksBy(s, host);
        EXPECT_FALSE(attacksAtServer.empty());
        EXPECT_EQ(attacksBy(k, host), attacksAtServer);
    }
    for (const std::vector<std::string>* lives : {&lifeAtServer, &lifeAtClient})
        for (size_t i = 1; i < lives->size(); ++i)
            EXPECT_LT(std::stof((*lives)[i]), std::stof((*lives)[i - 1])) << "it fell and never healed";

    // What it left lies on both machines: the same ids and records, each made at the same place
    // (where each machine first had it: every machine drops a thing alike from there).
    const std::map<std::string, PeerPlacedRecord> lootAtServer = PeerPlacedRecords(PeerLineValues(s, "scene-loot"));
    const std::map<std::string, PeerPlacedRecord> lootAtClient = PeerPlacedRecords(PeerLineValues(k, "scene-loot"));
    ASSERT_FALSE(lootAtServer.empty());
    // The client sees lying things only as its hero comes near: a satyr of the round's leavings,
    // fallen where the chief fell later, may come into its view only after the fight began.
    // Those were made before the chief's loot, so their ids are older than all of it; a satyr of
    // the round that fell after the chief leaves things newer than all of it, which each machine
    // leaves out once it has seen that satyr fall (the client may see them come first).
    const std::string oldestAtServer = lootAtServer.begin()->first;
    const std::string newestAtServer = lootAtServer.rbegin()->first;
    for (const auto& [id, item] : lootAtClient)
        if (lootAtServer.count(id) == 0)
            EXPECT_TRUE(id < oldestAtServer || id > newestAtServer)
                << "only what lay before the chief fell, or a satyr's fallen after it, is seen by the client alone: "
                << id << " " << item.record;
    for (const auto& [id, item] : lootAtServer) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id.substr(0, 1), "0") << "made by the server";
        const auto found = lootAtClient.find(id);
        ASSERT_NE(found, lootAtClient.end());
        EXPECT_EQ(found->second.record, item.record);
        EXPECT_NEAR(found->second.x, item.x, 0.02f);
        EXPECT_NEAR(found->second.y, item.y, 0.02f);
        EXPECT_NEAR(found->second.z, item.z, 0.02f);
    }

    // The chief left its gold, its gear and its potion; the client's hero picked up the gold.
    std::multiset<std::string> lootRecords;
    std::vector<std::string> goldIds;
    for (const auto& [id, item] : lootAtServer) {
        lootRecords.insert(item.record);
        if (item.record == "records/items/loot/goldpile.dbr")
            goldIds.push_back(id);
    }
    EXPECT_EQ(lootRecords, (std::multiset<std::string>{"records/items/bodyarmor.dbr", "records/items/healthpotion.dbr",
                                                       "records/items/loot/goldpile.dbr", "records/items/shield.dbr"}));
    EXPECT_EQ(PeerLineValues(k, "scene-picked-up"), goldIds);
    const std::vector<std::string> clientMoney = PeerLineValues(k, "scene-money");
    const std::vector<std::string> serverMoney = PeerLineValues(s, "scene-money");
    // On a lossy link the gold and the keeper's pay may arrive in one burst, seen as one rise.
    ASSERT_GE(clientMoney.size(), 3u) << "no money, the gold and the pay, the trade";
    ASSERT_GE(serverMoney.size(), 3u) << "no money, the gold, the trade";
    // The server shares the pile: all of it to the picker, half to the host's hero standing
    // within 25 units (the demo's sharing record).
    const std::vector<std::string> pile = PeerLineValues(s, "scene-loot-gold");
    ASSERT_EQ(pile.size(), 1u);
    const auto pileItem = lootAtServer.find(pile[0].substr(0, 8));
    ASSERT_NE(pileItem, lootAtServer.end());
    EXPECT_EQ(pileItem->second.record, "records/items/loot/goldpile.dbr");
    const unsigned pileGold = std::stoul(pile[0].substr(9));
    ASSERT_GE(pileGold, 2u);
    // Before the trade the client's hero gained the whole pile and the keeper's pay (the demo
    // quest's 100 on the first difficulty), in whatever order and bursts they came.
    EXPECT_EQ(std::stol(clientMoney[clientMoney.size() - 2]) - std::stol(clientMoney[0]), long(pileGold) + 100)
        << "the picker's share and the pay";
    EXPECT_EQ(std::stoul(serverMoney[1]) - std::stoul(serverMoney[0]), pileGold / 2) << "the other hero's share";
    const std::vector<std::string> pilesAtClient = PeerLineValues(k, "scene-loot-gold");
    EXPECT_NE(std::find(pilesAtClient.begin(), pilesAtClient.end(), pile[0]), pilesAtClient.end())
        << "the client saw the same pile with the same gold";

    // Back at the keeper the client ended the errand; its reward, made by the server, reached
    // the host's machine too.
    EXPECT_EQ(PeerLineValues(k, "scene-errand-done").size(), 1u);
    const std::vector<std::string> rewardAtServer = PeerLineValues(s, "scene-reward");
    const std::vector<std::string> rewardAtClient = PeerLineValues(k, "scene-reward");
    ASSERT_FALSE(rewardAtServer.empty());
    EXPECT_EQ(rewardAtServer[0].substr(0, 1), "0") << "made by the server";
    EXPECT_NE(std::find(rewardAtClient.begin(), rewardAtClient.end(), rewardAtServer[0]), rewardAtClient.end());

    // The client offered its reward and some gold, the host accepted: the reward is the host's
    // hero's now, and the gold moved once, from the one to the other.
    const std::vector<std::string> offered = PeerLineValues(k, "scene-offered");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].substr(0, 8), rewardAtServer[0]) << "the server's reward, as the client holds it";
    const unsigned gold = std::stoul(offered[0].substr(9));
    EXPECT_EQ(PeerLineValues(s, "scene-host-trade-asked").size(), 1u);
    EXPECT_EQ(PeerLineValues(s, "scene-host-accepts"), std::vector<std::string>{std::to_string(gold)});
    EXPECT_EQ(PeerLineValues(k, "scene-traded").size(), 1u);
    EXPECT_TRUE(PeerLineValues(k, "scene-still-holds").empty()) << "the giver keeps nothing it gave";
    EXPECT_EQ(PeerLineValues(s, "scene-holds-reward"), std::vector<std::string>{"yes"});
    const size_t n = serverMoney.size();
    const size_t m = clientMoney.size();
    EXPECT_EQ(std::stoul(serverMoney[n - 1]), std::stoul(serverMoney[n - 2]) + gold);
    EXPECT_EQ(std::stoul(clientMoney[m - 1]) + gold, std::stoul(clientMoney[m - 2]));

    // The client inspected the host's hero and saw the equipment the host's machine holds
    // ("PLAYER HEAD NECK UPPER LOWER FINGER FINGER FOREARM ARTIFACT RIGHT LEFT").
    const std::vector<std::string> equipment = PeerLineValues(s, "scene-host-equipment");
    ASSERT_EQ(equipment.size(), 1u);
    EXPECT_EQ(equipment[0].substr(0, 1), "0") << "the host's own hero";
    EXPECT_EQ(equipment[0].substr(equipment[0].rfind(' ') - 8, 8), sword[0]) << "the sword in its right hand";
    EXPECT_EQ(PeerLineValues(k, "scene-inspected"), equipment);

    // The client's quest: the errand taken, the kill, and the errand ended at the keeper.
    EXPECT_EQ(PeerLineValues(k, "scene-quest-step"), (std::vector<std::string>{"0", "1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Networks, PlayThroughNetworkedTest,
                         ::testing::Values(NetworkedPlayCase{"CleanLink", {}},
                                           NetworkedPlayCase{"LossyLink",
                                                             {"--loss", "20", "--duplicate", "10", "--reorder", "3",
                                                              "--seed", "11"}}),
                         [](const ::testing::TestParamInfo<NetworkedPlayCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace GAME
