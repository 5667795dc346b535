/*
 * Drives the cursor handlers that carry an item between the bag, the caravan sacks, a trade, the
 * equipment and the ground. The item-move tests fill the bag and give a handler the id of the
 * visible item, which lifts it off the bag with its stack. They then call one activation and check
 * both ends: what the handler still holds and what the target received. A handler is complete once
 * nothing is left for it to carry or ask. The fixture owns the handlers and textures, and must let
 * go of them before the world is torn down or the pointers to them go stale.
 */
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Game/Items/MarketClient.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Control/Cursor/CursorHandlerOneShotUse.h"
#include "Game/Control/Cursor/CursorHandlerRelicCombine.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CursorDoubles.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ItemRecords.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {
namespace {

// Side of one sack cell, used for both picture sizes and cursor positions, so a picture made for n
// cells covers n cells each way.
constexpr float kCursorCell = 32.0f;

// Centre of a square item whose top left cell is x, y. For (1, 0, 2) that is 32 + 32 = 64 across
// and 0 + 32 = 32 down.
Vec2 CursorCellCentre(int x, int y, int cells = 1)
{
    return Vec2(x * kCursorCell + cells * kCursorCell * 0.5f, y * kCursorCell + cells * kCursorCell * 0.5f);
}

// The hero with a player controller in the fight world; items get pictures
// (their footprints in the sacks) of the asked size. Handlers are driven in
// the interface's order: player, market, id, then the initialiser.
class CursorHandlerTest : public FightWorldTest
{
protected:
    static constexpr const char* kPotion = "Records/Test/Potion.dbr";
    static constexpr const char* kOtherPotion = "Records/Test/OtherPotion.dbr";
    static constexpr const char* kPlain = "Records/Test/Plain.dbr";
    static constexpr const char* kRelic = "Records/Test/Relic.dbr";
    static constexpr uint32_t kMarket = 7;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kPotion, {{"Class", BitmapPotion::RecordClass()}});
        records.Record(kOtherPotion, {{"Class", BitmapPotion::RecordClass()}});
        records.Record(kPlain, {{"Class", BitmapItem::RecordClass()}});
        records.Record(kRelic, {{"Class", std::string("ItemRelic")},
                                {"completedRelicLevel", int32_t{3}},
                                {"sword", true}});
        ItemRecords(records).Sword();
        controllerRecords.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        // The records are written before this call and the hero is spawned from them after it, so
        // add new records above.
        Mount();
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        hero->SetIsControllingCharacter(true);
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        StepFrames(1, 16);
        // The option changes what a right click does, so tests start with it off and the merchant
        // test sets it per case.
        gEngine->GetOptions()->SetBool(Options::quickBuy, false);
        // Fresh copies made from the records (caravan, trade) take one cell.
        BitmapItem::DefaultPicture() = Picture(1);
    }

    void TearDown() override
    {
        // The default picture is static and points into this fixture's textures, so it is cleared
        // before they are destroyed.
        BitmapItem::DefaultPicture() = nullptr;
        // The handlers hold the player pointer, so they go while the hero still exists.
        handlers.clear();
        FightWorldTest::TearDown();
    }

    PlayerInventoryCtrl& Bags() { return controller->GetInventoryCtrl(); }

    // Makes one square texture per size on first request and keeps it in the map, which stays its
    // owner. Items only borrow the pointer. For 2 cells the picture is 64 by 64.
    GraphicsTexture* Picture(int cells)
    {
        auto& texture = textures[cells];
        if (!texture) {
            texture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Item.dds", &graphics.GetEngine());
            const std::vector<uint8_t> bytes =
                WriteSolidDds(cells * static_cast<int>(kCursorCell), cells * static_cast<int>(kCursorCell), 1, 2, 3, 255, false);
            EXPECT_EQ(texture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        }
        return texture.get();
    }

    // An item the hero carries (in its inventory, not yet in a bag).
    template <typename T>
    T* Carried(const std::string& record, int cells)
    {
        T* item = ObjectManager::Get()->CreateObjectFromFile<T>(record);
        EXPECT_NE(item, nullptr) << record;
        if (item == nullptr)
            return nullptr;
        // The picture has to be set before the item reaches a sack, because the sack takes the
        // footprint from it.
        item->SetBitmap(Picture(cells));
        hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
        return item;
    }

    // `units` potions of the record in the shown bag: the first lies at the
    // cell, the others stack under it. The visible potion's id.
    uint32_t StackInBag(int units, const Vec2& cell = Vec2(0, 0), const std::string& record = kPotion, int cells = 1)
    {
        BitmapPotion* visible = Carried<BitmapPotion>(record, cells);
        EXPECT_TRUE(Bags().AddItem(cell, visible->GetObjectId(), -1));
        // Counts from 1 because the visible potion is the first unit. Each further unit is a
        // separate carried object.
        for (int unit = 1; unit < units; ++unit)
            EXPECT_TRUE(Bags().AddItem(Carried<BitmapPotion>(record, cells)->GetObjectId(), false));
        // The number in the stack leaves out the visible potion, so three units report 2.
        EXPECT_EQ(visible->GetNumberInStack(), static_cast<unsigned>(units - 1));
        return visible->GetObjectId();
    }

    // The fixture owns the handler, so a test can keep the bare pointer or move on to another. The
    // caller must still call SetId, and must set market beforehand if a merchant is meant to be
    // open, as it is copied here.
    template <typename T>
    T* Handler()
    {
        handlers.push_back(std::make_unique<T>());
        T* handler = static_cast<T*>(handlers.back().get());
        handler->SetPlayer(hero);
        handler->SetMarketId(market);
        return handler;
    }

    bool IsCarried(uint32_t id) { return hero->GetInventory().IsItemInInventory(id); }

    // Searches a sphere of radius 3 around the hero and keeps the items with the given record
    // name, which leaves out the hero and other entities.
    std::vector<Item*> ItemsNearHero(const std::string& record)
    {
        std::vector<Entity*> near;
        world.GetEntitiesInSphere(near, region, Sphere(hero->GetCoords().GetOrigin().GetRegionPosition(), 3.0f), false, EntityListAll);
        std::vector<Item*> found;
        for (Entity* entity : near)
            if (auto* item = DynamicCast<Item>(entity); item != nullptr && record == item->GetObjectName())
                found.push_back(item);
        return found;
    }

    NullGraphics graphics;
    std::map<int, std::unique_ptr<GraphicsTexture>> textures;
    std::vector<std::unique_ptr<CursorHandler>> handlers;
    Player* hero = nullptr;
    ControllerPlayer* controller = nullptr;
    // Stays 0 unless a test sets it before asking for a handler.
    uint32_t market = 0;
};

