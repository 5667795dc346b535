#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Items/Inventory/HeroGearFixture.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {
namespace {

constexpr uint32_t kPartner = 0x20000005u;
constexpr uint32_t kStranger = 0x30000007u;
constexpr const char* kGoods = "Records/Items/TradeGoods.dbr";

// The local hero's trade manager; the partner's machine is played by calling
// the inbound handlers as its messages would, and what this side sends is
// noted by a recording interface.
class TradeManagerTest : public HeroGearTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        records.Record(kGoods, {{"Class", BitmapItem::RecordClass()}});
        Mount();
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        GameEngineTestPeer::SetNetworkInterface(*rules, &sent);
        me = hero->GetObjectId();
    }
    void TearDown() override
    {
        trade.ShutDown();
        if (rules)
            GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
        HeroGearTest::TearDown();
    }

    // A trade with the partner, opened by our request.
    void OpenWithPartner()
    {
        trade.HandleInitiateTradeOutbound(kPartner, true);
        trade.HandleInitiateTradeInbound(kPartner);
        ASSERT_TRUE(trade.GetIsTradeActive());
        sent.calls.clear();
    }
    std::vector<std::string> Sent(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : sent.calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
    std::string Ids(uint32_t a, uint32_t b) const { return std::to_string(a) + " " + std::to_string(b); }
    // What the partner confirms when it has seen our offer at `mine` and
    // its own at `his` changes.
    static uint32_t HisConfirmation(uint16_t his, uint16_t mine) { return uint32_t(his) | (uint32_t(mine) << 16); }

    TradeManager trade;
    RecordingInboundInterface sent;
    uint32_t me = 0;
};

TEST_F(TradeManagerTest, RequestsOpenATradeAnsweredOrCrossingAndBusyOrRefusedOnesAreTold)
{
    // Our request answered by the partner's own initiate.
    trade.HandleInitiateTradeOutbound(kPartner, true);
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"TradeInitiate " + Ids(me, kPartner)}));
    EXPECT_TRUE(trade.GetRequested());
    // Someone else asking meanwhile is told we are busy.
    trade.HandleInitiateTradeInbound(kStranger);
    EXPECT_EQ(Sent("DisplayMessageRemote"),
              (std::vector<std::string>{"DisplayMessageRemote " + Ids(kStranger, me) + " 0 tagTradeError01"}));
    EXPECT_EQ(Sent("TradeCancel"), (std::vector<std::string>{"TradeCancel " + Ids(me, kStranger)}));
    trade.HandleInitiateTradeInbound(kPartner);
    EXPECT_TRUE(trade.GetIsTradeActive());
    EXPECT_EQ(trade.GetTradePartner(), kPartner);
    EXPECT_FALSE(trade.GetRequested());
    trade.HandleCancelTradeOutbound(kPartner);
    EXPECT_FALSE(trade.GetIsTradeActive());

    // Asked: the person's yes opens the trade and answers the asker.
    struct Case
    {
        const char* name;
        bool yes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
            {"yes", true, {"TradeInitiate " + Ids(me, kPartner)}},
            {"no", false,
             {"DisplayMessageRemote " + Ids(kPartner, me) + " 0 tagTradeError02", "TradeCancel " + Ids(me, kPartner)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade.ShutDown();
        rules->GetDialogManager().Clear();
        sent.calls.clear();
        trade.HandleInitiateTradeInbound(kPartner);
        EXPECT_EQ(trade.GetPendingRequest(), kPartner);
        ASSERT_EQ(rules->GetDialogManager().GetNumDialog(), 1);
        EXPECT_EQ(rules->GetDialogManager().PeekTopDialog().party, TradeManager::kDialogParty);
        EXPECT_FALSE(trade.AbleToTrade());
        // A second request while the person has not answered: busy.
        trade.HandleInitiateTradeInbound(kStranger);
        EXPECT_EQ(Sent("TradeCancel"), (std::vector<std::string>{"TradeCancel " + Ids(me, kStranger)}));
        sent.calls.clear();
        trade.Update(); // no answer yet
        EXPECT_TRUE(sent.calls.empty());
        rules->GetDialogManager().AddResponse({TradeManager::kDialogParty, c.yes});
        trade.Update();
        EXPECT_EQ(sent.calls, c.expected);
        EXPECT_EQ(trade.GetIsTradeActive(), c.yes);
        EXPECT_EQ(trade.GetPendingRequest(), 0u);
    }
}

TEST_F(TradeManagerTest, ARequestTakenBackBeforeTheAnswerTakesItsQuestionAndAnyAnswerAlong)
{
    DialogManager& dialogs = rules->GetDialogManager();
    struct Case
    {
        const char* name;
        // The person answered in the same frame, before the cancel came in.
        bool answeredFirst;
    };
    for (const Case c : {Case{"unanswered", false}, Case{"answered-first", true}}) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        dialogs.AddDialog(1, true, 6, u"join my party?", true, true);
        trade.HandleInitiateTradeInbound(kPartner);
        ASSERT_EQ(dialogs.GetNumDialog(), 2);
        if (c.answeredFirst)
            dialogs.AddResponse({TradeManager::kDialogParty, true});
        // A stranger's cancel is not the asker's.
        trade.HandleCancelTradeInbound(kStranger);
        EXPECT_EQ(trade.GetPendingRequest(), kPartner);
        sent.calls.clear();
        trade.HandleCancelTradeInbound(kPartner);
        EXPECT_EQ(trade.GetPendingRequest(), 0u);
        EXPECT_TRUE(trade.AbleToTrade());
        ASSERT_EQ(dialogs.GetNumDialog(), 1) << "only the trade question goes";
        EXPECT_EQ(dialogs.PeekTopDialog().party, 6);
        EXPECT_EQ(dialogs.GetNumResponsesFor(TradeManager::kDialogParty), 0);
        trade.Update();
        EXPECT_FALSE(trade.GetIsTradeActive());
        EXPECT_TRUE(sent.calls.empty()) << "nobody is answered";

        // The next request waits for its own answer.
        trade.HandleInitiateTradeInbound(kStranger);
        EXPECT_EQ(trade.GetPendingRequest(), kStranger);
        trade.Update();
        EXPECT_FALSE(trade.GetIsTradeActive());
        EXPECT_EQ(Sent("TradeInitiate"), std::vector<std::string>{});
        trade.HandleCancelTradeInbound(kStranger);
    }
}

