// Two processes over 127.0.0.1 trade through the HUD's trade window by the players' hands (mouse
// and keys through SDL's own queue): the client asks the host's hero, the host answers yes, and
// both windows open. The client picks a ring from its bags in the character window, drops it on
// its own offer and types its gold into the gold box; the host's window shows the ring and the
// gold and the host accepts, then the client. The ring and the gold change hands once, as both
// machines hold the two heroes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/LoopbackPorts.h"
#include "Support/PeerProcess.h"
#include "Support/TwoPeersFixture.h"

namespace GAME {
namespace {

constexpr const char* kRing = "records/items/ring.dbr";
constexpr long kOffered = 250;

struct HeroSeen
{
    long money = -1;
    int rings = -1;
};

class TradeWindowPeersTest : public TwoPeersFixture<>
{
protected:
    // Each hero's money and rings as a machine last held them ("trade-hero ID MONEY RINGS").
    static std::map<std::string, HeroSeen> LastHeroes(const std::vector<std::string>& lines)
    {
        std::map<std::string, HeroSeen> heroes;
        for (const std::string& value : PeerLineValues(lines, "trade-hero")) {
            const std::vector<std::string> words = Words(value);
            if (words.size() == 3)
                heroes[words[0]] = HeroSeen{std::stol(words[1]), std::stoi(words[2])};
        }
        return heroes;
    }