TEST_F(CursorHandlerTest, APotionStackDropsOnEmptyCellsSwapsWithOneItemAndIsRefusedOverTwo)
{
    enum class Bag { Empty, OneStack, TwoItems };
    struct Case
    {
        const char* name;
        Bag bag;
        bool accepted;
    };
    const Case cases[] = {{"empty cells", Bag::Empty, true},
                          {"one potion stack", Bag::OneStack, true},
                          {"two items", Bag::TwoItems, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stack of three two-by-two potions at the far end of the bag.
        const uint32_t held = StackInBag(3, Vec2(8 * kCursorCell, 0), kPotion, 2);
        // The list receives the hidden units only, so a stack of three gives two ids.
        std::vector<uint32_t> hidden;
        Bags().GetPotionsInStack(kPotion, held, hidden);
        ASSERT_EQ(hidden.size(), 2u);
        uint32_t other = 0;
        std::vector<uint32_t> plain;
        // A different potion kind, so that this case is a swap and not more potions joining the
        // held kind.
        if (c.bag == Bag::OneStack)
            other = StackInBag(2, Vec2(kCursorCell, 0), kOtherPotion);
        // One item in cell 1 and one in cell 2 of the top row, both under the two-by-two footprint
        // of the held stack.
        if (c.bag == Bag::TwoItems)
            for (int x : {1, 2})
                plain.push_back(Carried<BitmapItem>(kPlain, 1)->GetObjectId()),
                    Bags().AddItem(Vec2(x * kCursorCell, 0), plain.back(), -1);

        auto* handler = Handler<CursorHandlerItemMove>();
        handler->SetId(held);
        EXPECT_EQ(handler->GetStackedIds(), hidden);
        // SetId has already lifted the stack off the bag, so its old cells no longer count as
        // taken.
        EXPECT_EQ(Bags().GetInventoryInSack(-1).count(held), 0u);
        // Centred over cells 1 and 2 of the top two rows.
        handler->SetRelativePosition(CursorCellCentre(1, 0, 2));
        EXPECT_EQ(handler->PrimaryInventoryActivate(), c.accepted);

        const auto& bag = Bags().GetInventoryInSack(-1);
        // A refusal changes nothing: the stack stays on the cursor with its hidden units, and the
        // bag keeps its two items.
        if (!c.accepted) {
            EXPECT_EQ(handler->GetId(), held);
            EXPECT_EQ(handler->GetStackedIds(), hidden);
            EXPECT_EQ(bag.size(), 2u);
        } else {
            // The stack lands whole where the cursor points.
            ASSERT_EQ(bag.count(held), 1u);
            EXPECT_EQ(bag.at(held), Rect(kCursorCell, 0, 2 * kCursorCell, 2 * kCursorCell));
            std::vector<uint32_t> landed;
            Bags().GetPotionsInStack(kPotion, held, landed);
            EXPECT_EQ(landed, hidden);
            EXPECT_EQ(ObjectManager::Get()->GetObject<OneShot_Potion>(held)->GetNumberInStack(), 2u);
            // A swap puts the other stack on the cursor with its own potion.
            EXPECT_EQ(handler->GetId(), other);
            // The other stack had two units: one is the handler's id and one is in its list. On
            // empty cells nothing comes back.
            EXPECT_EQ(handler->GetStackedIds().size(), c.bag == Bag::OneStack ? 1u : 0u);
            // A swap leaves the handler at work, since it now carries the other stack.
            EXPECT_EQ(handler->IsComplete(), c.bag == Bag::Empty);
        }
        // Empty the bag for the next case.
        handler->ActivateWorld();
        // Whatever the cursor still carried, the refused stack or the swapped one, has just gone
        // to the ground. A stack that landed is still in the bag and is removed here.
        for (uint32_t id : std::vector<uint32_t>{held})
            if (bag.count(id) != 0) {
                std::vector<uint32_t> released;
                Bags().RemoveItem(id, released);
            }
        for (uint32_t id : plain) {
            std::vector<uint32_t> released;
            Bags().RemoveItem(id, released);
        }
        // A leftover item would lie in the way of the next case's drop, so the test stops here if
        // there is one.
        ASSERT_TRUE(Bags().GetInventoryInSack(-1).empty());
    }
}

TEST_F(CursorHandlerTest, RightClicksSellToTheOpenMerchantOnlyWithQuickBuy)
{
    // Ownership passes to the client services on the next line. The bare pointer is kept only to
    // read the requests.
    auto* merchant = new ScriptedMarketClient(kMarket, true);
    gGameEngine->GetClientServices()->AddMarketClient(std::unique_ptr<MarketClient>(merchant));
    // Handler() copies this value, so it is set before the first handler is made.
    market = kMarket;
    struct Case
    {
        bool quickBuy;
        bool fromInitialize; // the right-button pick-up, else a right click on the bag
        bool sold;
        bool onCursor;
    };
    // Quick buy sells either way. Without it the pick-up puts the stack on the cursor, while a
    // right click on the bag does nothing at all.
    const Case cases[] = {{true, true, true, false},
                          {false, true, false, true},
                          {true, false, true, false},
                          {false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quickBuy " << c.quickBuy << ", initialise " << c.fromInitialize);
        gEngine->GetOptions()->SetBool(Options::quickBuy, c.quickBuy);
        // One merchant serves all cases, so the requests of the previous one are dropped.
        merchant->requests.clear();
        const uint32_t visible = StackInBag(2);
        std::vector<uint32_t> hidden;
        Bags().GetPotionsInStack(kPotion, visible, hidden);

        auto* handler = Handler<CursorHandlerItemMove>();
        handler->SetId(visible);
        if (c.fromInitialize)
            handler->SecondaryInitialize();
        else
            EXPECT_TRUE(handler->SecondaryInventoryActivate());

        using Request = std::pair<uint32_t, bool>;
        // A stack is sold unit by unit: the visible potion first with false, then the hidden one
        // with true.
        const std::vector<Request> expected =
            c.sold ? std::vector<Request>{{visible, false}, {hidden[0], true}} : std::vector<Request>{};
        EXPECT_EQ(merchant->requests, expected);
        EXPECT_EQ(IsCarried(visible), !c.sold);
        EXPECT_EQ(IsCarried(hidden[0]), !c.sold);
        EXPECT_EQ(handler->IsComplete(), !c.onCursor);
        // The two potions count as in the bag only if they were neither sold nor picked up. On the
        // cursor the bag total is 0 although the hero still carries both.
        EXPECT_EQ(Bags().GetTotalPotions(kPotion), !c.sold && !c.onCursor ? 2u : 0u);
        // Only the pick-up without quick buy still holds the stack here. The next case puts its
        // own stack at cell 0, 0, so both the cursor and the bag have to be cleared.
        if (!handler->IsComplete()) {
            EXPECT_TRUE(handler->Cancel());
        }
        std::vector<uint32_t> released;
        Bags().RemoveItem(visible, released);
    }
}

TEST_F(CursorHandlerTest, CaravanDropsStoreFreshCopiesAndASwapUnstacksTheCaravanPotion)
{
    struct Case
    {
        const char* name;
        InventorySack& (GameEngine::*sack)();
        bool (CursorHandler::*drop)(const Vec2&);
    };
    // Member pointers for the sack and its matching drop method let both caravan containers run
    // through the same steps.
    const Case cases[] = {{"stash", &GameEngine::GetPlayerStash, &CursorHandler::PrimaryStashActivate},
                          {"transfer", &GameEngine::GetPlayerTransfer, &CursorHandler::PrimaryTransferActivate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventorySack& caravan = (gGameEngine->*c.sack)();
        // Starts from an empty sack, so the sizes 1 and 2 checked below are this case's own.
        caravan.RemoveAllItems();

        // Onto empty cells: a copy is stored, the carried item leaves.
        BitmapItem* sword = Carried<BitmapItem>(kPlain, 1);
        ASSERT_TRUE(Bags().AddItem(sword->GetObjectId(), false));
        auto* handler = Handler<CursorHandlerItemMove>();
        handler->SetId(sword->GetObjectId());
        handler->SetRelativePosition(CursorCellCentre(4, 1));
        // The point passed in lies far outside, yet the item must land at cell 4, 1: the place
        // follows the relative position set above and not this argument.
        EXPECT_TRUE((handler->*c.drop)(Vec2(999, 999)));
        EXPECT_TRUE(handler->IsComplete());
        ASSERT_EQ(caravan.GetInventory().size(), 1u);
        // The copy's id is not known in advance. With the size just checked as 1, the first entry
        // must be it.
        const uint32_t stored = caravan.GetInventory().begin()->first;
        EXPECT_NE(stored, sword->GetObjectId());
        EXPECT_EQ(caravan.GetInventory().begin()->second, Rect(4 * kCursorCell, kCursorCell, kCursorCell, kCursorCell));
        EXPECT_FALSE(IsCarried(sword->GetObjectId()));

        // Onto a caravan potion standing for three: it comes to the cursor
        // as three inventory potions and the carried item takes its place.
        auto* stacked = ObjectManager::Get()->CreateObjectFromFile<BitmapPotion>(kPotion);
        ASSERT_NE(stacked, nullptr);
        stacked->SetBitmap(Picture(1));
        // In the caravan one object stands for the whole stack by a number: itself plus 2. In the
        // inventory every unit is an object of its own.
        stacked->SetStackCount(2);
        ASSERT_TRUE(caravan.AddItem(Vec2(0, 0), stacked, true));
        BitmapItem* shield = Carried<BitmapItem>(kPlain, 1);
        ASSERT_TRUE(Bags().AddItem(shield->GetObjectId(), false));
        handler = Handler<CursorHandlerItemMove>();
        handler->SetId(shield->GetObjectId());
        handler->SetRelativePosition(CursorCellCentre(0, 0));
        EXPECT_TRUE((handler->*c.drop)(Vec2(0, 0)));
        // The potion itself comes back, not a copy. Its count falls to 0 because the two extra
        // units now exist as objects.
        EXPECT_EQ(handler->GetId(), stacked->GetObjectId());
        EXPECT_EQ(stacked->GetNumberInStack(), 0u);
        ASSERT_EQ(handler->GetStackedIds().size(), 2u);
        // Each unpacked unit must be a new object that exists and belongs to the hero, or the
        // potions would be lost or counted twice.
        for (uint32_t unit : handler->GetStackedIds()) {
            EXPECT_NE(unit, stacked->GetObjectId());
            EXPECT_NE(ObjectManager::Get()->GetObject<OneShot_Potion>(unit), nullptr);
            EXPECT_TRUE(IsCarried(unit));
        }
        EXPECT_TRUE(IsCarried(stacked->GetObjectId()));
        EXPECT_FALSE(caravan.ContainsItem(stacked->GetObjectId()));
        EXPECT_FALSE(IsCarried(shield->GetObjectId()));
        // The copy of the first item and the copy of the second. The second item's own id must not
        // be in the sack, so its copy is looked up by position and recognised by its record name.
        EXPECT_EQ(caravan.GetInventory().size(), 2u);
        EXPECT_FALSE(caravan.ContainsItem(shield->GetObjectId()));
        const uint32_t under = caravan.GetItemUnderPoint(CursorCellCentre(0, 0));
        ASSERT_NE(under, 0u);
        EXPECT_EQ(std::string(ObjectManager::Get()->GetObject<Item>(under)->GetObjectName()), kPlain);
        // Ends the carry, so the next container's case does not start with these potions still in
        // hand.
        EXPECT_TRUE(handler->Cancel());
    }
}

TEST_F(CursorHandlerTest, ATradeOfferWhoseThirdUnitFindsNoRoomReturnsTheRest)
{
    struct Case
    {
        bool tradeOpen;
        bool accepted;
        size_t offered;
        unsigned returned;
    };
    // Four units each time. With an open trade two are offered and two come back; without one all
    // four come back.
    for (const Case& c : {Case{true, true, 2, 2}, Case{false, false, 0, 4}}) {
        SCOPED_TRACE(c.tradeOpen ? "trade open" : "no trade");
        // Each case its own potion kind: the first case's returns stay in the bag.
        const char* kind = c.tradeOpen ? kPotion : kOtherPotion;
        TradeManager& trade = *gGameEngine->GetTradeManager();
        trade.GetMyTradeState().Clear();
        trade.CloseTradeWindow();
        // Two cells by one, so two one-cell potions fit and the third finds no room.
        trade.GetMyTradeState().GetInventorySack().SetDims(2 * static_cast<int>(kCursorCell), static_cast<int>(kCursorCell), false);
        if (c.tradeOpen)
            trade.OpenTradeWindow();
        // Set to true beforehand so that the check for false proves the activation cleared it,
        // even when no trade is open.
        trade.GetMyTradeState().SetFinalized(true);
        const uint32_t visible = StackInBag(4, Vec2(0, 0), kind);
        auto* handler = Handler<CursorHandlerItemMove>();
        handler->SetId(visible);
        // Fatal, because the next lines index three hidden units.
        ASSERT_EQ(handler->GetStackedIds().size(), 3u);
        // Offered first: the visible unit, then the stack from its back.
        const std::vector<uint32_t> units = {visible, handler->GetStackedIds()[2], handler->GetStackedIds()[1],
                                             handler->GetStackedIds()[0]};
        EXPECT_EQ(handler->PrimaryTradeActivate(), c.accepted);
        // Unlike a refused drop on the bag, a refused offer does not stay on the cursor: the units
        // go back to the bag and the handler is done.
        EXPECT_TRUE(handler->IsComplete());
        EXPECT_TRUE(handler->GetStackedIds().empty());
        EXPECT_EQ(trade.GetMyTradeState().GetInventorySack().GetInventory().size(), c.offered);
        EXPECT_FALSE(trade.GetMyTradeState().GetFinalized());
        // Four units less the two offered leaves 2, or all 4 when nothing was offered.
        EXPECT_EQ(Bags().GetTotalPotions(kind), c.returned);
        // What the trade holds a copy of is the player's no more; the rest still is.
        for (size_t n = 0; n < units.size(); ++n)
            EXPECT_EQ(hero->HasItem(units[n]), n >= c.offered) << "unit " << n;
    }
}

TEST_F(CursorHandlerTest, ThrowingAStackOfThreeMakesThreeItemsAtTheHerosFeet)
{
    const uint32_t visible = StackInBag(3);
    auto* handler = Handler<CursorHandlerItemMove>();
    handler->SetId(visible);
    // The ids are noted before the throw, because the handler gives up its stack in it.
    const std::vector<uint32_t> units = {visible, handler->GetStackedIds()[0], handler->GetStackedIds()[1]};
    // No such potion may lie there beforehand, or the count of three would prove nothing.
    ASSERT_TRUE(ItemsNearHero(kPotion).empty());
    handler->ActivateWorld();
    EXPECT_TRUE(handler->IsComplete());
    const std::vector<Item*> thrown = ItemsNearHero(kPotion);
    // The stack does not land as one object: each unit becomes an item on the ground, and none of
    // the old ids stays with the hero.
    EXPECT_EQ(thrown.size(), 3u);
    for (uint32_t id : units)
        EXPECT_FALSE(IsCarried(id));
    EXPECT_EQ(Bags().GetTotalPotions(kPotion), 0u);
}

TEST_F(CursorHandlerTest, EscapeWaitsForTheRelicConfirmationAndYesUsesTheRelicOnce)
{
    auto* sword = ObjectManager::Get()->CreateObjectFromFile<Item>(ItemRecords::kSword);
    auto* relic = ObjectManager::Get()->CreateObjectFromFile<ItemRelic>(kRelic);
    ASSERT_TRUE(sword && relic);
    hero->GetInventory().AddItemToInventory(sword->GetObjectId(), true);
    hero->GetInventory().AddItemToInventory(relic->GetObjectId(), true);
    uint32_t inHand = sword->GetObjectId();
    controller->GetEquipmentCtrl().PlaceItem(EquipmentCtrlLocation_HandRight, inHand);
    ASSERT_EQ(controller->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_HandRight), sword->GetObjectId());
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // The dialog manager belongs to the game engine, so it is emptied for the count of 1 below to
    // mean this test's question.
    dialogs.Clear();

    auto* handler = Handler<CursorHandlerRelicCombine>();
    handler->SetId(relic->GetObjectId());
    EXPECT_EQ(handler->GetGameCursorType(), kWidgetCursorRelic);
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(CursorHandlerRelicCombine::kTutorialPage));
    bool flag = false;
    // The hand holding the sword is a valid target and the other hand is not.
    EXPECT_FALSE(handler->IsEquipConflict(EquipmentCtrlLocation_HandRight, flag));
    EXPECT_TRUE(handler->IsEquipConflict(EquipmentCtrlLocation_HandLeft, flag));

    // An item without a relic: a permanent fitting asks first.
    EXPECT_TRUE(handler->PrimaryEquipActivate(EquipmentCtrlLocation_HandRight));
    // The click only asks. Nothing is fitted yet, and the handler remembers the sword as its
    // pending target.
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, CursorHandlerRelicCombine::kDialogParty);
    EXPECT_EQ(handler->GetPendingTarget(), sword->GetObjectId());
    // While the question is open Escape is refused, and an update without an answer keeps both the
    // handler and its target waiting.
    EXPECT_FALSE(handler->Escape());
    handler->Update();
    EXPECT_FALSE(handler->IsComplete());
    EXPECT_EQ(handler->GetPendingTarget(), sword->GetObjectId());

    // Two answers are queued on purpose: the first settles the question and the second must find
    // nothing to act on.
    dialogs.AddResponse({CursorHandlerRelicCombine::kDialogParty, true});
    dialogs.AddResponse({CursorHandlerRelicCombine::kDialogParty, true});
    handler->Update();
    EXPECT_TRUE(handler->IsComplete());
    ItemReplicaInfo fitted;
    sword->GetItemReplicaInfo(fitted);
    EXPECT_EQ(fitted.relicName, kRelic);
    // The relic's level falls from 1 to 0, so it is used up by the fitting.
    EXPECT_EQ(relic->GetRelicLevel(), 0u);
    // The second answer finds no question: nothing more is used.
    handler->Update();
    // One of the two answers is left even after another update, which shows that a finished
    // handler takes no more.
    EXPECT_EQ(dialogs.GetNumResponsesFor(CursorHandlerRelicCombine::kDialogParty), 1);
}

