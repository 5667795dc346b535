// Two processes over 127.0.0.1 play the demo quest's fight as players who hammer the button: every
// click names only the thing under the cursor (no foe or friend picked), and the host's hero
// clicks the chief every 400 ms whatever it is doing, until it has struck three blows and is sent
// aside. Then the client's hero takes what the chief left.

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

class HammeredFightPeersTest : public TwoPeersFixture<>
{
protected:
    static bool Has(const std::vector<std::string>& values, const std::string& wanted)
    {
        return std::find(values.begin(), values.end(), wanted) != values.end();
    }
};

// Clicks on a foe being struck ask one blow at most between them, and a walk takes back what they
// asked: once the host's hero stands aside it strikes no more. The chief's potion and jerkin,
// picked up by the client's hero as clicks make it, stay in its bags on both machines.
TEST_F(HammeredFightPeersTest, AHeroSentAsideStrikesNoMoreAndTheLootTakenStaysOnBothMachines)
{
    const int port = FindFreeUdpPort();
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(port), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--quest-fight", "--hammer", "--take-loot", "--seconds", "290"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(60)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"),
                             {"--join", "127.0.0.1:" + std::to_string(port), "--listen", std::to_string(FindFreeUdpPort()),
                              "--link-port", std::to_string(FindFreeUdpPort()), "--quest-fight", "--hammer",
                              "--take-loot", "--leave", "--seconds", "275"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(295)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(30)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    const std::vector<std::string> failed = PeerLineValues(k, "scene-failed");
    ASSERT_TRUE(failed.empty()) << failed[0];
    EXPECT_EQ(PeerLineValues(k, "scene-client-done").size(), 1u);

    // The host's hero struck the chief, then stood aside; no blow of it came after.
    ASSERT_EQ(PeerLineValues(s, "scene-host-aside").size(), 1u) << "the host's hero never stood aside";
    const std::vector<std::string> lives = PeerLineValues(s, "scene-chief-life");
    EXPECT_GE(std::count_if(lives.begin(), lives.end(),
                            [](const std::string& life) { return life.substr(life.find(' ') + 1, 1) == "0" &&
                                                                 life.substr(life.find(' ') + 1) != "00000000"; }),
              1)
        << "the host's hero's blows";
    EXPECT_TRUE(PeerLineValues(s, "scene-host-attack-aside").empty()) << "attacks asked after the hero stood aside";
    EXPECT_TRUE(PeerLineValues(s, "scene-host-swings-aside").empty()) << "a swing after the hero stood aside";
    EXPECT_TRUE(PeerLineValues(s, "scene-host-blow-aside").empty()) << "blows struck after the hero stood aside";
    ASSERT_FALSE(lives.empty());
    EXPECT_EQ(lives.back().substr(0, 6), "0.00 1") << "the kill is the client's hero's (host 1)";

    // The chief's potion and jerkin: the client's hero took each, and each stays in its bags on
    // both machines.
    const std::vector<std::string> taken = PeerLineValues(k, "scene-take");
    ASSERT_EQ(taken.size(), 2u) << "the potion and the jerkin";
    std::vector<std::string> kept;
    for (const std::string& id : taken) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id.substr(0, 1), "0") << "made by the server";
        kept.push_back(id + " yes");
        const auto held = [&id](const std::vector<std::string>& lines) {
            const std::vector<std::string> values = PeerLineValues(lines, "scene-held");
            return std::any_of(values.begin(), values.end(),
                               [&id](const std::string& value) { return value.substr(0, id.size()) == id; });
        };
        EXPECT_TRUE(held(s)) << "the server's copy of the hero holds it";
        EXPECT_TRUE(held(k));
        EXPECT_FALSE(Has(PeerLineValues(s, "scene-lost"), id)) << "the server's copy left the bags";
        EXPECT_FALSE(Has(PeerLineValues(k, "scene-lost"), id)) << "the client's copy left the bags";
    }
    EXPECT_EQ(PeerLineValues(k, "scene-kept-here"), kept);
}

} // namespace
} // namespace GAME
