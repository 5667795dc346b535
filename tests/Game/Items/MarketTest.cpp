/*
 * Checks how a market stocks, prices, sells and buys back items, from the shopper's side with
 * MarketClient and from the serving side with MarketServer. The two are not wired together: a test
 * hands one side the messages it would get and reads what it sends from the recorded calls. The
 * path runs from a level and seed, through the kinds' rolls, into a queue of items the client
 * makes frame by frame, and then on to requests, answers, money and dialogs. A client has no stock
 * until HandleMarketUpdate has been called and Update has emptied its queue, which is why most
 * client tests begin with OpenedClient.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/HeroGearFixture.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketMiniMart.h"
#include "Game/Items/MarketServer.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/LootDoubles.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {
namespace {

constexpr uint32_t kMarketId = 0x10000042u;
constexpr const char* kMarket = "Records/Markets/Smith.dbr";
constexpr const char* kScrollTable = "Records/Markets/Scrolls.dbr";
constexpr const char* kSwordTable = "Records/Markets/Swords.dbr";
constexpr const char* kScroll = "Records/Items/Scroll.dbr";
constexpr const char* kBlade = "Records/Items/Blade.dbr";
constexpr const char* kDagger = "Records/Items/Dagger.dbr";
constexpr const char* kPotion = "Records/Items/HealthPotion.dbr";
constexpr const char* kJunk = "Records/Items/Junk.dbr";
constexpr const char* kLevelEquation = "Records/Markets/LevelEquation.dbr";

// Markets over records of our own: items that take one cell and cost what
// their record says, loot tables that hand out listed rolls, the hero as the
// main player with 5,000 gold, and a recording interface in place of the
// server and the other machines.
class MarketTest : public HeroGearTest
{
protected:
    // Records have to be in place before Mount, and the hero comes from the base SetUp. If that
    // fails, ASSERT_NO_FATAL_FAILURE leaves this method early and the rest is not set up.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        UseLootDoubles();
        // The first element alone names its type; the braced ones after it are converted to the
        // same pair of record and cost.
        for (const auto& [record, cost] : {std::pair{kScroll, 40}, {kBlade, 1000}, {kDagger, 200}, {kPotion, 30}})
            records.Record(record, {{"Class", BitmapItem::RecordClass()}, {"itemCost", std::vector<int32_t>{cost}}});
        // No itemCost here: the sale test needs an item the merchant has nothing to pay for.
        records.Record(kJunk, {{"Class", BitmapItem::RecordClass()}});
        records.Record(kScrollTable, {{"Class", std::string("TestLootTable")},
                                      {"rolls", std::vector<std::string>{kScroll}}});
        // The order counts: blade, then dagger become stock indexes 0 and 1, and tests look for
        // them there.
        records.Record(kSwordTable, {{"Class", std::string("TestLootTable")},
                                     {"rolls", std::vector<std::string>{kBlade, kDagger}}});
        records.Record(kLevelEquation, {{"playerLevelEquation", std::string("maxPlayerLevel+10")}});
        // Minimum and maximum are equal so that the counts don't depend on the seed: two swords
        // and four scroll rolls. With two duplicates allowed the scrolls end as three copies, so
        // the stock has five entries, indexes 0 to 4.
        records.Record(kMarket, {{"marketNumScrollMin", int32_t{4}},
                                 {"marketNumScrollMax", int32_t{4}},
                                 {"marketNumScrollDuplicates", int32_t{2}},
                                 {"marketScrollTable1", std::string(kScrollTable)},
                                 {"marketNumSwordMin", int32_t{2}},
                                 {"marketNumSwordMax", int32_t{2}},
                                 {"marketSwordTable1", std::string(kSwordTable)},
                                 {"marketHealthPotion", std::string(kPotion)},
                                 {"marketCostAdjustment", 25.0f},
                                 {"marketDepreciation", 50.0f},
                                 {"maxPlayerPurchase", int32_t{300}},
                                 {"marketPlayerLevel", std::vector<int32_t>{5, 10, 20}},
                                 {"marketRefreshTimeMin", 1.0f},
                                 {"marketRefreshTimeMax", 1.0f}});
        Mount();
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        // Installed after SetMainPlayer, so nothing that call sends ends up in sent.calls. One
        // test compares the whole list with a single entry and needs it empty at the start.
        GameEngineTestPeer::SetNetworkInterface(*rules, &sent);
        hero->AddMoney(5000);
    }
    // The recorder is a member of this fixture and is destroyed before the base's members, so the
    // rules must let go of it first. The check covers a SetUp that stopped before there were
    // rules.
    void TearDown() override
    {
        if (rules)
            GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
        HeroGearTest::TearDown();
    }

    // A client that took the server's word on level 1 and the seed, with
    // every generated item made.
    std::unique_ptr<MarketClient> OpenedClient(uint32_t seed)
    {
        auto client = std::make_unique<MarketClient>(kMarketId);
        client->HandleMarketUpdate(kMarket, 1, seed, {});
        // One stock item is made per Update, so this record needs a handful of frames; the limit
        // of 20 keeps a queue that doesn't drain from hanging the test.
        for (int frame = 0; frame < 20 && client->HasQueuedItems(); ++frame)
            client->Update(16);
        return client;
    }
    // Takes the descriptions alone, so that two clients compare by what they rolled and not by the
    // ids, prices or statuses of their own entries.
    static std::vector<ItemReplicaInfo> Stock(const MarketClient& client)
    {
        std::vector<ItemReplicaInfo> stock;
        for (const MarketRecordEntry& entry : client.GetStockEntries())
            stock.push_back(entry.description);
        return stock;
    }
    // Gives the first match, or null if there is none; static entries such as the potion are not
    // searched. The pointer leads into the client's list, so don't keep it past a call that
    // rebuilds or empties the stock.
    const MarketRecordEntry* StockOf(const MarketClient& client, const char* record)
    {
        for (const MarketRecordEntry& entry : client.GetStockEntries())
            if (IsRecord(entry.itemId, record))
                return &entry;
        return nullptr;
    }
    // An id without an item gives an empty name, which matches no record path used here.
    bool IsRecord(uint32_t itemId, const char* record) const
    {
        const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
        std::string a = item != nullptr ? item->GetObjectName() : std::string();
        std::string b = record;
        // Brings both names to one spelling: "Records/Items/Blade.dbr" becomes
        // "records\items\blade.dbr". The cast to unsigned char is needed because tolower is
        // undefined for negative values.
        auto norm = [](std::string& s) {
            for (char& c : s)
                c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        norm(a);
        norm(b);
        return a == b;
    }
    // Counts calls that start with the prefix: rfind from position 0 can match nowhere else.
    // "MarketCreateItem" therefore doesn't count a call that merely contains it.
    size_t Count(const std::string& prefix) const
    {
        return std::count_if(sent.calls.begin(), sent.calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    // Copies the text character by character, which is enough to tell whether there is a message.
    // Without a dialog the result is empty, and the top one isn't asked for.
    std::string TopDialogText()
    {
        DialogManager& dialogs = rules->GetDialogManager();
        return dialogs.GetNumDialog() > 0 ? std::string(dialogs.PeekTopDialog().text.begin(),
                                                        dialogs.PeekTopDialog().text.end())
                                          : std::string();
    }

    // Holds one string per call, the name followed by its arguments with spaces between. Tests
    // clear it before a step to see that step's calls alone.
    RecordingInboundInterface sent;
};

TEST_F(MarketTest, AKindDrawsItsCountEvenWhenItStocksNothingAndScrollsStackUpToTheirDuplicates)
{
    const LoadTable& record = *ObjectManager::Get()->LoadTableFile(kMarket);
    // No count keys: 0 to 0, still one draw, so the kinds after it roll the same.
    MarketWeapon_Axe axes;
    // Two generators with the same seed stay in step only while they draw equally often, so the
    // next number shows whether Refresh made exactly one draw.
    RandomUniform used;
    RandomUniform reference;
    used.Seed(99);
    reference.Seed(99);
    axes.Refresh(record, 1, used);
    reference.IGenerate(0, 0);
    // The wide range makes it unlikely that generators out of step agree by chance.
    EXPECT_EQ(used.IGenerate(1, 1000000), reference.IGenerate(1, 1000000));

    // Four rolls of one scroll with two duplicates allowed: one entry with
    // two extra copies (the fourth roll is refused every time), uploaded
    // three times.
    MarketClient client(kMarketId);
    MarketMisc_Scroll scrolls;
    // UploadItems hands the entries to this market. The client has had no market update, so what
    // it queues below comes from the upload.
    scrolls.SetMarket(&client);
    RandomUniform random;
    random.Seed(7);
    MarketMiniMart::MarketMiniMartInfo info;
    info.item.baseName = kScroll;
    for (int roll = 0; roll < 4; ++roll) {
        // A fresh copy for each roll, so that changes AddIfUnique may make to its argument don't
        // carry over to the next.
        MarketMiniMart::MarketMiniMartInfo attempt = info;
        EXPECT_EQ(scrolls.AddIfUnique(attempt, 2, random), roll < 3) << roll;
    }
    ASSERT_EQ(scrolls.GetItems().size(), 1u);
    // Counts the copies beyond the first: roll 0 makes the entry, rolls 1 and 2 raise this to 1
    // and 2, roll 3 is refused.
    EXPECT_EQ(scrolls.GetItems()[0].duplicates, 2u);
    scrolls.UploadItems();
    EXPECT_TRUE(scrolls.GetItems().empty());
    int made = 0;
    // The limit lies above the three copies expected, so a surplus copy would show as 4 or 5.
    for (; made < 5 && client.HasQueuedItems(); ++made)
        client.Update(16);
    EXPECT_EQ(made, 3);
    ASSERT_EQ(client.GetStockEntries().size(), 3u);
    for (uint32_t index = 0; index < 3; ++index)
        EXPECT_EQ(client.GetStockEntries()[index].index, index);
}

TEST_F(MarketTest, EveryMachineRollsTheSameStockFromTheSeedOneItemAFrame)
{
    MarketClient client(kMarketId);
    // A client that knows nothing of its market yet asks the server for it on its first Update.
    client.Update(16);
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"C2S_MarketUpdateRequest " + std::to_string(kMarketId)}));
    // The sold index arrives before any item exists, so the client has to remember it until entry
    // 2 is made.
    client.HandleMarketUpdate(kMarket, 1, 321, {2});
    // Swords first (two), then three copies of one scroll; the potion is static.
    std::vector<size_t> stockPerFrame;
    // One frame more than there are stock items: the sixth must leave the count at 5.
    for (int frame = 0; frame < 6; ++frame) {
        client.Update(16);
        stockPerFrame.push_back(client.GetStockEntries().size());
    }
    EXPECT_EQ(stockPerFrame, (std::vector<size_t>{1, 2, 3, 4, 5, 5}));
    ASSERT_EQ(client.GetStaticEntries().size(), 1u);
    EXPECT_TRUE(IsRecord(client.GetStaticEntries()[0].itemId, kPotion));
    EXPECT_TRUE(IsRecord(client.GetStockEntries()[0].itemId, kBlade));
    EXPECT_TRUE(IsRecord(client.GetStockEntries()[1].itemId, kDagger));
    EXPECT_TRUE(IsRecord(client.GetStockEntries()[2].itemId, kScroll));
    // The index the server called sold is sold when its item appears.
    EXPECT_EQ(client.GetStockEntries()[2].status, MarketItemStatusSold);
    EXPECT_EQ(client.GetItemStatus(client.GetStockEntries()[1].itemId), MarketItemStatusAvailable);

    // Another machine with the same seed agrees item for item, seeds included;
    // another seed gives other item seeds.
    const auto same = OpenedClient(321);
    // The tables hand out the same records whatever the seed, so the difference has to come from
    // the items' own seeds.
    const auto other = OpenedClient(322);
    EXPECT_EQ(Stock(*same), Stock(client));
    EXPECT_NE(Stock(*other), Stock(client));

    // The same market, level and seed again: statuses only.
    const uint32_t firstItem = client.GetStockEntries()[0].itemId;
    // Other slashes and capitals still name the same market, so no item is made anew. The list
    // replaces the earlier one instead of adding to it: 0 becomes sold and 2 is available again.
    client.HandleMarketUpdate("records\\markets\\SMITH.dbr", 1, 321, {0});
    EXPECT_EQ(client.GetStockEntries()[0].itemId, firstItem);
    EXPECT_EQ(client.GetStockEntries()[0].status, MarketItemStatusSold);
    EXPECT_EQ(client.GetStockEntries()[2].status, MarketItemStatusAvailable);
}

TEST_F(MarketTest, TheServerLevelsByThresholdsAndSellsAnIndexOnce)
{
    GameEngineServerServicesModule services;
    // Initialize wants the address of an interface pointer, hence the named variable of the base
    // type.
    GameEngineNetworkInterface* network = &sent;
    services.Initialize(&network);
    MarketServer server(services, kMarketId);
    server.LoadRecord(kMarket);
    // The market level is one more than the number of thresholds (5, 10, 20) below the player's
    // level. A player of 5 is not past the first and gets 1, 7 is past one and gets 2, 20 is past
    // two and gets 3.
    const std::pair<unsigned, unsigned> levels[] = {{3, 1}, {5, 1}, {7, 2}, {20, 3}, {25, 4}};
    for (const auto& [player, market] : levels)
        EXPECT_EQ(server.ComputeMarketLevel(player), market) << player;

    // The first update refreshes: a new seed every time, even forced at once.
    std::vector<uint32_t> seeds;
    for (int refresh = 0; refresh < 5; ++refresh) {
        server.ForceRefresh();
        server.Update(16);
        seeds.push_back(server.GetSeed());
    }
    // Compares neighbours only: a seed must differ from the one just before it, not from every
    // earlier one.
    for (size_t i = 1; i < seeds.size(); ++i)
        EXPECT_NE(seeds[i], seeds[i - 1]);
    EXPECT_EQ(Count("S2C_MarketUpdate"), 5u);

    // Two buyers of index 4 in one frame; a stale seed is denied with 0.
    sent.calls.clear();
    // Read after the last refresh, since a request has to name the level and seed of the stock it
    // is about.
    const uint32_t level = server.GetLevel();
    const uint32_t seed = server.GetSeed();
    const std::string id = std::to_string(kMarketId);
    server.HandlePurchaseRequest(level, seed, 4, 0x10000001u);
    server.HandlePurchaseRequest(level, seed, 4, 0x20000001u);
    server.HandlePurchaseRequest(level, seed + 1, 5, 0x20000001u);
    // The index is the first one out of range. Level and seed are current, so the index alone is
    // the reason for the denial.
    server.HandlePurchaseRequest(level, seed, MarketServer::kMaxItemIndex, 0x20000001u);
    // The last number of a denial is the item's status: 3 for sold, 0 where the request doesn't
    // fit the current stock. Comparing the whole list also fixes the order and rules out further
    // messages.
    EXPECT_EQ(sent.calls, (std::vector<std::string>{
                                  "S2C_MarketPurchaseConfirmation " + id + " 4 " + std::to_string(0x10000001u),
                                  "S2C_MarketPurchaseDenied " + id + " 4 " + std::to_string(0x20000001u) + " 3",
                                  "S2C_MarketPurchaseDenied " + id + " 5 " + std::to_string(0x20000001u) + " 0",
                                  "S2C_MarketPurchaseDenied " + id + " 600 " + std::to_string(0x20000001u) + " 0"}));
    EXPECT_EQ(server.GetItemStatus(3), MarketItemStatusAvailable);

    // Selling back: only what the server has as sold, at the current seed.
    sent.calls.clear();
    // Index 3 was not sold and the next call has a stale seed. Unlike bad purchases, both are
    // dropped without an answer.
    server.HandleSellBack(level, seed, 3, 0x10000001u);
    server.HandleSellBack(level, seed + 1, 4, 0x10000001u);
    EXPECT_TRUE(sent.calls.empty());
    // The sale of index 4 is undone, and the 1 at the end of the message is the available status.
    server.HandleSellBack(level, seed, 4, 0x10000001u);
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"S2C_MarketItemStatusUpdate " + id + " 4 1"}));
    EXPECT_EQ(server.GetItemStatus(4), MarketItemStatusAvailable);

    // An update request names the sold indexes; none now.
    sent.calls.clear();
    server.HandleUpdateRequest();
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"S2C_MarketUpdate " + id + " " + kMarket + " " +
                                                    std::to_string(level) + " " + std::to_string(seed) + " 0"}));
}

TEST_F(MarketTest, TheLevelEquationDecidesThePlayerLevel)
{
    records.Record("Records/Markets/Equated.dbr",
                   {{"marketPlayerLevel", std::vector<int32_t>{5, 10, 20}},
                    {"marketPlayerLevelEquationFile", std::string(kLevelEquation)}});
    // The record was added after SetUp had mounted the others, so it has to be mounted before
    // LoadRecord can find it.
    Mount();
    GameEngineServerServicesModule services;
    MarketServer server(services, kMarketId);
    server.LoadRecord("Records/Markets/Equated.dbr");
    PlayerInfo info;
    rules->GetPlayerInfo(info);
    // The record has thresholds as well as an equation file; the expected value is the equation's,
    // worked out from the same rules the server asks.
    EXPECT_EQ(server.ComputePlayerLevel(), info.maxPlayerLevel + 10);
}

TEST_F(MarketTest, BuyingWaitsForTheServerAndSellingBackPaysThePriceUntilTheMarketCloses)
{
    auto client = OpenedClient(321);
    const MarketRecordEntry* blade = StockOf(*client, kBlade);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->price, 1250u) << "25 % on 1,000";
    // Kept apart from the entry, so that later checks can ask for the status by id.
    const uint32_t bladeId = blade->itemId;
    EXPECT_TRUE(client->IsItemAffordable(bladeId));

    // Asked for: status 2 until the server answers; the money goes then.
    sent.calls.clear();
    // A request moves no money yet; the confirmation takes 1,250 from 5,000 and asks for the item
    // to be created.
    EXPECT_TRUE(client->PlayerPurchaseRequest(bladeId));
    EXPECT_EQ(client->GetItemStatus(bladeId), MarketItemStatusPurchaseRequested);
    EXPECT_EQ(hero->GetCurrentMoney(), 5000u);
    EXPECT_EQ(Count("C2S_MarketPurchaseRequest"), 1u);
    client->HandlePurchaseConfirmation(blade->index, hero->GetObjectId());
    EXPECT_EQ(client->GetItemStatus(bladeId), MarketItemStatusSold);
    EXPECT_EQ(hero->GetCurrentMoney(), 3750u);
    ASSERT_EQ(Count("MarketCreateItem"), 1u);

    // The hero's copy sells back at its price and goes back to the stock.
    ItemReplicaInfo bought = blade->description;
    // The recorder makes no item, so the test builds the hero's copy itself. It needs the object
    // id the client chose, which is the last word of the recorded call; the count asserted above
    // ensures there is one to find.
    const std::string createCall = *std::find_if(sent.calls.begin(), sent.calls.end(), [](const std::string& c) {
        return c.rfind("MarketCreateItem", 0) == 0;
    });
    bought.objectId = static_cast<uint32_t>(std::stoul(createCall.substr(createCall.rfind(' ') + 1)));
    Item* copy = Item::CreateItem(bought);
    ASSERT_NE(copy, nullptr);
    // While the market is still open to returns, the copy is worth the full price, neither
    // depreciated nor held to the limit of 300.
    EXPECT_EQ(client->GetSaleValue(copy->GetObjectId(), false), 1250u);
    sent.calls.clear();
    // The refund brings 3,750 back to 5,000. The blade returns to the market's own stock, so it
    // isn't listed among the things sold to the merchant.
    EXPECT_TRUE(client->PlayerSaleRequest(copy->GetObjectId(), true));
    EXPECT_EQ(hero->GetCurrentMoney(), 5000u);
    EXPECT_EQ(Count("C2S_MarketSellBack"), 1u);
    EXPECT_TRUE(client->GetSoldToMerchantEntries().empty());

    // Another player bought the dagger first: asked, then denied with 3.
    const MarketRecordEntry* dagger = StockOf(*client, kDagger);
    ASSERT_NE(dagger, nullptr);
    EXPECT_TRUE(client->PlayerPurchaseRequest(dagger->itemId));
    // The denial carries the status the entry then takes. No money had been taken for the dagger,
    // so there is none to return.
    client->HandlePurchaseDenied(dagger->index, hero->GetObjectId(), MarketItemStatusSold);
    EXPECT_EQ(client->GetItemStatus(dagger->itemId), MarketItemStatusSold);
    EXPECT_EQ(hero->GetCurrentMoney(), 5000u);
    EXPECT_NE(TopDialogText(), "") << "tagMarketError03 is shown";
    // Cleared so that the one dialog counted below comes from the second request, which the client
    // refuses by itself.
    rules->GetDialogManager().Clear();
    EXPECT_FALSE(client->PlayerPurchaseRequest(dagger->itemId)) << "sold";
    EXPECT_EQ(rules->GetDialogManager().GetNumDialog(), 1);

    // After the market closed, the same copy sells at cost less
    // depreciation, capped by the merchant's limit, and is offered back.
    client->HandlePurchaseConfirmation(blade->index, hero->GetObjectId());
    client->CloseMarket();
    Item* again = Item::CreateItem(bought);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(client->GetSaleValue(again->GetObjectId(), false), 300u) << "1,000 - 50 % = 500, capped at 300";
    sent.calls.clear();
    // Now an ordinary sale: the server isn't told, and the item is listed at the 300 the hero was
    // paid.
    EXPECT_TRUE(client->PlayerSaleRequest(again->GetObjectId(), true));
    EXPECT_EQ(Count("C2S_MarketSellBack"), 0u);
    ASSERT_EQ(client->GetSoldToMerchantEntries().size(), 1u);
    EXPECT_EQ(client->GetSoldToMerchantEntries()[0].price, 300u);

    // Nothing to pay for: refused with its message.
    rules->GetDialogManager().Clear();
    Item* junk = ObjectManager::Get()->CreateObjectFromFile<Item>(kJunk);
    ASSERT_NE(junk, nullptr);
    EXPECT_FALSE(client->PlayerSaleRequest(junk->GetObjectId(), true));
    EXPECT_EQ(rules->GetDialogManager().GetNumDialog(), 1);
}

TEST_F(MarketTest, ThePotionIsStaticAndTheSoldSackMakesRoomByDroppingTheOldest)
{
    auto client = OpenedClient(321);
    ASSERT_EQ(client->GetStaticEntries().size(), 1u);
    // A copy, not a reference, so it stays valid whatever the purchase does to the client's list.
    const MarketRecordEntry potion = client->GetStaticEntries()[0];
    EXPECT_EQ(potion.price, 37u) << "30 + trunc(7.5)";
    sent.calls.clear();
    // A static item needs no answer from the server: the money goes and the item is created within
    // the request.
    EXPECT_TRUE(client->PlayerPurchaseRequest(potion.itemId));
    EXPECT_EQ(hero->GetCurrentMoney(), 5000u - 37u);
    EXPECT_EQ(Count("MarketCreateItem"), 1u);
    EXPECT_EQ(Count("C2S_MarketPurchaseRequest"), 0u);
    EXPECT_EQ(client->GetItemStatus(potion.itemId), MarketItemStatusAvailable) << "never sold out";

    // The sold sack holds 8 x 14 one-cell items; selling one more pushes
    // out the lowest id.
    std::vector<uint32_t> offered;
    // Makes 113 sales for 112 cells. Each dagger brings 200 less 50 %, that is 100, which is under
    // the limit of 300.
    for (int sale = 0; sale < 8 * 14 + 1; ++sale) {
        Item* dagger = ObjectManager::Get()->CreateObjectFromFile<Item>(kDagger);
        ASSERT_NE(dagger, nullptr);
        ASSERT_TRUE(client->PlayerSaleRequest(dagger->GetObjectId(), true));
        offered.push_back(client->GetSoldToMerchantEntries().back().itemId);
    }
    const InventorySack& sold = client->GetInventorySack(Market_TypeDefault);
    EXPECT_EQ(sold.GetInventory().size(), size_t{8 * 14});
    EXPECT_FALSE(sold.ContainsItem(offered.front()));
    // The item pushed out is destroyed, not just taken from the sack, so its id no longer leads to
    // an object.
    EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(offered.front()), nullptr);
    EXPECT_TRUE(sold.ContainsItem(offered.back()));

    // Buying one back pays its price and removes it from the offer.
    const uint32_t back = offered.back();
    const uint32_t money = hero->GetCurrentMoney();
    EXPECT_TRUE(client->PlayerPurchaseRequest(back));
    // The price is the 100 the merchant paid, without the 25 % added to stock.
    EXPECT_EQ(hero->GetCurrentMoney(), money - 100u);
    EXPECT_FALSE(sold.ContainsItem(back));
}

// The serving machine's view decides what another machine's player may be given: a stock item
// confirmed to that buyer, once per confirmation, and the always-on-sale potion (whose seed each
// machine draws itself), never what no entry holds or what was confirmed to someone else.
TEST_F(MarketTest, AnotherMachinesBuyerMayHaveOnlyWhatWasSoldToIt)
{
    auto client = OpenedClient(321);
    const uint32_t buyer = 0x30000101u;
    const uint32_t stranger = 0x40000101u;
    const MarketRecordEntry* blade = StockOf(*client, kBlade);
    const MarketRecordEntry* dagger = StockOf(*client, kDagger);
    ASSERT_NE(blade, nullptr);
    ASSERT_NE(dagger, nullptr);
    ASSERT_EQ(client->GetStaticEntries().size(), 1u);
    client->HandlePurchaseConfirmation(blade->index, buyer);
    // The hero's own purchase is its own machine's to make, not another's to claim.
    client->HandlePurchaseConfirmation(dagger->index, hero->GetObjectId());

    // Takes the item by value and changes the copy's object id, as the buyer's machine names its
    // own object; the entry's description stays as it is.
    const auto under = [](ItemReplicaInfo item, uint32_t id) {
        item.objectId = id;
        return item;
    };
    ItemReplicaInfo reseeded = blade->description;
    reseeded.seed = blade->description.seed + 1;
    ItemReplicaInfo potion = client->GetStaticEntries()[0].description;
    // The mask keeps the changed seed within 15 bits: 32,760 + 77 = 32,837 becomes 69.
    potion.seed = (potion.seed + 77) & 0x7fff;
    ItemReplicaInfo junk;
    junk.baseName = kJunk;
    junk.seed = 9;
    struct Claim
    {
        const char* what;
        uint32_t player;
        ItemReplicaInfo item;
        bool given;
    };
    // The order is part of the test, because a granted claim uses up its confirmation. The two
    // wrong claims on the blade come first and must leave it for the buyer; the same claim
    // repeated afterwards is refused.
    const Claim claims[] = {
        {"the blade by another buyer", stranger, under(blade->description, 0x40000900u), false},
        {"the blade with another seed", buyer, under(reseeded, 0x30000900u), false},
        {"the blade by its buyer", buyer, under(blade->description, 0x30000900u), true},
        {"the blade again", buyer, under(blade->description, 0x30000901u), false},
        {"the dagger the hero bought", buyer, under(dagger->description, 0x30000902u), false},
        {"the potion under another seed", buyer, under(potion, 0x30000903u), true},
        {"the potion once more", stranger, under(potion, 0x40000904u), true},
        {"an item no entry holds", buyer, under(junk, 0x30000905u), false},
        {"no player", 0, under(potion, 0x30000906u), false},
    };
    for (const Claim& claim : claims)
        EXPECT_EQ(client->TakeSoldItem(claim.player, claim.item), claim.given) << claim.what;
}

TEST_F(MarketTest, OpeningOnAnEmptyTabShowsTheFullestOne)
{
    auto client = OpenedClient(321);
    struct Case
    {
        Market_TypeEnum asked;
        Market_TypeEnum shown;
    };
    // Every test item belongs to the other-items tab.
    for (const Case& c : {Case{Market_TypeOther, Market_TypeOther}, Case{Market_TypeMelee, Market_TypeOther},
                          Case{Market_TypeArmor, Market_TypeOther}}) {
        // OpenMarket takes the tab by reference and writes back the one it shows, so the case's
        // own value is copied first.
        Market_TypeEnum tab = c.asked;
        // The market isn't closed between cases, so the later ones also cover opening it while it
        // is open.
        client->OpenMarket(tab, Vec2(10, 10));
        EXPECT_EQ(tab, c.shown);
    }
    EXPECT_TRUE(client->IsOpen());
}

} // namespace
} // namespace GAME
