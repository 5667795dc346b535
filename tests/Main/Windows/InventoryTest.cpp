/*
 * Tests the bag grid: picking up, placing and swapping items, the highlights under a held item,
 * equipping and selling by right click, and the shades drawn behind and over the icons. The grid
 * shows what the hero's bags hold after an update, while its highlights come from the handler on
 * the cursor and are worked out as mouse events arrive. A test thus fills the bags, updates the
 * grid, sends events at cell centres, and then compares the bags, the cursor, the highlight lists
 * and the drawn shapes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventory.h"
#include "Support/NullCanvas.h"
#include "CharacterWindowFixture.h"

namespace GAME {
namespace {

// A hot-slot option on the cursor: it goes into no bag.
class InventoryHotSlotHandler : public CursorHandler
{
public:
    bool IsHotSlotCapable() const override { return true; }
    // This is the answer that matters here: the grid has to respect it and leave the handler
    // alone.
    bool IsInventoryCapable() const override { return false; }
    bool IsMarketCapable() const override { return false; }
    bool IsEquipCapable() const override { return false; }
    bool IsTradeCapable() const override { return false; }
    bool IsEnchanterCapable() const override { return false; }
    bool IsStashCapable() const override { return false; }
    bool IsTransferCapable() const override { return false; }
    void Render(GraphicsCanvas& /*canvas*/) const override {}
    // A finished handler is taken off the cursor by the grid at a later event. This one never
    // finishes, so the test can go on reading it.
    bool IsComplete() const override { return false; }
    void ActivateWorld() override {}
    bool Cancel() override { return true; }
    void GetInventoryHighlights(std::vector<Rect>& landing, std::vector<Rect>& /*displaced*/,
                                std::vector<Rect>& /*blocked*/, uint32_t& /*under*/) override
    {
        // A rectangle is offered on purpose. If the grid asked this handler for highlights in
        // spite of its answer above, the list of landing places would not be empty and the test
        // would fail.
        landing.push_back(Rect(0, 0, 32, 32));
    }
    bool PrimaryInventoryActivate() override
    {
        // Counts the calls, so the test can tell a press that was merely taken from one that was
        // acted on.
        ++activations;
        return true;
    }
    int activations = 0;
};

class InventoryTest : public CharacterWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        grid.LoadFromRecord(kGrid);
        grid.SetInGameUI(ui.get());
        grid.SetPlayerId(hero->GetObjectId());
    }
    void TearDown() override
    {
        // The handler goes before the base class tears down, while the hero whose item it may hold
        // is still there.
        Cursor().SetCursorHandler(nullptr);
        CharacterWindowTest::TearDown();
    }
    // The screen point of a cell's centre.
    static float X(int column) { return 100.0f + column * kCell + kCell / 2; }
    // The grid starts at (100, 50) and a cell is 32 wide, so row 2 gives 50 + 64 + 16 = 130.
    static float Y(int row) { return 50.0f + row * kCell + kCell / 2; }
    bool Event(int column, int row, int type = InputDevice::MouseEvent::TypeState)
    {
        UIWidget* taker = nullptr;
        const InputDevice::MouseEvent event = Mouse(X(column), Y(row), type);
        // The cursor learns the position before the grid sees the event. The handler is asked for
        // its highlights without being given a point, so it would otherwise work from the previous
        // one.
        Cursor().UpdateMousePosition(event);
        return grid.HandleMouseEvent(event, Vec2(), &taker);
    }
    // Gives 0 for an empty cursor, so a test can compare ids without checking for a handler first.
    uint32_t Held() { return Cursor().GetCursorHandler() != nullptr ? Cursor().GetCursorHandler()->GetId() : 0; }

    UIInventory grid{0};
};

