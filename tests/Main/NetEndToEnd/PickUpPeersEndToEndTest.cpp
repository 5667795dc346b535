// Two processes over 127.0.0.1: a potion dropped beside the client's hero through the server is
// taken by the hero's pick-up command, and it stays in that hero's bags on both machines; so do
// the things the host's game drops a few steps from the hero, as a fallen foe's loot falls.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/LoopbackPorts.h"
#include "Support/PeerProcess.h"
#include "Support/TwoPeersFixture.h"

namespace GAME {
namespace {

class PickUpPeersTest : public TwoPeersFixture<>
{
protected:
    static bool Has(const std::vector<std::string>& values, const std::string& wanted)
    {
        return std::find(values.begin(), values.end(), wanted) != values.end();
    }
};

TEST_F(PickUpPeersTest, AClientsPickUpStaysInItsHerosBagsOnBothMachines)
{
    const int port = FindFreeUdpPort();
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(port), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--pick-up", "--seconds", "50"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(40)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"),
                             {"--join", "127.0.0.1:" + std::to_string(port), "--listen", std::to_string(FindFreeUdpPort()),
                              "--link-port", std::to_string(FindFreeUdpPort()), "--pick-up", "--leave", "--seconds", "45"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(70)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(70)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();

    const std::vector<std::string> asked = PeerLineValues(k, "pickup-asked");
    ASSERT_EQ(asked.size(), 1u) << "the client dropped nothing to pick up";
    const std::string potion = asked[0];
    EXPECT_EQ(PeerLineValues(k, "pickup-kept-here"), std::vector<std::string>{potion + " yes"});
    EXPECT_TRUE(Has(PeerLineValues(k, "pickup-held-here"), potion + " records/items/healthpotion.dbr"));
    EXPECT_TRUE(Has(PeerLineValues(s, "pickup-held"), potion + " records/items/healthpotion.dbr"))
        << "the server holds the potion in the client's hero's bags";
    EXPECT_FALSE(Has(PeerLineValues(s, "pickup-lost"), potion)) << "the server's copy left the bags";
    EXPECT_FALSE(Has(PeerLineValues(k, "pickup-lost"), potion)) << "the client's copy left the bags";
}

// The host's game drops a potion, a shield and a jerkin a few steps from the client's hero. The
// client's hero walks to the first and the last and picks them up as a click makes it; the
// second is asked for by the pick-up command alone, as the hero's hand sends it, before the
// server has heard of any pick-up action. Each stays in the hero's bags on both machines.
TEST_F(PickUpPeersTest, LootTheHostsGameDroppedStaysInTheClientsHerosBagsOnBothMachines)
{
    const int port = FindFreeUdpPort();
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(port), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--pick-up-loot", "--seconds", "60"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(40)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"),
                             {"--join", "127.0.0.1:" + std::to_string(port), "--listen", std::to_string(FindFreeUdpPort()),
                              "--link-port", std::to_string(FindFreeUdpPort()), "--pick-up-loot", "--leave",
                              "--seconds", "55"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(80)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(80)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    ASSERT_EQ(PeerLineValues(s, "pickup-loot-dropped").size(), 1u);
    EXPECT_TRUE(PeerLineValues(k, "pickup-failed").empty()) << PeerLineValues(k, "pickup-failed")[0];

    const std::vector<std::string> asked = PeerLineValues(k, "pickup-asked");
    ASSERT_EQ(asked.size(), 3u) << "the potion, the shield and the jerkin";
    std::vector<std::string> kept;
    for (const std::string& id : asked) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id.substr(0, 1), "0") << "made by the server";
        kept.push_back(id + " yes");
        EXPECT_FALSE(Has(PeerLineValues(s, "pickup-lost"), id)) << "the server's copy left the bags";
        EXPECT_FALSE(Has(PeerLineValues(k, "pickup-lost"), id)) << "the client's copy left the bags";
        const auto heldAs = [&id](const std::vector<std::string>& held) {
            return std::count_if(held.begin(), held.end(),
                                 [&id](const std::string& entry) { return entry.substr(0, id.size()) == id; });
        };
        EXPECT_EQ(heldAs(PeerLineValues(s, "pickup-held")), 1) << "the server holds it in the client's hero's bags";
        EXPECT_EQ(heldAs(PeerLineValues(k, "pickup-held-here")), 1);
    }
    EXPECT_EQ(PeerLineValues(k, "pickup-kept-here"), kept);
}

} // namespace
} // namespace GAME