    // What a machine first saw of the hero.
    static HeroSeen FirstSeen(const std::vector<std::string>& lines, const std::string& hero)
    {
        for (const std::string& value : PeerLineValues(lines, "trade-hero")) {
            const std::vector<std::string> words = Words(value);
            if (words.size() == 3 && words[0] == hero)
                return HeroSeen{std::stol(words[1]), std::stoi(words[2])};
        }
        return HeroSeen{};
    }
};

TEST_F(TradeWindowPeersTest, TheRingAndTheGoldChangeHandsThroughBothWindows)
{
    const auto started = std::chrono::steady_clock::now();
    const int port = FindFreeUdpPort();
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(port), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--trade-window", "--seconds", "50"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(30)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"),
                             {"--join", "127.0.0.1:" + std::to_string(port), "--listen", std::to_string(FindFreeUdpPort()),
                              "--link-port", std::to_string(FindFreeUdpPort()), "--trade-window", "--leave", "--seconds",
                              "45"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(60)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    std::printf("the trade took %.1f s, start to end\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    // The client asked the host's hero; the host was asked by the client's hero and gave it a
    // ring and gold before it said yes.
    const std::vector<std::string> asked = PeerLineValues(k, "trade-asked");
    ASSERT_EQ(asked.size(), 1u) << "the client never asked";
    const std::string hostHero = asked[0];
    const std::vector<std::string> askedBy = PeerLineValues(s, "trade-host-asked");
    ASSERT_EQ(askedBy.size(), 1u) << "the host was never asked";
    const std::string clientHero = askedBy[0];
    EXPECT_EQ(hostHero.substr(0, 1), "0") << "the host's own hero";
    EXPECT_NE(clientHero.substr(0, 1), "0") << "a hero of the client's host";
    EXPECT_EQ(PeerLineValues(s, "trade-host-gave"), std::vector<std::string>{clientHero});

    // Both windows opened with the trade and closed once it was done.
    for (const auto* lines : {&s, &k}) {
        const std::vector<std::string> shown = PeerLineValues(*lines, "trade-window");
        EXPECT_EQ(shown, (std::vector<std::string>{"shown", "hidden"})) << (lines == &s ? "host" : "client");
    }

    // The client's hand: a ring picked from the bags onto the cursor (the others the hero got
    // are on its fingers), dropped on the own offer (and so given up), the gold typed over the
    // "0" the box opens with.
    const std::vector<std::string> gifts = PeerLineValues(k, "trade-gifts");
    ASSERT_EQ(gifts.size(), 1u) << "the host's rings and gold never reached the client's hero";
    const std::vector<std::string> gift = Words(gifts[0]); // ring money rings
    ASSERT_EQ(gift.size(), 3u);
    const long before = std::stol(gift[1]);
    const int ringsBefore = std::stoi(gift[2]);
    EXPECT_GE(before, 1000);
    EXPECT_EQ(ringsBefore, 3);
    EXPECT_EQ(PeerLineValues(k, "trade-picked"), std::vector<std::string>{gift[0]});
    EXPECT_EQ(PeerLineValues(k, "trade-offered"), std::vector<std::string>{std::string(kRing) + " given"});
    EXPECT_EQ(PeerLineValues(k, "trade-gold-typed"), std::vector<std::string>{"250 plain 250"});

    // The host's window showed the ring and the whole amount in the partner's offer, and the
    // host accepted that; the client accepted once it saw the host's acceptance.
    const std::vector<std::string> hisOffers = PeerLineValues(s, "trade-his-offer");
    const std::string wanted = std::string(kRing) + " " + std::to_string(kOffered);
    EXPECT_NE(std::find(hisOffers.begin(), hisOffers.end(), wanted), hisOffers.end()) << "the host's window";
    EXPECT_FALSE(PeerLineValues(s, "trade-host-accepts").empty());
    EXPECT_EQ(PeerLineValues(k, "trade-partner-accepted").size(), 1u);
    EXPECT_EQ(PeerLineValues(k, "trade-ended"), std::vector<std::string>{std::to_string(before - kOffered)});
    EXPECT_EQ(PeerLineValues(k, "trade-client-done").size(), 1u);

    // Both machines end alike: the ring is the host's hero's and no longer the client's, and
    // the gold went once from the one to the other.
    const std::map<std::string, HeroSeen> atHost = LastHeroes(s);
    const std::map<std::string, HeroSeen> atClient = LastHeroes(k);
    ASSERT_EQ(atHost.count(hostHero), 1u);
    ASSERT_EQ(atHost.count(clientHero), 1u);
    ASSERT_EQ(atClient.count(clientHero), 1u);
    const HeroSeen hostHeroAtFirst = FirstSeen(s, hostHero);
    EXPECT_EQ(atHost.at(hostHero).rings, hostHeroAtFirst.rings + 1) << "the host's hero holds the ring on the host";
    EXPECT_EQ(atHost.at(hostHero).money, hostHeroAtFirst.money + kOffered) << "paid once";
    EXPECT_EQ(atHost.at(clientHero).rings, ringsBefore - 1) << "the client's hero gave it up on the host";
    EXPECT_EQ(atClient.at(clientHero).rings, ringsBefore - 1) << "the client's hero gave it up on the client";
    EXPECT_EQ(atClient.at(clientHero).money, before - kOffered);
    EXPECT_EQ(atHost.at(clientHero).money, before - kOffered) << "the host holds the client's hero's money alike";
    // The client sees the host's hero paid, and wearing the ring on a free finger.
    ASSERT_EQ(atClient.count(hostHero), 1u);
    const HeroSeen hostHeroAtClientFirst = FirstSeen(k, hostHero);
    EXPECT_EQ(atClient.at(hostHero).money, hostHeroAtClientFirst.money + kOffered);
    EXPECT_EQ(atClient.at(hostHero).rings, hostHeroAtClientFirst.rings + 1);
}

// The client asks and takes its request back before the host answers: the host's question
// goes with it, a click where its Yes button was opens nothing, and neither window ever shows.
TEST_F(TradeWindowPeersTest, ARequestTakenBackBeforeTheAnswerTakesTheHostsQuestionDown)
{
    const auto started = std::chrono::steady_clock::now();
    const int port = FindFreeUdpPort();
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(port), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--trade-withdrawn", "--seconds", "50"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(30)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"),
                             {"--join", "127.0.0.1:" + std::to_string(port), "--listen", std::to_string(FindFreeUdpPort()),
                              "--link-port", std::to_string(FindFreeUdpPort()), "--trade-withdrawn", "--leave",
                              "--seconds", "45"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(60)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();
    std::printf("the withdrawn request took %.1f s, start to end\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    const std::vector<std::string> asked = PeerLineValues(k, "trade-asked");
    ASSERT_EQ(asked.size(), 1u) << "the client never asked";
    const std::vector<std::string> askedBy = PeerLineValues(s, "trade-host-asked");
    ASSERT_EQ(askedBy.size(), 1u) << "the host was never asked";
    EXPECT_EQ(PeerLineValues(k, "trade-withdrawn").size(), 1u);
    EXPECT_EQ(PeerLineValues(s, "trade-question"), (std::vector<std::string>{"shown", "gone"}));
    EXPECT_EQ(PeerLineValues(s, "trade-host-clicks"), std::vector<std::string>{"where yes was"});
    EXPECT_EQ(PeerLineValues(k, "trade-client-done"), std::vector<std::string>{"idle"});
    EXPECT_TRUE(PeerLineValues(s, "trade-window").empty()) << "the host's window opened";
    EXPECT_TRUE(PeerLineValues(k, "trade-window").empty()) << "the client's window opened";
}

} // namespace
} // namespace GAME
