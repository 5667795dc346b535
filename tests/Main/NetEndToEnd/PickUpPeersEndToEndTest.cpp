// Two processes over 127.0.0.1: a potion dropped beside the client's hero through the server is
// taken by the hero's pick-up command, and it stays in that hero's bags on both machines.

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

} // namespace
} // namespace GAME
