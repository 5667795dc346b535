#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Main/Windows/UISackView.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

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
        for (const auto& [name, width, height] :
             std::vector<std::tuple<std::string, int, int>>{{"Records/UI/Grid.dbr", 128, 96},
                                                            {"Records/UI/NoWidth.dbr", 0, 96},
                                                            {"Records/UI/NoHeight.dbr", 128, 0}})
            records.Record(name, {{"inventoryX", 100}, {"inventoryY", 50}, {"inventoryXSize", width},
                                  {"inventoryYSize", height}});
        Mount();
        MakeGameEngine();
        picture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Pebble.dds", &graphics.GetEngine());
        const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, 1, 2, 3, 255, false);
        ASSERT_EQ(picture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    }

    BitmapItem* Pebble()
    {
        auto* item = ObjectManager::Get()->CreateObjectFromFile<BitmapItem>(kItem);
        if (item != nullptr)
            item->SetBitmap(picture.get());
        return item;
    }

    static InputDevice::MouseEvent Mouse(float x, float y, int type = InputDevice::MouseEvent::TypeState)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        return event;
    }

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
        EXPECT_EQ(view.GetGridRect().x, 100.0f);
    }
}

TEST_F(SackViewTest, SortingMovesPastTheModesThatLeaveTheSackAsItIs)
{
    // Nothing to move: each sort tries seven modes and moves on by six.
    InventorySack empty;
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
    UISackView sorter;
    sorter.LoadFromRecord("Records/UI/Grid.dbr");
    sorter.SetSack(&sack);
    BitmapItem* pebble = Pebble();
    ASSERT_NE(pebble, nullptr);
    ASSERT_TRUE(sack.AddItem(Vec2(96, 64), pebble, true));
    sorter.SortSack();
    EXPECT_EQ(sorter.GetSortMode(), 0);
    EXPECT_EQ(sack.GetItemPosition(pebble->GetObjectId()).x, 0.0f);
    EXPECT_EQ(sack.GetItemPosition(pebble->GetObjectId()).y, 0.0f);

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
        SCOPED_TRACE(c.name);
        UIWidget* taker = nullptr;
        view.FindHoveredItem(Mouse(c.x, c.y), Vec2(10, 20), &taker);
        EXPECT_EQ(taker, c.hovered ? &view.GetRolloverIcon() : nullptr);
    }
    UIItemIcon& rollover = view.GetRolloverIcon();
    EXPECT_EQ(rollover.GetItemId(), pebble->GetObjectId());
    EXPECT_TRUE(rollover.GetComparisonFlag());
    EXPECT_FALSE(rollover.GetRequirementFlag());
    EXPECT_FALSE(rollover.GetSellFlag());

    // The view takes every event inside its grid, an empty cell included.
    UIWidget* taker = nullptr;
    EXPECT_TRUE(view.HandleMouseEvent(Mouse(115, 75), Vec2(10, 20), &taker));
    EXPECT_EQ(taker, &view);
    EXPECT_FALSE(view.HandleMouseEvent(Mouse(5, 5), Vec2(10, 20), &taker));
}

} // namespace
} // namespace GAME