TEST_F(CursorHandlerTest, ANoAnswerOrEscapeWithoutAQuestionDropsTheRelic)
{
    auto* sword = ObjectManager::Get()->CreateObjectFromFile<Item>(ItemRecords::kSword);
    auto* relic = ObjectManager::Get()->CreateObjectFromFile<ItemRelic>(kRelic);
    ASSERT_TRUE(sword && relic);
    uint32_t inHand = sword->GetObjectId();
    controller->GetEquipmentCtrl().PlaceItem(EquipmentCtrlLocation_HandRight, inHand);

    auto* answeredNo = Handler<CursorHandlerRelicCombine>();
    answeredNo->SetId(relic->GetObjectId());
    EXPECT_TRUE(answeredNo->PrimaryEquipActivate(EquipmentCtrlLocation_HandRight));
    gGameEngine->GetDialogManager().AddResponse({CursorHandlerRelicCombine::kDialogParty, false});
    // The answer is acted on in Update, not when it is added. A No ends the handler without
    // fitting anything.
    answeredNo->Update();
    EXPECT_TRUE(answeredNo->IsComplete());

    // The same relic can be taken up again, because the No left it unused.
    auto* escaped = Handler<CursorHandlerRelicCombine>();
    escaped->SetId(relic->GetObjectId());
    // With no question pending Escape succeeds and completes the handler, in contrast to the
    // refusal in the test above.
    EXPECT_TRUE(escaped->Escape());
    EXPECT_TRUE(escaped->IsComplete());

    ItemReplicaInfo untouched;
    sword->GetItemReplicaInfo(untouched);
    EXPECT_TRUE(untouched.relicName.empty());
    // Still at level 1 after both ways out, and the sword has no relic name.
    EXPECT_EQ(relic->GetRelicLevel(), 1u);
}

