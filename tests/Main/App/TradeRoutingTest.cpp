#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/TradeManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Rules/DialogManager.h"
#include "NetworkedHeroFixture.h"

namespace GAME {
namespace {

const uint32_t kTradeThree = HostPlayerId(3, 1);
const uint32_t kTradeFour = HostPlayerId(4, 1);

// Trade steps between real trade managers' players, routed by the program's controllers: the
// server applies what is addressed to its own player and keeps it; anything else goes to every
// client, and only the addressee's machine applies it.
class TradeRoutingTest : public NetworkedHeroTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkedHeroTest::SetUp());
        ASSERT_NE(MakeRemotePlayer(kTradeThree), nullptr);
        ASSERT_NE(MakeRemotePlayer(kTradeFour), nullptr);
        trades = rules->GetTradeManager();
        ASSERT_NE(trades, nullptr);
    }

    static std::unique_ptr<TradeInitiatePacket> Initiate(uint32_t from, uint32_t to)
    {
        auto packet = std::make_unique<TradeInitiatePacket>();
        packet->senderId = from;
        packet->receiverId = to;
        return packet;
    }
    static std::unique_ptr<TradeCancelPacket> Cancel(uint32_t from, uint32_t to)
    {
        auto packet = std::make_unique<TradeCancelPacket>();
        packet->senderId = from;
        packet->receiverId = to;
        return packet;
    }
    static std::unique_ptr<TradeSetGoldPacket> Gold(uint32_t from, uint32_t to, uint32_t amount)
    {
        auto packet = std::make_unique<TradeSetGoldPacket>();
        packet->senderId = from;
        packet->receiverId = to;
        packet->goldAmount = amount;
        return packet;
    }
    // The person says yes to the request waiting in the dialogs.
    void Accept()
    {
        rules->GetDialogManager().AddResponse({TradeManager::kDialogParty, true});
        trades->Update();
    }

    TradeManager* trades = nullptr;
};

TEST_F(TradeRoutingTest, TheServerAppliesStepsToItsOwnPlayerAndRelaysTheRest)
{
    BecomeServer();
    SetLocalPlayer(hero->GetObjectId());
    // The player list the server sends when its own player joins.
    RunServerLoop();

    auto ask = Initiate(kTradeThree, hero->GetObjectId());
    Deliver(*ask, 3);
    EXPECT_EQ(trades->GetPendingRequest(), kTradeThree);
    EXPECT_TRUE(RunServerLoop().empty()) << "kept on the server";

    // The hero's answer goes round the server's loopback and on to every client.
    Accept();
    std::vector<int> looped;
    const std::vector<MachineSend> answer = RunServerLoop(&looped);
    EXPECT_EQ(looped, (std::vector<int>{41}));
    ASSERT_EQ(TypesOf(answer), (std::vector<int>{41}));
    EXPECT_EQ(answer[0].destination, -1);
    EXPECT_EQ(Read<TradeInitiatePacket>(answer[0])->receiverId, kTradeThree);
    ASSERT_TRUE(trades->GetIsTradeActive());
    EXPECT_EQ(trades->GetTradePartner(), kTradeThree);

    auto offer = Gold(kTradeThree, hero->GetObjectId(), 120);
    Deliver(*offer, 3);
    EXPECT_EQ(trades->GetHisTradeState().GetGoldAmount(), 120u);
    EXPECT_TRUE(RunServerLoop().empty());

    // Between two clients' players: passed on, not applied here.
    auto between = Gold(kTradeThree, kTradeFour, 50);
    Deliver(*between, 3);
    const std::vector<MachineSend> relayed = RunServerLoop();
    ASSERT_EQ(TypesOf(relayed), (std::vector<int>{43}));
    EXPECT_EQ(relayed[0].destination, -1);
    EXPECT_EQ(Read<TradeSetGoldPacket>(relayed[0])->goldAmount, 50u);
    EXPECT_EQ(trades->GetHisTradeState().GetGoldAmount(), 120u);
}

TEST_F(TradeRoutingTest, AClientAppliesOnlyTheStepsAddressedToItsPlayer)
{
    BecomeClient(4);
    SetLocalPlayer(hero->GetObjectId());
    const uint32_t me = hero->GetObjectId();

    auto other = Initiate(kTradeThree, kTradeFour + 1);
    Deliver(*other, 0);
    EXPECT_EQ(trades->GetPendingRequest(), 0u);
    auto mine = Initiate(kTradeThree, me);
    Deliver(*mine, 0);
    EXPECT_EQ(trades->GetPendingRequest(), kTradeThree);
    EXPECT_TRUE(Take().empty());

    // The answer goes to the server only.
    Accept();
    const std::vector<MachineSend> answer = Take();
    ASSERT_EQ(TypesOf(answer), (std::vector<int>{41}));
    EXPECT_TRUE(answer[0].toServer);
    ASSERT_TRUE(trades->GetIsTradeActive());

    auto offer = Gold(kTradeThree, me, 70);
    Deliver(*offer, 0);
    auto elsewhere = Gold(kTradeThree, kTradeFour + 1, 99);
    Deliver(*elsewhere, 0);
    EXPECT_EQ(trades->GetHisTradeState().GetGoldAmount(), 70u);
    EXPECT_TRUE(Take().empty());
}

// The asker cancels or leaves the game before the person answers: the question leaves the
// screen with the request, and a yes given just before opens nothing and answers nobody.
TEST_F(TradeRoutingTest, ARequestGoneBeforeItsAnswerTakesTheQuestionDown)
{
    BecomeClient(4);
    SetLocalPlayer(hero->GetObjectId());
    const uint32_t me = hero->GetObjectId();
    DialogManager& dialogs = rules->GetDialogManager();
    struct Case
    {
        const char* name;
        bool answeredFirst;
        bool leaves;
    };
    const Case cases[] = {
            {"cancelled", false, false},
            {"cancelled-after-a-yes", true, false},
            {"left-the-game", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerNetBasicInfo asker;
        asker.heartbeat.playerId = kTradeThree;
        asker.name = u"asker";
        rules->GetPlayerManagerClient()->HandlePlayerUpdate({asker});
        dialogs.Clear();
        auto ask = Initiate(kTradeThree, me);
        Deliver(*ask, 0);
        ASSERT_EQ(trades->GetPendingRequest(), kTradeThree);
        ASSERT_EQ(dialogs.GetNumDialog(), 1);
        EXPECT_EQ(dialogs.PeekTopDialog().party, TradeManager::kDialogParty);
        if (c.answeredFirst)
            dialogs.AddResponse({TradeManager::kDialogParty, true});
        if (c.leaves) {
            rules->RemovePlayerFromGame(3);
        } else {
            auto cancel = Cancel(kTradeThree, me);
            Deliver(*cancel, 0);
        }
        EXPECT_EQ(dialogs.GetNumDialog(), 0) << "the question is down";
        EXPECT_EQ(trades->GetPendingRequest(), 0u);
        trades->Update();
        EXPECT_FALSE(trades->GetIsTradeActive());
        EXPECT_TRUE(Take().empty()) << "nobody is answered";
    }
}

} // namespace
} // namespace GAME
