/*
 * Plays a merchant's market over a simulated network, with the hero on the server's machine and a
 * second player on host 3. A test puts requests in with Ask or Deliver, then calls RunServerLoop,
 * which lets the server work through them and returns what it sent to other machines. The results
 * are compared in the server's item statuses, in the stock entries of the market client, and in
 * money and bags. Some tests turn the same machine into a client part way and replay packets to
 * it. The last two check which item claims the server honours.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "NetworkedHeroFixture.h"
#include "Support/Game/LootDoubles.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

constexpr const char* kExchangeMarket = "Records/Markets/Smith.dbr";
constexpr const char* kExchangeScrolls = "Records/Markets/Scrolls.dbr";
constexpr const char* kExchangeSwords = "Records/Markets/Swords.dbr";
constexpr const char* kExchangeScroll = "Records/Items/Scroll.dbr";
constexpr const char* kExchangeBlade = "Records/Items/Blade.dbr";
constexpr const char* kExchangeDagger = "Records/Items/Dagger.dbr";
constexpr const char* kExchangeMerchant = "Records/Creatures/Smith.dbr";
// The buyer has serial 1 on host 3. Items claimed for it below use serials from 0x901 and 0xA01
// up, so their ids cannot clash with the player's own.
const uint32_t kExchangeBuyer = HostPlayerId(3, 1);

// A merchant's market between the server's machine, whose player is the hero, and the player of
// host 3, with the real market server and market client and the program's controllers between
// them. The server's machine holds the market client of its own player.
class MarketExchangeTest : public NetworkedHeroTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves only that function. Without this wrapper the
        // rest would run on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(NetworkedHeroTest::SetUp());
        UseLootDoubles();
        // The first element names std::pair because the element type of the braced list is deduced
        // from it; the bare pairs after it are converted to that type.
        for (const auto& [record, cost] : {std::pair{kExchangeScroll, 40}, {kExchangeBlade, 1000}, {kExchangeDagger, 200}})
            records.Record(record, {{"Class", BitmapItem::RecordClass()}, {"itemCost", std::vector<int32_t>{cost}}});
        records.Record(kExchangeScrolls, {{"Class", std::string("TestLootTable")},
                                      {"rolls", std::vector<std::string>{kExchangeScroll}}});
        records.Record(kExchangeSwords, {{"Class", std::string("TestLootTable")},
                                     {"rolls", std::vector<std::string>{kExchangeBlade, kExchangeDagger}}});
        // Equal lower and upper bounds take chance out of the item counts and the refresh time.
        records.Record(kExchangeMarket, {{"marketNumScrollMin", int32_t{4}},
                                 {"marketNumScrollMax", int32_t{4}},
                                 {"marketNumScrollDuplicates", int32_t{3}},
                                 {"marketScrollTable1", std::string(kExchangeScrolls)},
                                 {"marketNumSwordMin", int32_t{2}},
                                 {"marketNumSwordMax", int32_t{2}},
                                 {"marketSwordTable1", std::string(kExchangeSwords)},
                                 {"marketRefreshTimeMin", 60.0f},
                                 {"marketRefreshTimeMax", 60.0f}});
        // The same market fills all three places, so it does not matter which one the merchant
        // takes.
        records.Record(kExchangeMerchant, {{"Class", std::string("NpcMerchant")},
                                   {"marketFileName", std::vector<std::string>{kExchangeMarket, kExchangeMarket, kExchangeMarket}}});
        Mount();
        UseNetworkNames({kExchangeMarket, kExchangeScroll, kExchangeBlade, kExchangeDagger});
        auto* merchant = DynamicCast<NpcMerchant>(MakeCharacter(kExchangeMerchant));
        ASSERT_NE(merchant, nullptr);
        marketId = merchant->GetObjectId();
        ASSERT_NE(MakeRemotePlayer(kExchangeBuyer), nullptr);

        BecomeServer();
        SetLocalPlayer(hero->GetObjectId());
        // The player list the server sends when its own player joins.
        RunServerLoop();
        // Later checks expect exactly 5000, or 5000 less one price, so this must stay the hero's
        // whole money.
        hero->AddMoney(5000);
        rules->CreateMarketClient(marketId);
        ASSERT_NE(Market(), nullptr);
        ASSERT_NE(Serving(), nullptr);
        // The first frame stocks the market; the server's own client takes its word and makes
        // the stock, one item a frame.
        Serving()->Update(16);
        Market()->Update(16);
        fromServer = RunServerLoop();
        // The limit of 20 frames makes a queue that never empties end in a failed check below, not
        // in an endless loop.
        for (int frame = 0; frame < 20 && Market()->HasQueuedItems(); ++frame)
            Market()->Update(16);
        // Making the stock must send nothing. It also leaves no old packets behind, so the tests
        // can compare whole lists of sends.
        ASSERT_TRUE(Take().empty());
        ASSERT_GE(Market()->GetStockEntries().size(), 4u);
        // A request names an item by its index and the seed, not by the item itself. Unless both
        // sides hold the same seed, an index would not mean the same item to each.
        ASSERT_EQ(Market()->GetSeed(), Serving()->GetSeed());
    }

    // Looked up anew at each call, so a test that destroys the market client gets null here and no
    // stale pointer.
    MarketClient* Market() const { return rules->GetClientServices()->FindMarket(marketId); }
    MarketServer* Serving() const { return dynamic_cast<MarketServer*>(rules->GetServerServices()->GetMarket(marketId)); }

    // A request of the player of host 3, over its link.
    template <class Request>
    void Ask(uint32_t index, uint32_t seed)
    {
        // Fits a packet with these five fields, as the purchase request and the sell-back have.
        // The seed is a parameter so that a test can send an outdated one. This only delivers: the
        // server's answer comes with the next RunServerLoop.
        Request request;
        request.marketId = marketId;
        request.level = Serving()->GetLevel();
        request.seed = seed;
        request.itemIndex = index;
        request.buyerId = kExchangeBuyer;
        Deliver(request, 3);
    }
    // The reference points into the client's live stock, so its status changes as packets arrive.
    // Tests that need an entry as it was copy it first. An index past the end throws.
    const MarketRecordEntry& Entry(uint32_t index) const { return Market()->GetStockEntries().at(index); }

    uint32_t marketId = 0;
    std::vector<MachineSend> fromServer;
};

TEST_F(MarketExchangeTest, AnUpdateRequestIsAnsweredWithNameLevelSeedAndTheSoldIndexes)
{
    EXPECT_EQ(TypesOf(fromServer), (std::vector<int>{60, 60})) << "the stocking and the client's first request";
    // Selling 1 and 3 but leaving 2 shows that the update lists the indexes themselves and not a
    // count. The loop after them drains the two confirmations, so the answer below holds the
    // update alone.
    Ask<MarketC2SPurchaseRequestPacket>(1, Serving()->GetSeed());
    Ask<MarketC2SPurchaseRequestPacket>(3, Serving()->GetSeed());
    RunServerLoop();

    MarketC2SUpdateRequestPacket request;
    request.marketId = marketId;
    Deliver(request, 3);
    const std::vector<MachineSend> answer = RunServerLoop();
    ASSERT_EQ(TypesOf(answer), (std::vector<int>{60}));
    const auto update = Read<MarketS2CUpdatePacket>(answer[0]);
    EXPECT_EQ(update->marketId, marketId);
    // Either spelling is accepted, since the name may come back in lower case with backslashes.
    EXPECT_TRUE(update->marketName == kExchangeMarket || update->marketName == "records\\markets\\smith.dbr") << update->marketName;
    EXPECT_EQ(update->level, Serving()->GetLevel());
    EXPECT_EQ(update->seed, Serving()->GetSeed());
    EXPECT_EQ(update->soldItemIndexes, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Entry(1).status, MarketItemStatusSold);
    EXPECT_EQ(Entry(2).status, MarketItemStatusAvailable);
}

TEST_F(MarketExchangeTest, OfTwoRequestsForOneItemTheSecondIsDeniedAsSoldAndItsBuyerTold)
{
    RecordingLocalization texts({{"tagMarketError03", ""}, {"SimpleStringFormat", "s"}});
    const MarketRecordEntry wanted = Entry(0);
    // Host 3's request reaches the server first; the hero asks before the answer is back.
    Ask<MarketC2SPurchaseRequestPacket>(0, Serving()->GetSeed());
    // This must come before the server loop runs. Until then the hero's own client has not heard
    // of the other sale and still lets the request go out.
    ASSERT_TRUE(Market()->PlayerPurchaseRequest(wanted.itemId));
    const int dialogsBefore = rules->GetDialogManager().GetNumDialog();

    std::vector<int> looped;
    const std::vector<MachineSend> out = RunServerLoop(&looped);
    // Round the loopback go 59, the confirmation of host 3's purchase, then 56, the hero's own
    // request, then 58, its denial. The request does not leave the machine, so the sends to others
    // hold just 59 and 58.
    EXPECT_EQ(looped, (std::vector<int>{59, 56, 58}));
    ASSERT_EQ(TypesOf(out), (std::vector<int>{59, 58}));
    const auto confirmation = Read<MarketS2CPurchaseConfirmationPacket>(out[0]);
    EXPECT_EQ(confirmation->buyerId, kExchangeBuyer);
    EXPECT_EQ(confirmation->itemIndex, 0u);
    const auto denial = Read<MarketS2CPurchaseDeniedPacket>(out[1]);
    EXPECT_EQ(denial->buyerId, hero->GetObjectId());
    EXPECT_EQ(denial->itemIndex, 0u);
    EXPECT_EQ(denial->status, MarketItemStatusSold);

    EXPECT_EQ(Serving()->GetItemStatus(0), MarketItemStatusSold);
    EXPECT_EQ(Entry(0).status, MarketItemStatusSold);
    // Money is taken when a confirmation arrives, not when the request goes out, so a denied buyer
    // needs no refund.
    EXPECT_EQ(hero->GetCurrentMoney(), 5000u) << "the hero did not get it";
    DialogManager& dialogs = rules->GetDialogManager();
    ASSERT_EQ(dialogs.GetNumDialog(), dialogsBefore + 1);
    std::string shown;
    // The cast keeps the low byte of each character, which is enough to find an ASCII tag.
    for (char16_t c : dialogs.PeekTopDialog().text)
        shown.push_back(static_cast<char>(c));
    EXPECT_NE(shown.find("tagMarketError03"), std::string::npos) << shown;
}

TEST_F(MarketExchangeTest, ARequestWithAnOldSeedIsDeniedWithStatusZeroEvenForAnItemOnSale)
{
    ASSERT_EQ(Entry(2).status, MarketItemStatusAvailable);
    Ask<MarketC2SPurchaseRequestPacket>(2, Serving()->GetSeed() + 1);
    const std::vector<MachineSend> out = RunServerLoop();
    ASSERT_EQ(TypesOf(out), (std::vector<int>{58}));
    const auto denial = Read<MarketS2CPurchaseDeniedPacket>(out[0]);
    // The answer says the item is not in the market, although the server has it on sale at that
    // index, because an index counts only together with the current seed.
    EXPECT_EQ(denial->status, MarketItemStatusNotInMarket);
    EXPECT_EQ(denial->buyerId, kExchangeBuyer);
    EXPECT_EQ(Serving()->GetItemStatus(2), MarketItemStatusAvailable) << "still on sale";
    // A sell-back at the old seed changes nothing either.
    Ask<MarketC2SPurchaseRequestPacket>(2, Serving()->GetSeed());
    RunServerLoop();
    Ask<MarketC2SSellBackPacket>(2, Serving()->GetSeed() + 1);
    EXPECT_TRUE(RunServerLoop().empty());
    EXPECT_EQ(Serving()->GetItemStatus(2), MarketItemStatusSold);
}

TEST_F(MarketExchangeTest, ASoldItemSoldBackIsOnSaleAgainForEveryMachineWithTheMarket)
{
    Ask<MarketC2SPurchaseRequestPacket>(1, Serving()->GetSeed());
    // Both lists of sends are kept so that they can be played back below to this machine in the
    // role of a client.
    const std::vector<MachineSend> sale = RunServerLoop();
    Ask<MarketC2SSellBackPacket>(1, Serving()->GetSeed());
    const std::vector<MachineSend> back = RunServerLoop();
    ASSERT_EQ(TypesOf(back), (std::vector<int>{57}));
    const auto update = Read<MarketS2CStatusUpdatePacket>(back[0]);
    EXPECT_EQ(update->itemIndex, 1u);
    EXPECT_EQ(update->status, MarketItemStatusAvailable);
    EXPECT_EQ(Serving()->GetItemStatus(1), MarketItemStatusAvailable);
    EXPECT_EQ(Entry(1).status, MarketItemStatusAvailable) << "the server's own machine";

    // A client with the market stores the sale, then the sell-back, as the server sent them.
    BecomeClient(4);
    // The entry already reads available after the sell-back, so the replay has to turn it to sold
    // and back again, which shows that each packet is applied.
    ReceiveFromServer(sale);
    EXPECT_EQ(Entry(1).status, MarketItemStatusSold);
    ReceiveFromServer(back);
    EXPECT_EQ(Entry(1).status, MarketItemStatusAvailable);
    // One without it drops them.
    rules->DestroyMarketClient(marketId);
    // A status for a market this machine does not have must not bring a market client into being.
    ReceiveFromServer(sale);
    ReceiveFromServer(back);
    EXPECT_EQ(Market(), nullptr);
}

TEST_F(MarketExchangeTest, TheBuyerPaysAndGetsTheItemUnderTheIdItChose)
{
    const size_t count = Market()->GetStockEntries().size();
    // The last two entries serve the two purchases, one in each role. SetUp made sure of at least
    // four entries, so neither subtraction can wrap below zero.
    const MarketRecordEntry wanted = Entry(static_cast<uint32_t>(count - 2));
    ASSERT_GT(wanted.price, 0u);
    ASSERT_LE(wanted.price, 5000u);

    // The server's own player: its request and the answer go round the server's loopback.
    ASSERT_TRUE(Market()->PlayerPurchaseRequest(wanted.itemId));
    const std::vector<MachineSend> out = RunServerLoop();
    ASSERT_EQ(TypesOf(out), (std::vector<int>{59, 32}));
    const auto made = Read<CreateItemPacket>(out[1]);
    EXPECT_EQ(made->characterId, hero->GetObjectId());
    ASSERT_NE(made->item.objectId, 0u);
    EXPECT_TRUE(made->item.Matches(wanted.description));
    EXPECT_EQ(hero->GetCurrentMoney(), 5000u - wanted.price);
    EXPECT_TRUE(hero->HasItem(made->item.objectId)) << "created under the buyer's id";

    // A client's player: it pays at the confirmation and asks for the item under its own id,
    // which it gets only when the server's copy comes back.
    const MarketRecordEntry next = Entry(static_cast<uint32_t>(count - 1));
    BecomeClient(3);
    // With this machine now a client, no server here answers a request, so the confirmation is
    // built by hand and delivered as coming from host 0.
    MarketS2CPurchaseConfirmationPacket confirmation;
    confirmation.marketId = marketId;
    confirmation.itemIndex = next.index;
    confirmation.buyerId = hero->GetObjectId();
    const unsigned before = hero->GetCurrentMoney();
    Deliver(confirmation, 0);
    const std::vector<MachineSend> asked = Take();
    ASSERT_EQ(TypesOf(asked), (std::vector<int>{32}));
    EXPECT_TRUE(asked[0].toServer);
    const auto request = Read<CreateItemPacket>(asked[0]);
    ASSERT_NE(request->item.objectId, 0u);
    EXPECT_EQ(hero->GetCurrentMoney(), before - next.price);
    EXPECT_FALSE(hero->HasItem(request->item.objectId));
    // The client's own request is played back as the server's copy. Between the payment and this
    // moment the player has neither the money nor the item.
    ReceiveFromServer(asked);
    EXPECT_TRUE(hero->HasItem(request->item.objectId));
}

// A client's player is given, under the id its machine chose, only an item the server sold it:
// a made-up purchase and a second claim of one are dropped, neither made nor passed on.
TEST_F(MarketExchangeTest, AClientGetsOnlyTheItemTheServerSoldItsPlayerAndThatOnce)
{
    const MarketRecordEntry wanted = Entry(0);
    const MarketRecordEntry other = Entry(1);
    // Claims an entry for the buyer under an id of host 3 and returns what the server passed on,
    // where an empty list means the claim was dropped. Each claim has its own serial, so an item
    // made for an earlier one cannot satisfy a later check.
    const auto claim = [&](const MarketRecordEntry& entry, uint32_t serial) {
        CreateItemPacket create;
        create.characterId = kExchangeBuyer;
        create.item = entry.description;
        create.item.objectId = HostPlayerId(3, serial);
        Deliver(create, 3);
        return RunServerLoop();
    };
    const auto made = [](uint32_t serial) { return ObjectManager::Get()->GetObject<Item>(HostPlayerId(3, serial)) != nullptr; };

    EXPECT_TRUE(claim(wanted, 0x901).empty()) << "not bought yet";
    EXPECT_FALSE(made(0x901));

    Ask<MarketC2SPurchaseRequestPacket>(0, Serving()->GetSeed());
    ASSERT_EQ(TypesOf(RunServerLoop()), (std::vector<int>{59}));
    EXPECT_TRUE(claim(other, 0x902).empty()) << "another item than the one sold";
    EXPECT_FALSE(made(0x902));

    // The refused claim just before did not use up the sale: the right item is still given
    // afterwards.
    const std::vector<MachineSend> given = claim(wanted, 0x903);
    ASSERT_EQ(TypesOf(given), (std::vector<int>{32}));
    EXPECT_EQ(Read<CreateItemPacket>(given[0])->item.objectId, HostPlayerId(3, 0x903)) << "under the buyer's id";
    EXPECT_TRUE(made(0x903));

    EXPECT_TRUE(claim(wanted, 0x904).empty()) << "one sale, one item";
    EXPECT_FALSE(made(0x904));
}

// A client's player that sold an item to the merchant may buy that item back: the server never
// sees the sale, only the item leaving the player's bags on its machine's word, and gives the
// player back just that item, once for each time it left.
TEST_F(MarketExchangeTest, AClientBuysBackOnlyAnItemItsPlayerGaveUpAndThatOnce)
{
    Player* buyer = ObjectManager::Get()->GetObject<Player>(kExchangeBuyer);
    ASSERT_NE(buyer, nullptr);
    // Makes an item, puts it in the holder's bags and reads its data back, so that the result
    // carries the object id that removeFrom needs. It returns a value, so it cannot use ASSERT
    // macros, which need a void function; a failure is reported and an empty description returned.
    const auto give = [](Character& holder, const char* record, uint32_t seed) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = seed;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return ItemReplicaInfo();
        holder.GetInventory().AddItemToInventory(item->GetObjectId(), true);
        item->GetItemReplicaInfo(info);
        return info;
    };
    const ItemReplicaInfo sold = give(*buyer, kExchangeDagger, 321);
    const ItemReplicaInfo kept = give(*buyer, kExchangeBlade, 322);
    const ItemReplicaInfo herosOwn = give(*hero, kExchangeScroll, 323);
    // The owner and the sending host are separate arguments, so a test can have one host speak for
    // another's player.
    const auto removeFrom = [&](uint32_t owner, const ItemReplicaInfo& item, int sender) {
        RemoveInventoryItemConfigCmd command(owner, item.objectId);
        std::unique_ptr<NetPacket> packet(command.GetNetPacket());
        ASSERT_NE(packet, nullptr);
        Deliver(*packet, sender);
        RunServerLoop();
    };
    const auto claim = [&](const ItemReplicaInfo& item, uint32_t serial) {
        CreateItemPacket create;
        create.characterId = kExchangeBuyer;
        create.item = item;
        create.item.objectId = HostPlayerId(3, serial);
        Deliver(create, 3);
        // A claim counts as met only when something was sent on and the item exists here. The
        // server loop stands first in the condition because it must run before the lookup.
        return !RunServerLoop().empty() && ObjectManager::Get()->GetObject<Item>(HostPlayerId(3, serial)) != nullptr;
    };

    EXPECT_FALSE(claim(sold, 0xA01)) << "still in the player's bags";
    // Taken out by another host's word, or an item the player does not hold: nothing to give back.
    removeFrom(kExchangeBuyer, sold, 2);
    removeFrom(kExchangeBuyer, herosOwn, 3);
    EXPECT_FALSE(claim(sold, 0xA02)) << "another host cannot sell the player's item";
    EXPECT_FALSE(claim(herosOwn, 0xA03)) << "an item the player never held";

    removeFrom(kExchangeBuyer, sold, 3);
    EXPECT_FALSE(claim(kept, 0xA04)) << "another item than the one that left";
    ItemReplicaInfo reseeded = sold;
    // The seed is part of what makes the item the same one: 321 left the bags, so a claim for 999
    // fails even with the same record.
    reseeded.seed = 999;
    EXPECT_FALSE(claim(reseeded, 0xA05)) << "the same record with another seed";
    EXPECT_TRUE(claim(sold, 0xA06)) << "the item sold, bought back";
    EXPECT_TRUE(buyer->HasItem(HostPlayerId(3, 0xA06)));
    EXPECT_FALSE(claim(sold, 0xA07)) << "one sale, one buy-back";
}

} // namespace
} // namespace GAME