TEST_F(TradeManagerTest, AskingSomeoneElseTakesTheEarlierRequestBack)
{
    trade.HandleInitiateTradeOutbound(kPartner, true);
    trade.HandleInitiateTradeOutbound(kPartner, true); // asked again: still the one request
    trade.HandleInitiateTradeOutbound(kStranger, true);
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"TradeInitiate " + Ids(me, kPartner),
                                                    "TradeInitiate " + Ids(me, kPartner),
                                                    "TradeCancel " + Ids(me, kPartner),
                                                    "TradeInitiate " + Ids(me, kStranger)}));
    // A yes from the first one crossing our cancel: told we are busy, nothing opens.
    sent.calls.clear();
    trade.HandleInitiateTradeInbound(kPartner);
    EXPECT_FALSE(trade.GetIsTradeActive());
    EXPECT_EQ(Sent("TradeCancel"), (std::vector<std::string>{"TradeCancel " + Ids(me, kPartner)}));
    trade.HandleInitiateTradeInbound(kStranger);
    EXPECT_TRUE(trade.GetIsTradeActive());
    EXPECT_EQ(trade.GetTradePartner(), kStranger);
}

TEST_F(TradeManagerTest, OnlyThePartnerChangesTheOpenTrade)
{
    OpenWithPartner();
    trade.HandleSetGoldAmountInbound(kStranger, 500);
    trade.HandleFinalizeTradeInbound(kStranger, 0);
    trade.HandleCancelTradeInbound(kStranger);
    EXPECT_TRUE(trade.GetIsTradeActive());
    EXPECT_EQ(trade.GetHisTradeState().GetGoldAmount(), 0u);
    EXPECT_FALSE(trade.GetHisTradeState().GetFinalized());
    trade.HandleSetGoldAmountInbound(kPartner, 500);
    EXPECT_EQ(trade.GetHisTradeState().GetGoldAmount(), 500u);
    trade.HandleCancelTradeInbound(kPartner);
    EXPECT_FALSE(trade.GetIsTradeActive());
    EXPECT_EQ(trade.GetHisTradeState().GetGoldAmount(), 0u);
    // Nothing is open: offers are ignored.
    trade.HandleSetGoldAmountInbound(kPartner, 9);
    EXPECT_EQ(trade.GetHisTradeState().GetGoldAmount(), 0u);
}

