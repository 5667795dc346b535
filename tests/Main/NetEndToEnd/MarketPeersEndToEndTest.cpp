// Two processes over 127.0.0.1 meet the trader and each other's gear: the host's hero is
// dressed before the client joins, and the client's copy of it wears the same records; the
// client buys from the trader, the server confirms the sale, and the item lies in the client's
// hero's bags on both machines, paid for once.

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/LoopbackPorts.h"
#include "Support/PeerProcess.h"
#include "Support/TwoPeersFixture.h"

namespace GAME {
namespace {

class MarketPeersTest : public TwoPeersFixture<>
{
protected:
    // The last "market-gear" value of a hero, without its id: its worn records, sorted.
    static std::string LastGearOf(const std::vector<std::string>& lines, const std::string& hero)
    {
        std::string gear;
        for (const std::string& value : PeerLineValues(lines, "market-gear"))
            if (value.rfind(hero + " ", 0) == 0)
                gear = value.substr(hero.size() + 1);
        return gear;
    }
};

TEST_F(MarketPeersTest, TheClientSeesTheHostsGearAndItsPurchaseIsConfirmedByTheServer)
{
    const int port = FindFreeUdpPort();
    ASSERT_TRUE(server.Start(folder.Path("server"), folder.Path("server.txt"),
                             {"--host", std::to_string(port), "--link-port", std::to_string(FindFreeUdpPort()),
                              "--market", "--seconds", "55"}));
    ASSERT_TRUE(server.WaitForLine("listening", std::chrono::seconds(40)));
    ASSERT_TRUE(client.Start(folder.Path("client"), folder.Path("client.txt"),
                             {"--join", "127.0.0.1:" + std::to_string(port), "--listen", std::to_string(FindFreeUdpPort()),
                              "--link-port", std::to_string(FindFreeUdpPort()), "--market", "--leave", "--seconds", "50"}));
    EXPECT_EQ(client.Wait(std::chrono::seconds(70)), 0);
    EXPECT_EQ(server.Wait(std::chrono::seconds(70)), 0);
    const std::vector<std::string> s = server.Lines();
    const std::vector<std::string> k = client.Lines();

    // The host's hero wears its three pieces, and the client's copy of it the same records.
    // The host's own hero, not its paper doll (a second, private copy that wears the same).
    ASSERT_EQ(PeerLineValues(s, "market-dressed"), std::vector<std::string>{"3"});
    const std::vector<std::string> named = PeerLineValues(s, "market-host-hero");
    ASSERT_EQ(named.size(), 1u);
    const std::string heroId = named[0];
    EXPECT_EQ(LastGearOf(s, heroId), "records/items/bodyarmor.dbr records/items/ring.dbr records/items/sword.dbr");
    EXPECT_EQ(LastGearOf(k, heroId), LastGearOf(s, heroId)) << "the client's copy of hero " << heroId;

    // The client asked for the cheapest item; the server sold it and the client paid its price.
    const std::vector<std::string> buying = PeerLineValues(k, "market-buying");
    ASSERT_EQ(buying.size(), 1u) << "the client bought nothing";
    const std::vector<std::string> asked = Words(buying[0]); // index record price money
    ASSERT_EQ(asked.size(), 4u);
    const long price = std::stol(asked[2]);
    const long before = std::stol(asked[3]);
    EXPECT_GT(price, 0);
    const std::vector<std::string> answered = PeerLineValues(k, "market-answered");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(Words(answered[0]), (std::vector<std::string>{asked[0], "3", "mine", std::to_string(before - price)}))
        << "confirmed to this client, sold, and paid for";
    bool soldOnServer = false;
    for (const std::string& value : PeerLineValues(s, "market-sold"))
        soldOnServer = soldOnServer || Words(value).back() == asked[0];
    EXPECT_TRUE(soldOnServer) << "the server's market has item " << asked[0] << " sold";

    // The item reached the client's bags, under the same id on the server, and the money was
    // taken once.
    const std::vector<std::string> received = PeerLineValues(k, "market-received");
    ASSERT_EQ(received.size(), 1u);
    const std::vector<std::string> item = Words(received[0]); // id record
    ASSERT_EQ(item.size(), 2u);
    EXPECT_EQ(item[1], asked[1]);
    bool inServerBags = false;
    for (const std::string& value : PeerLineValues(s, "market-bags")) {
        const std::vector<std::string> bag = Words(value); // hero id record
        inServerBags = inServerBags || (bag.size() == 3 && bag[1] == item[0] && bag[2] == item[1]);
    }
    EXPECT_TRUE(inServerBags) << "the server holds item " << item[0] << " in the client's hero's bags";
    EXPECT_EQ(PeerLineValues(k, "market-money"), std::vector<std::string>{std::to_string(before - price)});
}

} // namespace
} // namespace GAME
