/*
 * Tests the merchant's grid as a player uses it: looking at stock, buying, selling by dropping an
 * item, and being refused. SetUp links the grid to the hero and to a merchant by their ids, and
 * each test stocks the merchant, picks a tab and updates the grid before reading its entries or
 * drawing it. Mouse events are sent at the point where an item lies in the tab on show, and the
 * outcome is read from the item's status, the hero's money and bags, the dialogs and the widget
 * that took the event.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIMarketGrid.h"
#include "MerchantFixture.h"

namespace GAME {
namespace {

class MarketGridTest : public MerchantTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MerchantTest::SetUp());
        // The merchant has to exist before the grid is set up, because this call also fills in
        // merchantId, which the grid is given below.
        market = MakeMerchant(kMageMerchant, &merchantId);
        grid.LoadFromRecord(kMarketGrid);
        grid.SetInGameUI(ui.get());
        grid.SetPlayerId(hero->GetObjectId());
        grid.SetMarketId(merchantId);
    }

    InventorySack& Tab(int type) { return market->GetInventorySack(static_cast<Market_TypeEnum>(type)); }
    bool Event(uint32_t itemId, int type, UIWidget** taker = nullptr)
    {
        // Looks the item up in the tab the grid is showing, so SetSackIndex must have chosen the
        // item's tab before an event is sent.
        const Vec2 at = PointOf(Tab(static_cast<int>(grid.GetSackIndex())), itemId);
        UIWidget* ignored = nullptr;
        return grid.HandleMouseEvent(Mouse(at.x, at.y, type), Vec2(), taker != nullptr ? taker : &ignored);
    }
    // The bag item held on the cursor as the inventory grid picks it up, for
    // sale to this merchant.
    void Hold(uint32_t itemId)
    {
        Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
        ASSERT_NE(item, nullptr);
        CursorHandler* handler = item->CreatePrimaryCursorHandler(hero);
        ASSERT_NE(handler, nullptr);
        handler->SetPlayer(hero);
        handler->SetMarketId(merchantId);
        handler->SetId(itemId);
        Cursor().SetCursorHandler(handler, true);
        // The item must have left the bags by now; otherwise finding it there after a refused sale
        // would not prove that it came back.
        ASSERT_FALSE(InBags(itemId));
    }
    // Gives 0 when the cursor holds nothing, which is how the tests recognise an empty cursor.
    uint32_t Held() { return Cursor().GetCursorHandler() != nullptr ? Cursor().GetCursorHandler()->GetId() : 0; }

    StockedMarketClient* market = nullptr;
    uint32_t merchantId = 0;
    UIMarketGrid grid;
};

TEST_F(MarketGridTest, StockNotOnSaleIsNeitherDrawnNorClickable)
{
    const uint32_t onSale = market->Stock(kCheapStone);
    const uint32_t sold = market->Stock(kCheapStone);
    // The sold item stays in the tab with a changed status, so the grid still has two entries and
    // must tell them apart by status.
    market->HandleItemStatusUpdate(market->IndexOf(sold), MarketItemStatusSold);
    grid.SetSackIndex(Market_TypeOther);
    grid.Update(16);
    ASSERT_EQ(grid.GetEntries().size(), 2u);

    TakeShapes();
    grid.Render(Canvas(), Vec2(), 1.0f);
    const std::vector<Color> fills = Fills();
    EXPECT_EQ(std::count(fills.begin(), fills.end(), kShade), 1) << "one background, for the item on sale";

    // Over the sold item: no rollover, no purchase; the grid still takes the event.
    UIWidget* taker = nullptr;
    EXPECT_TRUE(Event(sold, InputDevice::MouseEvent::TypeState, &taker));
    EXPECT_EQ(taker, &grid);
    EXPECT_TRUE(Event(sold, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_EQ(market->GetItemStatus(sold), MarketItemStatusSold);
    EXPECT_EQ(Dialogs(), 0);

    EXPECT_TRUE(Event(onSale, InputDevice::MouseEvent::TypeState, &taker));
    // Over an item on sale the event goes to the icon inside the grid, which supplies the
    // rollover, instead of to the grid itself.
    EXPECT_EQ(taker, &grid.GetRolloverIcon());
    EXPECT_EQ(grid.GetRolloverIcon().GetMarketId(), merchantId);
    EXPECT_FALSE(grid.GetRolloverIcon().GetSellFlag()) << "the rollover shows the buying price";
    EXPECT_TRUE(Event(onSale, InputDevice::MouseEvent::TypeRightDown));
    // A right press asks for the item just as a left press does. The test requires only that the
    // status has left Available, not which one follows.
    EXPECT_NE(market->GetItemStatus(onSale), MarketItemStatusAvailable) << "asked for";
}

TEST_F(MarketGridTest, TheNoBuyCursorShowsOverWhatThePlayerCannotPayAndThePurchaseIsStillAskedAndRefused)
{
    const uint32_t cheap = market->Stock(kCheapStone);
    const uint32_t dear = market->Stock(kDearStone);
    grid.SetSackIndex(Market_TypeOther);
    grid.Update(16);

    // Hovering alone switches the cursor, and moving on to an affordable item must switch it back.
    EXPECT_TRUE(Event(dear, InputDevice::MouseEvent::TypeState));
    EXPECT_TRUE(ui->IsNoBuyCursor());
    EXPECT_TRUE(Event(cheap, InputDevice::MouseEvent::TypeState));
    EXPECT_FALSE(ui->IsNoBuyCursor());

    // The cursor is only a hint: the press still reaches the market, which answers with a dialog
    // and leaves both the stock and the money as they were.
    EXPECT_TRUE(Event(dear, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_TRUE(ui->IsNoBuyCursor());
    EXPECT_EQ(Dialogs(), 1) << "the market says why it refused";
    EXPECT_EQ(market->GetItemStatus(dear), MarketItemStatusAvailable);
    EXPECT_EQ(hero->GetCurrentMoney(), kMoney);
}

TEST_F(MarketGridTest, AnItemDroppedOnTheGridIsSoldOrComesBackWhenTheMerchantRefusesIt)
{
    struct Case
    {
        const char* record;
        bool sold;
        uint32_t money;
    };
    // The pebble has no cost: the merchant does not buy it.
    for (const Case& c : {Case{kCheapStone, true, kMoney + 100}, Case{kPebble, false, kMoney}}) {
        SCOPED_TRACE(c.record);
        // Brings the money back to kMoney, since the sale in the first case adds 100 and would
        // otherwise carry over into the second.
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(kMoney);
        const uint32_t id = InBag(c.record, 0, 0);
        ASSERT_NO_FATAL_FAILURE(Hold(id));
        grid.SetSackIndex(Market_TypeOther);
        UIWidget* taker = nullptr;
        // With an item on the cursor a left press means a sale. The cursor ends up empty in both
        // cases; what differs is whether the item is back in the bags.
        EXPECT_TRUE(grid.HandleMouseEvent(Mouse(300, 300, InputDevice::MouseEvent::TypeLeftDown), Vec2(), &taker));
        EXPECT_EQ(Held(), 0u);
        EXPECT_EQ(InBags(id), !c.sold);
        EXPECT_EQ(hero->GetCurrentMoney(), c.money);
    }
    // Both cases use the same merchant, so a single entry shows that the refused pebble was not
    // put on offer.
    EXPECT_EQ(market->GetSoldToMerchantEntries().size(), 1u) << "the stone is on offer in the fifth tab";
}

TEST_F(MarketGridTest, TheFailsRequirementsColourSwapsGreenAndBlueUnlikeTheInventoryGrid)
{
    // Keys green 1 and blue 0: blue here, green in the inventory grid.
    market->Stock(kHeavyBlade);
    grid.SetSackIndex(Market_TypeMelee);
    grid.Update(16);
    ASSERT_EQ(grid.GetEntries().size(), 1u);
    EXPECT_TRUE(grid.GetEntries()[0].failsRequirements);
    UIInventory bags(0);
    // Both grids load the same record and hold the same kind of blade, so a difference in colour
    // can only come from the widgets.
    bags.LoadFromRecord(kMarketGrid);
    bags.SetPlayerId(hero->GetObjectId());
    InBag(kHeavyBlade, 0, 0);
    bags.Update(16);

    struct Case
    {
        const char* name;
        UIWidget* widget;
        Color expected;
    };
    // The arguments are red, green, blue and alpha: from green 1 and blue 0 the merchant grid
    // makes 0 and 1, while the inventory grid keeps 1 and 0.
    for (const Case& c : {Case{"merchant grid", &grid, Color(0.9f, 0.0f, 1.0f, 0.7f)},
                          Case{"inventory grid", &bags, Color(0.9f, 1.0f, 0.0f, 0.7f)}}) {
        SCOPED_TRACE(c.name);
        TakeShapes();
        c.widget->Render(Canvas(), Vec2(), 1.0f);
        const std::vector<Color> fills = Fills();
        EXPECT_EQ(std::count(fills.begin(), fills.end(), c.expected), 1);
    }
}

TEST_F(MarketGridTest, WithoutAPlayerOrAMarketNothingIsShownAndClicksOnlyTakeTheEvent)
{
    const uint32_t cheap = market->Stock(kCheapStone);
    grid.SetSackIndex(Market_TypeOther);
    const Vec2 at = PointOf(Tab(Market_TypeOther), cheap);
    // Neither id gives a player: 0 names nothing, and the other names an item of the stock.
    for (uint32_t player : {0u, cheap}) {
        grid.SetPlayerId(player);
        grid.Update(16);
        EXPECT_TRUE(grid.GetEntries().empty());
    }
    grid.SetPlayerId(hero->GetObjectId());
    grid.SetMarketId(merchantId + 1000);
    UIWidget* taker = nullptr;
    // The hero is valid again but the market id is not, so the press lands on a stocked cell and
    // must still change nothing. The grid takes it all the same, so it does not fall through to
    // what lies behind.
    EXPECT_TRUE(grid.HandleMouseEvent(Mouse(at.x, at.y, InputDevice::MouseEvent::TypeLeftDown), Vec2(), &taker));
    EXPECT_EQ(taker, &grid);
    EXPECT_EQ(market->GetItemStatus(cheap), MarketItemStatusAvailable);
    EXPECT_FALSE(grid.HandleMouseEvent(Mouse(50, 40), Vec2(), &taker)) << "outside the grid";
}

} // namespace
} // namespace GAME