TEST_F(TradeManagerTest, AChangeAfterAConfirmationVoidsItAndOnlyMatchingConfirmationsExchange)
{
    OpenWithPartner();
    trade.HandleSetGoldAmountOutbound(100); // my offer: change 1
    EXPECT_EQ(Sent("TradeSetGoldAmount"), (std::vector<std::string>{"TradeSetGoldAmount " + Ids(me, kPartner) + " 100"}));
    // The partner confirms what he has seen so far.
    trade.HandleFinalizeTradeInbound(kPartner, HisConfirmation(0, 1));
    EXPECT_TRUE(trade.GetHisTradeState().GetFinalized());
    // His gold changes: both confirmations are void.
    trade.HandleSetGoldAmountInbound(kPartner, 300);
    EXPECT_FALSE(trade.GetHisTradeState().GetFinalized());
    EXPECT_FALSE(trade.GetMyTradeState().GetFinalized());

    // A confirmation of his sent before his own change crossed it on the
    // wire: it names his offer at 0 changes, we have seen 1.
    trade.HandleFinalizeTradeOutbound();
    trade.HandleFinalizeTradeInbound(kPartner, HisConfirmation(0, 1));
    EXPECT_TRUE(trade.GetIsTradeActive()) << "a stale confirmation exchanges nothing";
    EXPECT_TRUE(Sent("GiveGoldToPlayer").empty());

    // His confirmation of the state we confirmed completes the trade once.
    trade.HandleFinalizeTradeInbound(kPartner, HisConfirmation(1, 1));
    EXPECT_FALSE(trade.GetIsTradeActive());
    EXPECT_EQ(Sent("GiveGoldToPlayer"), (std::vector<std::string>{"GiveGoldToPlayer " + std::to_string(me) + " 300",
                                                                   "GiveGoldToPlayer " + std::to_string(me) + " -100"}));
    EXPECT_EQ(Sent("TradeCancel"), (std::vector<std::string>{"TradeCancel " + Ids(me, kPartner)}));
    // The partner's closing cancel crosses ours and is ignored.
    sent.calls.clear();
    trade.HandleCancelTradeInbound(kPartner);
    EXPECT_TRUE(sent.calls.empty());
}

TEST_F(TradeManagerTest, TheFinalizeCarriesTheRevisionsThisSideConfirms)
{
    OpenWithPartner();
    trade.HandleSetGoldAmountOutbound(10);
    trade.HandleSetGoldAmountOutbound(20);
    trade.HandleSetGoldAmountInbound(kPartner, 5);
    EXPECT_EQ(trade.GetConfirmationRevisions(), 0x00010002u);
    trade.HandleFinalizeTradeOutbound();
    EXPECT_EQ(Sent("TradeFinalize"), (std::vector<std::string>{"TradeFinalize " + Ids(me, kPartner)}));
    EXPECT_TRUE(trade.GetMyTradeState().GetFinalized());
}

TEST_F(TradeManagerTest, ExchangedAndCancelledOffersAreRecreatedForTheirNewOwnerAndTheCopiesDestroyed)
{
    const uint32_t sword = Make(kGoods);
    ASSERT_NE(sword, 0u);
    const std::string goods = ObjectManager::Get()->GetObject<Item>(sword)->GetObjectName();
    OpenWithPartner();
    ASSERT_TRUE(trade.HandleAddItemOutbound(Vec2(0, 0), sword));
    const auto& mine = trade.GetMyTradeState().GetInventorySack().GetInventory();
    ASSERT_EQ(mine.size(), 1u);
    const uint32_t offered = mine.begin()->first;
    EXPECT_EQ(Sent("TradeAddItem"), (std::vector<std::string>{"TradeAddItem " + Ids(me, kPartner) + " " +
                                                               std::to_string(offered)}));

    // Cancelled: the hero gets its sword back, made anew; the copy goes.
    sent.calls.clear();
    trade.HandleCancelTradeOutbound(kPartner);
    EXPECT_EQ(Sent("CreateItem"),
              (std::vector<std::string>{"CreateItem " + std::to_string(me) + " 0 " + goods + " no-name"}));
    EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(offered), nullptr);
    EXPECT_TRUE(mine.empty());

    // Exchanged: his sword becomes ours; his offer's copy goes as well.
    OpenWithPartner();
    ItemReplicaInfo his;
    his.objectId = ObjectManager::Get()->CreateObjectID();
    his.baseName = kGoods;
    his.seed = 77;
    trade.HandleAddItemInbound(kPartner, Vec2(0, 0), his);
    ASSERT_TRUE(trade.GetHisTradeState().GetInventorySack().ContainsItem(his.objectId));
    trade.HandleFinalizeTradeOutbound();
    trade.HandleFinalizeTradeInbound(kPartner, HisConfirmation(1, 0));
    EXPECT_FALSE(trade.GetIsTradeActive());
    EXPECT_EQ(Sent("CreateItem"),
              (std::vector<std::string>{"CreateItem " + std::to_string(me) + " 0 " + goods + " no-name"}));
    EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(his.objectId), nullptr);
}

} // namespace
} // namespace GAME