TEST_F(CursorHandlerTest, ItemsMakeTheirHandlersAndAOneShotUseCompletesAtOnce)
{
    struct Case
    {
        const char* record;
        bool secondary;
        WidgetCursorType secondaryCursor;
    };
    // A plain item has no secondary handler, so its cursor value of 0 is not compared.
    const Case cases[] = {{kPlain, false, 0}, {kPotion, true, kWidgetCursorItem}, {kRelic, true, kWidgetCursorRelic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto* item = ObjectManager::Get()->CreateObjectFromFile<Item>(c.record);
        ASSERT_NE(item, nullptr);
        std::unique_ptr<CursorHandler> primary(item->CreatePrimaryCursorHandler(hero));
        // All three kinds are moved by the same primary handler; they differ only in what the
        // secondary one does.
        ASSERT_NE(dynamic_cast<CursorHandlerItemMove*>(primary.get()), nullptr);
        EXPECT_EQ(primary->GetGameCursorType(), kWidgetCursorItem);
        std::unique_ptr<CursorHandler> secondary(item->CreateSecondaryCursorHandler(hero));
        // Fatal on a mismatch, so the cursor type is read only where a handler was expected and
        // made.
        ASSERT_EQ(secondary != nullptr, c.secondary);
        if (secondary != nullptr) {
            EXPECT_EQ(secondary->GetGameCursorType(), c.secondaryCursor);
        }
    }

    // Right-clicking a stack of two drinks one at once; one stays in the bag.
    const uint32_t visible = StackInBag(2);
    auto* handler = Handler<CursorHandlerOneShotUse>();
    handler->SetId(visible);
    // SetId alone uses nothing; the drink happens in SecondaryInitialize, which also completes the
    // handler.
    EXPECT_FALSE(handler->IsComplete());
    handler->SecondaryInitialize();
    EXPECT_TRUE(handler->IsComplete());
    // Nothing is carried after the use, so there is nothing left to cancel.
    EXPECT_FALSE(handler->Cancel());
    EXPECT_EQ(Bags().GetTotalPotions(kPotion), 1u);
    // The visible potion is the one that remains, so the unit used came from under it and the
    // stack keeps its place in the bag.
    EXPECT_EQ(Bags().GetInventoryInSack(-1).count(visible), 1u);
}

} // namespace
} // namespace GAME