TEST_F(InventoryTest, ItemsArePickedPlacedAndSwappedWithGreenAndBlueHighlights)
{
    const uint32_t first = InBag(kPebble, 0, 0);
    const uint32_t second = InBag(kPebble, 2, 0);
    // The icons are made from the bags in the update, and without it the grid would not yet show
    // the two pebbles.
    grid.Update(16);
    ASSERT_EQ(grid.GetIcons().size(), 2u);

    EXPECT_TRUE(Event(0, 0, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_EQ(Held(), first);
    // A picked item leaves the bags at once, so its old cell is free while it is on the cursor.
    EXPECT_FALSE(InBags(first));

    // Over the other pebble: it would be swapped.
    EXPECT_TRUE(Event(2, 0));
    // One item under the held one can be swapped, so it is listed as displaced and the landing
    // place is still offered. Nothing is blocked.
    EXPECT_EQ(grid.GetSwapRects().size(), 1u);
    EXPECT_EQ(grid.GetPlaceRects().size(), 1u);
    EXPECT_TRUE(grid.GetBlockedRects().empty());
    TakeShapes();
    grid.Render(Canvas(), Vec2(), 1.0f);
    std::vector<Color> fills;
    for (const NullDeviceCall& call : TakeShapes())
        fills.push_back(ColorOf(call));
    EXPECT_NE(std::find(fills.begin(), fills.end(), Color(0, 0, 1, 0.5f)), fills.end()) << "no blue swap";
    EXPECT_NE(std::find(fills.begin(), fills.end(), Color(0, 1, 0, 0.5f)), fills.end()) << "no green place";

    EXPECT_TRUE(Event(2, 0, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_TRUE(InBags(first));
    // The same press places the first pebble and lifts the second, so the cursor does not become
    // empty in a swap.
    EXPECT_EQ(Held(), second);

    // Onto an empty cell: placed, and the finished handler goes at the next event.
    EXPECT_TRUE(Event(1, 2));
    EXPECT_EQ(grid.GetSwapRects().size(), 0u);
    EXPECT_TRUE(Event(1, 2, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_TRUE(InBags(second));
    // This hover only gives the grid the event at which it drops the finished handler.
    Event(1, 2);
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
}

TEST_F(InventoryTest, AHeldItemOverTwoItemsBlocksInRedAndStaysOnTheCursor)
{
    // A two-by-two pebble over two one-cell pebbles.
    auto big = std::make_unique<GraphicsTexture>(nullptr, "Textures/Big.dds", &pictureGraphics.GetEngine());
    // The picture is 64 x 64 and a cell is 32, so the item takes two cells each way.
    const std::vector<uint8_t> bytes = WriteSolidDds(64, 64, 1, 2, 3, 255, false);
    ASSERT_EQ(big->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    auto* large = Carried<BitmapItem>(kPebble);
    large->SetBitmap(big.get());
    // Placed at the third row, it covers columns 0 and 1 of rows 2 and 3 and leaves the cells of
    // the two small pebbles free.
    ASSERT_TRUE(Bags().AddItem(Vec2(0, 2 * kCell), large->GetObjectId(), -1));
    InBag(kPebble, 0, 0);
    InBag(kPebble, 1, 1);
    grid.Update(16);
    EXPECT_TRUE(Event(0, 2, InputDevice::MouseEvent::TypeLeftDown));
    ASSERT_EQ(Held(), large->GetObjectId());
    // Centred on the corner the two small pebbles share.
    UIWidget* taker = nullptr;
    // The point is (132, 82). A 64 x 64 picture centred there spans (100, 50) to (164, 114), the
    // first two rows and columns, and so covers both pebbles.
    const InputDevice::MouseEvent over = Mouse(100 + kCell, 50 + kCell);
    Cursor().UpdateMousePosition(over);
    grid.HandleMouseEvent(over, Vec2(), &taker);
    // A swap can lift only one item. With two in the way both are listed as blocked, and no
    // landing place is offered.
    EXPECT_EQ(grid.GetBlockedRects().size(), 2u);
    EXPECT_TRUE(grid.GetPlaceRects().empty());
    TakeShapes();
    grid.Render(Canvas(), Vec2(), 1.0f);
    int red = 0;
    // The comparison adds 1 for each red shape, so the sum is the number of blocked items drawn.
    for (const NullDeviceCall& call : TakeShapes())
        red += ColorOf(call) == Color(1, 0, 0, 0.5f);
    EXPECT_EQ(red, 2);
    InputDevice::MouseEvent press = over;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    // The press happens at the very point of the hover, so what was shown as blocked is also what
    // is refused.
    grid.HandleMouseEvent(press, Vec2(), &taker);
    EXPECT_EQ(Held(), large->GetObjectId());
    Cursor().SetCursorHandler(nullptr);
    // Clearing the cursor does not lose the item: it goes back into the bags.
    EXPECT_TRUE(InBags(large->GetObjectId()));
}

TEST_F(InventoryTest, AHotSlotOptionOverTheGridIsTakenButNeitherHighlightsNorActs)
{
    InBag(kPebble, 0, 0);
    auto* option = new InventoryHotSlotHandler();
    Cursor().SetCursorHandler(option, true);
    // The event is taken because the pointer is on the grid, even though the handler is not used.
    EXPECT_TRUE(Event(1, 1, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_EQ(option->activations, 0);
    EXPECT_TRUE(grid.GetPlaceRects().empty());
    // Outside the grid the event is not taken.
    UIWidget* taker = nullptr;
    // The point (20, 20) lies left of and above the grid's corner at (100, 50).
    EXPECT_FALSE(grid.HandleMouseEvent(Mouse(20, 20), Vec2(), &taker));
}

TEST_F(InventoryTest, ARightClickEquipsAndTheDisplacedItemGoesToTheBagsOrToTheCursorWhenFull)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full bags" : "room");
        // Taken off, a helm of two by two cells finds no room in full bags.
        Item* worn = Carried(full ? kBigHelm : kHelm);
        // A separate variable is handed to PlaceItem, and the checks below ask the item for its id
        // again instead of relying on it.
        uint32_t wornId = worn->GetObjectId();
        Equipment().PlaceItem(EquipmentCtrlLocation_Head, wornId);
        ASSERT_EQ(Equipment().GetItem_Head(), worn->GetObjectId());
        const uint32_t helm = InBag(kOtherHelm, 0, 0);
        if (full) {
            // The bags are filled after the second helm has its cell, so only that cell opens up
            // when the helm is equipped.
            ASSERT_GT(FillBags(), 0);
        }
        grid.Update(16);
        EXPECT_TRUE(Event(0, 0, InputDevice::MouseEvent::TypeRightDown));
        EXPECT_EQ(Equipment().GetItem_Head(), helm);
        EXPECT_FALSE(InBags(helm));
        EXPECT_EQ(InBags(worn->GetObjectId()), !full);
        // A displaced item must end up somewhere: in the bags if it fits, otherwise on the cursor,
        // where the player can still place it.
        EXPECT_EQ(Held(), full ? worn->GetObjectId() : 0u);
        // The next case starts with empty bags and head.
        Cursor().SetCursorHandler(nullptr);
        // The loop runs over a copy of the map. RemoveItem changes the bags, and walking the live
        // map while its entries vanish would leave the loop with an invalid iterator.
        for (const auto& [id, place] : std::map<uint32_t, Rect>(Bags().GetInventoryInSack(-1))) {
            std::vector<uint32_t> released;
            Bags().RemoveItem(id, released);
        }
        Equipment().RemoveItem(Equipment().GetItem_Head());
    }
}

TEST_F(InventoryTest, QuickSellNeedsTheOptionAndKeepsThePotionsTheMerchantRefused)
{
    // Three potions in one stack; the merchant takes two.
    const uint32_t visible = InBag(kPotion, 0, 0);
    // The two further potions join the first one's stack, so the grid shows one icon for three
    // items. The check on the hidden ids below confirms it.
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(Bags().AddItem(Carried(kPotion)->GetObjectId(), false));
    std::vector<uint32_t> hidden;
    Bags().GetPotionsInStack(kPotion, visible, hidden);
    ASSERT_EQ(hidden.size(), 2u);
    auto* merchant = Merchant(new LimitedMarketClient(kMarket, 2));
    grid.SetMarketId(kMarket);
    grid.Update(16);

    // Without quickBuy a right click only shows the rollover.
    UIWidget* taker = nullptr;
    // The same press is sent twice, so only the option changed in between can account for the
    // difference.
    const InputDevice::MouseEvent press = Mouse(X(0), Y(0), InputDevice::MouseEvent::TypeRightDown);
    EXPECT_TRUE(grid.HandleMouseEvent(press, Vec2(), &taker));
    EXPECT_TRUE(merchant->requests.empty());
    EXPECT_EQ(taker, &grid.GetRolloverIcon());
    EXPECT_EQ(Held(), 0u);

    gEngine->GetOptions()->SetBool(Options::quickBuy, true);
    EXPECT_TRUE(grid.HandleMouseEvent(press, Vec2(), &taker));
    // One click offers the whole stack, one request per potion, although the merchant takes only
    // two.
    ASSERT_EQ(merchant->requests.size(), 3u);
    // The visible potion is offered first with false as the second value, and the hidden one after
    // it comes with true.
    EXPECT_EQ(merchant->requests[0], std::make_pair(visible, false));
    EXPECT_TRUE(merchant->requests[1].second);
    // Three potions less the two that were taken leave one. The last line checks that it is the
    // one offered third.
    EXPECT_EQ(Bags().GetTotalPotions(kPotion), 1u) << "the refused potion is lost";
    EXPECT_TRUE(hero->GetInventory().IsItemInInventory(merchant->requests[2].first));
}

TEST_F(InventoryTest, TheFailsRequirementsColourBacksItemsTheHeroCannotUse)
{
    InBag(kHeavySword, 0, 0);
    InBag(kPebble, 1, 0);
    grid.Update(16);
    ASSERT_EQ(grid.GetIcons().size(), 2u);
    TakeShapes();
    grid.Render(Canvas(), Vec2(), 1.0f);
    std::vector<Color> fills;
    for (const NullDeviceCall& call : TakeShapes())
        fills.push_back(ColorOf(call));
    // Each colour is counted exactly once: the sword gets the warning colour in place of the usual
    // shade, not on top of it, and the pebble keeps the usual one.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), Color(0.9f, 0.1f, 0.2f, 0.7f)), 1);
    EXPECT_EQ(std::count(fills.begin(), fills.end(), Color(0.1f, 0.2f, 0.3f, 0.4f)), 1);
}

// Potions that keep their kind waiting four seconds after one is drunk.
class InventoryWipeTest : public InventoryTest
{
protected:
    static constexpr const char* kSlowPotion = "Records/Test/SlowPotion.dbr";

    void WriteRecords() override
    {
        // The base records come first, and this one is added to them, so the helpers of the other
        // tests keep working here.
        InventoryTest::WriteRecords();
        // The delay is given in seconds, while the updates in the test count in milliseconds: 4.0
        // here is 4000 there.
        records.Record(kSlowPotion, {{"Class", BitmapPotion::RecordClass()}, {"useDelayTime", 4.0f}});
    }
    // The fans drawn over the grid in the cooldown's shade.
    std::vector<NullDeviceCall> Wipes()
    {
        // This update brings the icons up to date but must not move the wait on. In a wait of
        // 4000, another 16 would turn the sweep by about 1.4 degrees and shift the edge by some
        // 0.4, far beyond the tolerance of 0.01.
        grid.Update(16);
        TakeShapes();
        grid.Render(Canvas(), Vec2(), 1.0f);
        std::vector<NullDeviceCall> wipes;
        for (const NullDeviceCall& call : TakeShapes())
            if (call.name == "DrawTriangleFan" && ColorOf(call) == Color(0.0f, 0.0f, 0.0f, 0.6f))
                wipes.push_back(call);
        return wipes;
    }
};

TEST_F(InventoryWipeTest, ThePotionCooldownWipeSweepsThePartOfTheWaitThatHasPassed)
{
    // A stack of two in the first cell, so one stays to be drawn after a drink.
    InBag(kSlowPotion, 0, 0);
    // If the only potion were drunk, its icon would be gone and there would be nothing to draw the
    // wipe over.
    ASSERT_TRUE(Bags().AddItem(Carried(kSlowPotion)->GetObjectId(), false));
    EXPECT_TRUE(Wipes().empty()) << "a wipe before any potion was drunk";
    ASSERT_TRUE(Bags().UsePotionOfType(kSlowPotion));
    ASSERT_EQ(Bags().GetTotalPotions(kSlowPotion), 1u);

    // The cell is (100, 50) to (132, 82); the sweep starts at the top and
    // turns clockwise, so the first edge point tells how far it has gone.
    struct Case
    {
        int elapsed;
        bool drawn;
        Vec2 edge;
    };
    // The elapsed times are steps and add up. After the first 1000 of 4000 a quarter is over, and
    // a quarter turn clockwise from the top of the cell points at the middle of its right edge,
    // (132, 66).
    const Case cases[] = {
        {0, false, {}},                // the whole wait ahead: f = 0
        {1000, true, {132.0f, 66.0f}}, // a quarter passed: the right edge
        {1000, true, {116.0f, 82.0f}}, // half: the bottom
        {1000, true, {100.0f, 66.0f}}, // three quarters: the left edge
        {1000, false, {}},             // over: the kind waits no more
    };
    int passed = 0;
    for (const Case& c : cases) {
        // The wait runs in the bags and not in the grid, so it is the bags that are moved on.
        Bags().Update(c.elapsed);
        passed += c.elapsed;
        SCOPED_TRACE(passed);
        const std::vector<NullDeviceCall> wipes = Wipes();
        if (!c.drawn) {
            EXPECT_TRUE(wipes.empty());
            // Without a wipe there are no points to compare, and the case's edge is left unset.
            continue;
        }
        ASSERT_EQ(wipes.size(), 1u);
        const std::vector<Vec2> points = PointsOf(wipes.front());
        // A fan needs its centre and two edge points for even one triangle, and the checks below
        // read the first two.
        ASSERT_GE(points.size(), 3u);
        // The first point is the centre of the cell, halfway between 100 and 132 across and
        // between 50 and 82 down.
        EXPECT_NEAR(points[0].x, 116.0f, 0.01f);
        EXPECT_NEAR(points[0].y, 66.0f, 0.01f);
        EXPECT_NEAR(points[1].x, c.edge.x, 0.01f);
        EXPECT_NEAR(points[1].y, c.edge.y, 0.01f);
    }
}

} // namespace
} // namespace GAME
