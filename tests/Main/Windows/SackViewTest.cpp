/*
 * Drives sack views through sizing, sorting, hovering and trading, and checks the sack, the cursor
 * and the drawn shapes afterwards. The first fixture builds a small world with its own grid
 * records and a one-cell picture, so the view can be tested without a window. The second opens a
 * trade and binds one view to the hero's offer and one to the partner's. In both, a view is loaded
 * from its record before it gets its sack, because binding is what sizes the sack to the grid.
 * Tests that look for an item under the mouse update the view first, then send mouse events in
 * screen coordinates together with the window's origin.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Game/Items/TradeManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Main/Windows/UISackView.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"
#include "CharacterWindowFixture.h"

namespace GAME {
namespace {

// Sack views over sacks of 32-pixel cells; items are one-cell pictures.
class SackViewTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kItem = "Records/Test/Pebble.dbr";

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kItem, {{"Class", BitmapItem::RecordClass()}});
        // One usable grid of 128 x 96, which is 4 x 3 cells of 32 pixels, and two with a single
        // zero side, so that each side's check is tested on its own.
        for (const auto& [name, width, height] :
             std::vector<std::tuple<std::string, int, int>>{{"Records/UI/Grid.dbr", 128, 96},
                                                            {"Records/UI/NoWidth.dbr", 0, 96},
                                                            {"Records/UI/NoHeight.dbr", 128, 0}})
            records.Record(name, {{"inventoryX", 100}, {"inventoryY", 50}, {"inventoryXSize", width},
                                  {"inventoryYSize", height}});
        Mount();
        MakeGameEngine();
        picture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Pebble.dds", &graphics.GetEngine());
        // The picture is exactly one cell, 32 x 32, so a pebble takes one place in the grid.
        const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, 1, 2, 3, 255, false);
        ASSERT_EQ(picture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    }

    // Null when the record gives no item, so callers assert the result before using it. The item
    // is handed a plain pointer to the fixture's picture, which therefore has to stay alive as
    // long as the item may use it.
    BitmapItem* Pebble()
    {
        auto* item = ObjectManager::Get()->CreateObjectFromFile<BitmapItem>(kItem);
        if (item != nullptr)
            item->SetBitmap(picture.get());
        return item;
    }

    // A plain state event without a button unless a type is given, which is what the hover checks
    // need.
    static InputDevice::MouseEvent Mouse(float x, float y, int type = InputDevice::MouseEvent::TypeState)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        return event;
    }

    // Declared before the picture because members are destroyed in reverse order: the picture was
    // made with this engine and must go first.
    NullGraphics graphics;
    std::unique_ptr<GraphicsTexture> picture;
};

TEST_F(SackViewTest, ASackIsSizedToTheGridOnlyWhenTheGridHasWidthAndHeight)
{
    struct Case
    {
        const char* record;
        unsigned columns;
        unsigned rows;
    };
    // 128 / 32 by 96 / 32 gives 4 x 3. With either side zero the sack keeps the 7 x 2 it was given
    // beforehand, a size that no grid here would produce.
    for (const Case& c : {Case{"Records/UI/Grid.dbr", 4, 3}, Case{"Records/UI/NoWidth.dbr", 7, 2},
                          Case{"Records/UI/NoHeight.dbr", 7, 2}}) {
        SCOPED_TRACE(c.record);
        InventorySack sack;
        sack.SetDims(7 * 32, 2 * 32, false);
        UISackView view;
        view.LoadFromRecord(c.record);
        view.SetSack(&sack);
        EXPECT_EQ(view.GetSack(), &sack);
        EXPECT_EQ(sack.GetGridWidth(), c.columns);
        EXPECT_EQ(sack.GetGridHeight(), c.rows);
        // The grid's corner comes from the record even when one of its sides is zero.
        EXPECT_EQ(view.GetGridRect().x, 100.0f);
    }
}

TEST_F(SackViewTest, SortingMovesPastTheModesThatLeaveTheSackAsItIs)
{
    // Nothing to move: each sort tries seven modes and moves on by six.
    InventorySack empty;
    // The mode carries over from one sort to the next: starting at 0 the first sort tries modes 0
    // to 6 and ends at 6, the second tries 6 to 12, the third 12 to 18.
    UISackView view;
    view.LoadFromRecord("Records/UI/Grid.dbr");
    view.SetSack(&empty);
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        view.SortSack();
        modes.push_back(view.GetSortMode());
    }
    EXPECT_EQ(modes, (std::vector<int>{6, 12, 18}));

    // A pebble in the far corner: the first mode packs it and stays.
    InventorySack sack;
    // A second view, so that its sort mode starts at 0 again and not at the 18 reached above.
    UISackView sorter;
    sorter.LoadFromRecord("Records/UI/Grid.dbr");
    sorter.SetSack(&sack);
    BitmapItem* pebble = Pebble();
    ASSERT_NE(pebble, nullptr);
    // (96, 64) is column 3, row 2, the last cell of the 4 x 3 grid. Packing has to bring the
    // pebble to (0, 0), so a sort that did nothing would be noticed.
    ASSERT_TRUE(sack.AddItem(Vec2(96, 64), pebble, true));
    sorter.SortSack();
    EXPECT_EQ(sorter.GetSortMode(), 0);
    EXPECT_EQ(sack.GetItemPosition(pebble->GetObjectId()).x, 0.0f);
    EXPECT_EQ(sack.GetItemPosition(pebble->GetObjectId()).y, 0.0f);

    // Without a sack the sort returns with the mode untouched.
    UISackView unbound;
    unbound.SortSack();
    EXPECT_EQ(unbound.GetSortMode(), 0);
}

TEST_F(SackViewTest, TheItemUnderTheMouseBecomesTheRolloverAndAnEmptyCellChangesNothing)
{
    InventorySack sack;
    UISackView view;
    view.LoadFromRecord("Records/UI/Grid.dbr");
    view.SetSack(&sack);
    BitmapItem* pebble = Pebble();
    ASSERT_NE(pebble, nullptr);
    // Column 1, row 0: on the screen the pebble covers x from 110 + 32 = 142 to 174 and y from 70
    // to 102.
    ASSERT_TRUE(sack.AddItem(Vec2(32, 0), pebble, true));
    view.Update(10);
    ASSERT_EQ(view.GetIcons().size(), 1u);

    struct Case
    {
        const char* name;
        float x;
        float y;
        bool hovered;
    };
    // The grid starts at (100, 50) inside a window at (10, 20).
    for (const Case& c : {Case{"empty cell", 110 + 5, 70 + 5, false}, Case{"the pebble", 110 + 40, 70 + 10, true},
                          Case{"left of the grid", 109, 80, false}, Case{"below the grid", 150, 70 + 96, false}}) {
        // The points are window origin plus grid corner plus an offset. 109 is one pixel left of
        // the grid, and 70 + 96 = 166 is the first row below it, so the lower edge is already
        // outside.
        SCOPED_TRACE(c.name);
        UIWidget* taker = nullptr;
        view.FindHoveredItem(Mouse(c.x, c.y), Vec2(10, 20), &taker);
        EXPECT_EQ(taker, c.hovered ? &view.GetRolloverIcon() : nullptr);
    }
    // The two misses after the pebble's case have not cleared the rollover, so it still names the
    // pebble here.
    UIItemIcon& rollover = view.GetRolloverIcon();
    EXPECT_EQ(rollover.GetItemId(), pebble->GetObjectId());
    EXPECT_TRUE(rollover.GetComparisonFlag());
    EXPECT_FALSE(rollover.GetRequirementFlag());
    EXPECT_FALSE(rollover.GetSellFlag());

    // The view takes every event inside its grid, an empty cell included.
    UIWidget* taker = nullptr;
    // (115, 75) is 5 pixels into the empty first cell. The taker is the view itself and not the
    // rollover icon, since there is no item to show.
    EXPECT_TRUE(view.HandleMouseEvent(Mouse(115, 75), Vec2(10, 20), &taker));
    EXPECT_EQ(taker, &view);
    EXPECT_FALSE(view.HandleMouseEvent(Mouse(5, 5), Vec2(10, 20), &taker));
}

// The hero's own trade offer and the partner's, in an open trade with no
// partner on the line: the grids at (100, 50), 128 x 96.
class SackViewOfferTest : public CharacterWindowTest
{
protected:
    static constexpr const char* kRelic = "Records/Test/QuestRelic.dbr";

    void WriteRecords() override
    {
        CharacterWindowTest::WriteRecords();
        records.Record(kRelic, {{"Class", BitmapItem::RecordClass()}, {"itemClassification", std::string("Quest")}});
    }
    // The trade is opened before the views are bound to its two sacks. Each view has its record by
    // then, so SetSack can size the sack to the grid.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        trades = gGameEngine->GetTradeManager();
        ASSERT_NE(trades, nullptr);
        trades->OpenTradeWindow();
        for (UISackView* view : {&mine, &his}) {
            view->LoadFromRecord(kGrid);
            view->SetInGameUI(ui.get());
        }
        mine.SetSack(&trades->GetMyTradeState().GetInventorySack());
        his.SetSack(&trades->GetHisTradeState().GetInventorySack());
    }
    void TearDown() override
    {
        // The cursor lets go of its handler and the trade shuts down before the base class takes
        // the world apart, so neither is left holding items that are gone.
        Cursor().SetCursorHandler(nullptr);
        trades->ShutDown();
        CharacterWindowTest::TearDown();
    }
    // A bag item of the shown bag, picked up onto the cursor.
    uint32_t Hold(const char* record, int column = 0)
    {
        // Returns the held item's id, or 0 after a recorded failure when there is no handler. The
        // handler gets its player and its id before the cursor receives it.
        const uint32_t id = InBag(record, column, 0);
        Item* item = ObjectManager::Get()->GetObject<Item>(id);
        CursorHandler* handler = item != nullptr ? item->CreatePrimaryCursorHandler(hero) : nullptr;
        EXPECT_NE(handler, nullptr);
        if (handler == nullptr)
            return 0;
        handler->SetPlayer(hero);
        handler->SetId(id);
        Cursor().SetCursorHandler(handler, true);
        return id;
    }
    // 0 means no handler or a handler without an item; a test that needs the cursor truly empty
    // has to check the handler itself.
    uint32_t Held() { return Cursor().GetCursorHandler() != nullptr ? Cursor().GetCursorHandler()->GetId() : 0; }
    // The origin is (0, 0), so the coordinates are the grid corner plus an offset. The taker is
    // cleared first so that one left by an earlier press cannot satisfy a check.
    bool Press(UISackView& view, float x, float y, bool readOnly = false)
    {
        const InputDevice::MouseEvent event = Mouse(x, y, InputDevice::MouseEvent::TypeLeftDown);
        taker = nullptr;
        return readOnly ? view.HandleMouseEventReadOnly(event, Vec2(), &taker) : view.HandleMouseEvent(event, Vec2(), &taker);
    }
    // Sets both flags so that a later press can be seen to clear them or leave them alone.
    void Accept()
    {
        trades->GetMyTradeState().SetFinalized(true);
        trades->GetHisTradeState().SetFinalized(true);
    }
    // False proves that both acceptances are gone; true proves just that at least one is left.
    bool AnyAccepted() { return trades->GetMyTradeState().GetFinalized() || trades->GetHisTradeState().GetFinalized(); }
    size_t Offered() { return trades->GetMyTradeState().GetInventorySack().GetInventory().size(); }

    TradeManager* trades = nullptr;
    UISackView mine;
    UISackView his;
    UIWidget* taker = nullptr;
};

TEST_F(SackViewOfferTest, AHeldItemIsOfferedOnALeftPressButAQuestItemStaysOnTheCursor)
{
    const uint32_t relic = Hold(kRelic);
    ASSERT_NE(relic, 0u);
    Accept();
    // The view takes the event even though it refuses the item, so the press goes no further while
    // the relic stays held.
    EXPECT_TRUE(Press(mine, 120, 60));
    EXPECT_EQ(taker, &mine);
    EXPECT_EQ(Held(), relic);
    EXPECT_EQ(Offered(), 0u);
    EXPECT_TRUE(AnyAccepted()) << "nothing changed";
    Cursor().SetCursorHandler(nullptr);

    // A move over the grid only places it; the press offers it.
    Hold(kPebble, 2);
    EXPECT_TRUE(mine.HandleMouseEvent(Mouse(120, 60), Vec2(), &taker));
    EXPECT_EQ(Offered(), 0u);
    // The same point as the move before it; the difference in outcome comes from the button alone.
    // A changed offer also withdraws both acceptances.
    EXPECT_TRUE(Press(mine, 120, 60));
    EXPECT_EQ(Held(), 0u);
    EXPECT_EQ(Offered(), 1u);
    EXPECT_FALSE(AnyAccepted());
}

TEST_F(SackViewOfferTest, ALeftPressPicksTheOfferedItemBackAndEvenAnEmptyCellClearsBothAcceptances)
{
    Hold(kPebble);
    ASSERT_TRUE(Press(mine, 120, 60));
    ASSERT_EQ(Offered(), 1u);
    // The next move of the mouse lets go of the spent handler.
    Cursor().UpdateMousePosition(Mouse(121, 61));
    // The presses below are meant to pick up, which needs a cursor with no handler at all.
    ASSERT_EQ(Cursor().GetCursorHandler(), nullptr);
    const uint32_t offered = trades->GetMyTradeState().GetInventorySack().GetInventory().begin()->first;
    // The position is in pixels from the grid's corner, so adding (100, 50) turns it into a point
    // on the screen.
    const Vec2 at = trades->GetMyTradeState().GetInventorySack().GetItemPosition(offered);
    mine.Update(16);

    Accept();
    // Column 3, row 2, the cell farthest from the first one, where the pebble was offered.
    EXPECT_TRUE(Press(mine, 100 + 3 * kCell + 5, 50 + 2 * kCell + 5)) << "an empty cell";
    EXPECT_FALSE(AnyAccepted());
    EXPECT_EQ(Offered(), 1u);
    EXPECT_EQ(Held(), 0u);

    // Accepted again because the press on the empty cell cleared the flags; otherwise the last
    // check would pass whatever the pick-up did.
    Accept();
    EXPECT_TRUE(Press(mine, 100 + at.x + 5, 50 + at.y + 5));
    EXPECT_EQ(Held(), offered);
    EXPECT_EQ(Offered(), 0u);
    EXPECT_FALSE(AnyAccepted());
    EXPECT_FALSE(Press(mine, 20, 20)) << "outside the grid";
}

TEST_F(SackViewOfferTest, ThePartnersOfferOnlyShowsItsItems)
{
    Item* pebble = Carried(kPebble);
    ASSERT_NE(pebble, nullptr);
    ASSERT_TRUE(trades->GetHisTradeState().GetInventorySack().AddItem(Vec2(0, 0), pebble, true));
    his.Update(16);
    Accept();
    // A real left press inside the pebble's cell, sent through the read-only handler: it shows the
    // rollover but moves no item, and the acceptances stand.
    EXPECT_TRUE(Press(his, 110, 60, true));
    EXPECT_EQ(taker, &his.GetRolloverIcon());
    EXPECT_EQ(his.GetRolloverIcon().GetItemId(), pebble->GetObjectId());
    EXPECT_EQ(Held(), 0u);
    EXPECT_TRUE(trades->GetHisTradeState().GetInventorySack().ContainsItem(pebble->GetObjectId()));
    EXPECT_TRUE(AnyAccepted());
    EXPECT_FALSE(Press(his, 20, 20, true));

    UISackView unbound;
    unbound.LoadFromRecord(kGrid);
    // The two handlers differ without a sack: the read-only one declines the event, the ordinary
    // one takes whatever falls inside its grid.
    EXPECT_FALSE(Press(unbound, 110, 60, true)) << "no sack";
    EXPECT_TRUE(Press(unbound, 110, 60)) << "the own grid takes the event without a sack";
}

TEST_F(SackViewOfferTest, ItemsTheHeroCannotUseHaveTheFailsRequirementsBackground)
{
    auto& sack = trades->GetHisTradeState().GetInventorySack();
    ASSERT_TRUE(sack.AddItem(Vec2(0, 0), Carried(kHeavySword), true));
    // Two columns along, which keeps the pebble clear of the sword.
    ASSERT_TRUE(sack.AddItem(Vec2(2 * kCell, 0), Carried(kPebble), true));
    his.Update(16);
    // Discards the shapes drawn so far, so the counts cover this one render.
    TakeShapes();
    his.Render(Canvas(), Vec2(), 1.0f);
    std::vector<Color> fills;
    for (const NullDeviceCall& call : TakeShapes())
        fills.push_back(ColorOf(call));
    // Each channel from the key of its name.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), Color(0.9f, 0.1f, 0.2f, 0.7f)), 1);
    // One fill of each colour for two items: the sword has the failing colour instead of the plain
    // shade, not on top of it.
    EXPECT_EQ(std::count(fills.begin(), fills.end(), Color(0.1f, 0.2f, 0.3f, 0.4f)), 1);
}

} // namespace
} // namespace GAME
