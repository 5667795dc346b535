/*
 * Tests the two containers for carried items. Inventory is an ordered list of ids that announces
 * additions and feeds the tutorial; InventorySack is a grid in which an item's picture size
 * becomes its footprint and each id maps to a pixel rectangle. The first fixture gives items
 * pictures of chosen sizes, so that searching, dropping, sorting and merging can be checked by
 * exact coordinates. The second starts the engine at small screen sizes, from which the cell size
 * follows. The last loads pictures named by records, from file to footprint, including those that
 * cannot be loaded.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/OneShot.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/NullGraphics.h"
#include "Support/EntityTestPeer.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// Records item-add events for as long as it lives. It registers in the constructor and must
// unregister in the destructor, or a later event would reach a destroyed handler. Create it before
// the additions that are to be seen.
class ItemAddLog : public EventHandlerInterface
{
public:
    ItemAddLog() { EventManager::Get()->Register(kItemAddEventId, this); }
    ~ItemAddLog() override { EventManager::Get()->UnRegister(kItemAddEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The unchecked cast relies on the handler being registered for the item-add event alone.
        const auto* added = static_cast<const GameEvent_ItemAdd*>(event);
        entries.push_back({added->ownerId, added->itemId, added->flag});
    }
    const char* GetHandlerTypeName() const override { return "ItemAddLog"; }

    struct Entry
    {
        uint32_t owner;
        uint32_t item;
        bool flag;
        // Lets whole lists of entries be compared in one expectation, order included.
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
};

// Items from records; sack items get pictures of the asked size.
class InventoryTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kPlain = "Records/Test/Plain.dbr";
    static constexpr const char* kOther = "Records/Test/Other.dbr";
    static constexpr const char* kPrefix = "Records/Test/Prefix.dbr";
    static constexpr const char* kSuffix = "Records/Test/Suffix.dbr";
    static constexpr const char* kRelic = "Records/Test/Relic.dbr";
    static constexpr const char* kPotion = "Records/Test/Potion.dbr";

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kPlain, {{"Class", BitmapItem::RecordClass()}});
        records.Record(kOther, {{"Class", BitmapItem::RecordClass()}});
        records.Record(kRelic, {{"Class", std::string("ItemRelic")}});
        records.Record(kPotion, {{"Class", std::string("OneShot_Potion")}});
        MakeGameEngine();
    }

    BitmapItem* Make(const std::string& record, const std::string& prefix = "", const std::string& suffix = "")
    {
        auto* item = ObjectManager::Get()->CreateObjectFromFile<BitmapItem>(record);
        EXPECT_NE(item, nullptr) << record;
        // Affixes are given through a replica info in which just the two names are filled in;
        // without any affix the item keeps what its record gave it.
        if (item != nullptr && (!prefix.empty() || !suffix.empty())) {
            ItemReplicaInfo info;
            info.prefixName = prefix;
            info.suffixName = suffix;
            item->SetItemReplicaInfo(info);
        }
        return item;
    }

    // An item whose picture is width x height pixels.
    BitmapItem* Sized(int width, int height, const std::string& record = kPlain)
    {
        BitmapItem* item = Make(record);
        if (item == nullptr)
            return nullptr;
        // One texture per size, made on first use: the lookup inserts an empty pointer, which is
        // then filled. Items get the raw pointer, so the map keeps ownership and must not drop an
        // entry while an item uses it.
        auto& texture = textures[{width, height}];
        if (!texture) {
            texture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Item.dds", &graphics.GetEngine());
            const std::vector<uint8_t> bytes = WriteSolidDds(width, height, 1, 2, 3, 255, false);
            EXPECT_EQ(texture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        }
        item->SetBitmap(texture.get());
        return item;
    }

    // Throws if the sack does not hold the id, which fails the test instead of returning a made-up
    // rectangle.
    static Rect At(const InventorySack& sack, uint32_t id) { return sack.GetInventory().at(id); }

    // Declared before the textures, so it is destroyed after them; they are built on its engine.
    NullGraphics graphics;
    std::map<std::pair<int, int>, std::unique_ptr<GraphicsTexture>> textures;
};

TEST_F(InventoryTest, AddingAnnouncesNewItemsOnceAndAlwaysFeedsTheTutorial)
{
    ItemAddLog log;
    Inventory inventory;
    inventory.SetOwner(77);
    inventory.SetGender(Character_GenderFemale);
    Object* relic = ObjectManager::Get()->CreateObjectFromFile(kRelic);
    ASSERT_NE(relic, nullptr);
    const uint32_t relicId = relic->GetObjectId();
    BitmapItem* plain = Make(kPlain);
    ASSERT_NE(plain, nullptr);

    inventory.AddItemToInventory(plain->GetObjectId(), false);
    inventory.AddItemToInventory(relicId, true);
    // The second argument of the add call travels unchanged into the event, next to the owner set
    // above.
    EXPECT_EQ(log.entries, (std::vector<ItemAddLog::Entry>{{77, plain->GetObjectId(), false}, {77, relicId, true}}));
    EXPECT_EQ(plain->GetGender(), Character_GenderFemale);
    EXPECT_EQ(inventory.GetInventoryItems(), (std::vector<uint32_t>{plain->GetObjectId(), relicId}));
    // The plain item unlocks no page and the relic unlocks 18, while the counter below rises for
    // both.
    EXPECT_EQ(rules->GetTutorialUnlockList(), (std::vector<int>{18}));
    EXPECT_EQ(rules->GetTutorialCounters().itemsPickedUp, 2);

    // Again, and id 0: the tutorial counts and the gender moves, nothing else.
    inventory.SetGender(Character_GenderMale);
    inventory.AddItemToInventory(plain->GetObjectId(), false);
    inventory.AddItemToInventory(0, false);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(inventory.GetInventoryItems().size(), 2u);
    EXPECT_EQ(plain->GetGender(), Character_GenderMale);
    // Four calls, four counts, even though the repeated id and id 0 added nothing to the list.
    EXPECT_EQ(rules->GetTutorialCounters().itemsPickedUp, 4);

    // Popping takes from the front, so the item added first comes out. With the relic removed as
    // well, the next pop finds an empty list and gives 0.
    EXPECT_EQ(inventory.PopInventoryItem(), plain->GetObjectId());
    inventory.RemoveItemFromInventory(relicId);
    EXPECT_EQ(inventory.PopInventoryItem(), 0u);
}

// Whether an id is held follows every way one leaves: ids come in any order, one taken off the
// front or removed may come back (announced again), and one still held is refused.
TEST_F(InventoryTest, AnIdLeavesByEveryWayAndMayComeBack)
{
    Inventory inventory;
    inventory.SetOwner(5);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 6; ++i) {
        BitmapItem* item = Make(kPlain);
        ASSERT_NE(item, nullptr);
        ids.push_back(item->GetObjectId());
    }
    enum Step { Add, Remove, Pop, Clear };
    // Each row is one step on the same inventory with the list expected after it. Adding 3 again
    // while it is held changes nothing; once popped off the front it may return, but at the end:
    // 0, 5, 1, 3. Removing 2, which was not added, has no effect, and 1 is accepted again after
    // the clearing.
    struct Case
    {
        Step step;
        int index; // into ids; for Pop, the index expected off the front
        std::vector<int> held;
    } cases[] = {
        {Add, 3, {3}},          {Add, 0, {3, 0}},          {Add, 5, {3, 0, 5}},       {Add, 3, {3, 0, 5}},
        {Add, 1, {3, 0, 5, 1}}, {Pop, 3, {0, 5, 1}},       {Add, 3, {0, 5, 1, 3}},    {Remove, 5, {0, 1, 3}},
        {Add, 0, {0, 1, 3}},    {Add, 5, {0, 1, 3, 5}},    {Remove, 2, {0, 1, 3, 5}}, {Pop, 0, {1, 3, 5}},
        {Clear, 0, {}},         {Add, 1, {1}},
    };
    ItemAddLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << (&c - cases));
        const size_t announced = log.entries.size();
        // Worked out before the step and by searching the list itself, so the expected number of
        // events does not lean on IsItemInInventory, which is under test too.
        const bool fresh = std::find(inventory.GetInventoryItems().begin(), inventory.GetInventoryItems().end(),
                                     ids[c.index]) == inventory.GetInventoryItems().end();
        switch (c.step) {
        case Add:
            inventory.AddItemToInventory(ids[c.index], false);
            EXPECT_EQ(log.entries.size(), announced + (fresh ? 1 : 0));
            break;
        case Remove: inventory.RemoveItemFromInventory(ids[c.index]); break;
        case Pop: EXPECT_EQ(inventory.PopInventoryItem(), ids[c.index]); break;
        case Clear: inventory.DestroyAllObjects(); break;
        }
        std::vector<uint32_t> held;
        for (int index : c.held)
            held.push_back(ids[index]);
        EXPECT_EQ(inventory.GetInventoryItems(), held);
        // Asks about all six ids, so an id that has left but is still reported as held is caught
        // as well as a missing one.
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(inventory.IsItemInInventory(ids[i]), std::find(held.begin(), held.end(), ids[i]) != held.end())
                << i;
    }
}

// One page at most, by the first kind in the order potion, bag, relic, scroll, artifact that
// the item's class is or descends from.
TEST_F(InventoryTest, AnItemsKindPicksTheTutorialPage)
{
    struct Case
    {
        const char* className;
        std::vector<int> pages;
        bool potion;
    };
    const Case cases[] = {
        {"OneShot_PotionHealth", {13}, true},
        {"OneShot_PotionMana", {13}, true},
        {"OneShot_Potion", {}, false},
        {"OneShot_Scroll", {40}, false}, // a potion kind, but neither health nor mana
        {"OneShot_Sack", {24}, false},
        {"ItemRelic", {18}, false},
        {"ItemCharm", {18}, false},
        {"ItemArtifact", {39}, false},
        {"ItemArtifactFormula", {}, false},
        {"OneShot_Gold", {}, false},
        {"BitmapItem", {}, false},
    };
    // Gives each class a record of its own. They are all written before the single mount that
    // precedes the first item.
    auto recordOf = [](const Case& c) { return std::string("Records/Test/Kind") + c.className + ".dbr"; };
    for (const Case& c : cases)
        records.Record(recordOf(c), {{"Class", std::string(c.className)}});
    Mount();
    Inventory inventory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(recordOf(c));
        ASSERT_NE(item, nullptr);
        // The inventory is shared by all cases, but the tutorial starts afresh, so the pages and
        // the count of 1 belong to this item alone.
        rules->ResetTutorialState();
        inventory.AddItemToInventory(item->GetObjectId(), true);
        EXPECT_EQ(rules->GetTutorialUnlockList(), c.pages);
        EXPECT_EQ(rules->GetTutorialCounters().potionPickedUp, c.potion);
        EXPECT_EQ(rules->GetTutorialCounters().itemsPickedUp, 1);
    }
}

TEST_F(InventoryTest, MatchingByRecordAndAffixesSkipsStaleIds)
{
    Inventory inventory;
    // An id that names nothing (an item destroyed behind the list's back)
    // comes first, so every later item sits behind it.
    inventory.AddItemToInventory(987654, true);
    BitmapItem* bare = Make(kPlain);
    BitmapItem* prefixed = Make(kPlain, kPrefix);
    BitmapItem* both = Make(kOther, kPrefix, kSuffix);
    BitmapItem* broken = Make(kOther);
    ASSERT_TRUE(bare && prefixed && both && broken);
    // Has the same record as the item with both affixes but none of its own, and is the one item
    // here that is not complete.
    broken->SetComplete(false);
    for (const BitmapItem* item : {bare, prefixed, both, broken})
        inventory.AddItemToInventory(item->GetObjectId(), true);

    // Lookup by record path ignores letter case and the kind of slash, and gets past the stale id
    // at the front.
    EXPECT_TRUE(inventory.IsItemInInventory(std::string("records\\TEST\\plain.dbr")));
    EXPECT_FALSE(inventory.IsItemInInventory(std::string(kRelic)));

    const std::string prefixOtherCase = "RECORDS\\test\\prefix.DBR";
    // The lists hold alternatives: an item matches if its prefix is one of those given, and
    // likewise its suffix. An empty list matches just items without that affix, so asking for the
    // plain record alone counts 1 and not 2.
    struct Case
    {
        const char* base;
        std::vector<std::string> prefixes;
        std::vector<std::string> suffixes;
        bool completeOnly;
        int count;
    };
    const Case cases[] = {
        {kPlain, {}, {}, false, 1},                       // empty lists ask for no affix
        {kPlain, {prefixOtherCase}, {}, false, 1},        // either case and separator
        {kPlain, {"Records/Test/Nope.dbr", kPrefix}, {}, false, 1},
        {kOther, {kPrefix}, {}, false, 0},                // its suffix is not asked for
        {kOther, {kPrefix}, {kSuffix}, false, 1},
        {kOther, {}, {}, false, 1},                       // the incomplete one
        {kOther, {}, {}, true, 0},
        {kRelic, {}, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(inventory.GetItemCount(c.base, c.prefixes, c.suffixes, c.completeOnly), c.count);
        // Must agree with the count in each case: true exactly when at least one item matches.
        EXPECT_EQ(inventory.HasItemInInventory(c.base, c.prefixes, c.suffixes, c.completeOnly), c.count > 0);
    }
}

TEST_F(InventoryTest, FreePlaceSearchInBothOrders)
{
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "column by column" : "row by row");
        InventorySack sack;
        // With cells of 32 pixels, 384 x 160 gives 12 columns and 5 rows.
        sack.SetDims(384, 160, vertical);
        ASSERT_EQ(sack.GetGridWidth(), 12u);
        ASSERT_EQ(sack.GetGridHeight(), 5u);
        BitmapItem* first = Sized(64, 96);
        BitmapItem* second = Sized(64, 96);
        EXPECT_EQ(sack.AddItemAndReturnPoint(first), Vec2(0, 0));
        // Both orders end at the same spot. An item of 64 x 96 takes 2 x 3 cells; below the first
        // one just 2 of the 5 rows are left, so even the search down the columns has to move on to
        // x = 64.
        EXPECT_EQ(sack.AddItemAndReturnPoint(second), Vec2(64, 0));
        EXPECT_EQ(At(sack, second->GetObjectId()), Rect(64, 0, 64, 96));
    }
}

TEST_F(InventoryTest, FootprintIsAtLeastACellAndSpillsIntoTheNext)
{
    struct Case
    {
        int width;
        int height;
        bool roomForACellBeside;
    };
    // A two-cell sack: a 20 x 20 picture fills one cell, a 40 x 32 one both.
    const Case cases[] = {{20, 20, true}, {32, 32, true}, {40, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        InventorySack sack;
        sack.SetDims(64, 32, false);
        BitmapItem* item = Sized(c.width, c.height);
        ASSERT_TRUE(sack.AddItem(item, true));
        // A picture smaller than a cell is widened to 32, while a larger one keeps its pixel size:
        // 40 stays 40. Those 8 extra pixels already reach into the second cell, which is then no
        // longer free.
        EXPECT_EQ(At(sack, item->GetObjectId()),
                  Rect(0, 0, std::max(c.width, 32), std::max(c.height, 32)));
        EXPECT_EQ(sack.IsSpaceForItem(Sized(32, 32)), c.roomForACellBeside);
    }
    // A null item is refused both by the search for a place and by the drop at a point.
    EXPECT_FALSE(InventorySack().AddItem(nullptr, true));
    EXPECT_FALSE(InventorySack().AddItem(Vec2(0, 0), nullptr, false));
}

// Without a picture an item has no footprint: no place is found or taken, a
// drag shows nothing, and waiting for a place it leaves the sack.
TEST_F(InventoryTest, AnItemWithoutAPictureFindsNoPlace)
{
    InventorySack sack;
    BitmapItem* bare = Make(kPlain);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(sack.IsSpaceForItem(bare));
    EXPECT_FALSE(sack.AddItem(bare, true));
    EXPECT_EQ(sack.AddItemAndReturnPoint(bare), Vec2(-1, -1));
    EXPECT_FALSE(sack.AddItem(Vec2(0, 0), bare, false));
    // A refused drop must not play the drop sound.
    EXPECT_EQ(bare->dropSounds, 0);
    EXPECT_TRUE(sack.GetInventory().empty());

    std::vector<Rect> conflicts;
    // Filled with a value no placement would give, so the comparison below shows that the call
    // left it alone.
    Rect placement(7, 7, 7, 7);
    sack.GetConflicts(Vec2(16, 16), bare, conflicts, placement);
    EXPECT_EQ(placement, Rect(7, 7, 7, 7));

    // A picture that did not load (no pixels) counts as none.
    GraphicsTexture unloaded(nullptr, "Textures/Missing.dds", &graphics.GetEngine());
    bare->SetBitmap(&unloaded);
    EXPECT_FALSE(sack.IsSpaceForItem(bare));

    // With false the item goes in without looking for a place, so no footprint is needed yet.
    // Arranging then finds none, returns false and takes it out.
    ASSERT_TRUE(sack.AddItem(bare, false));
    EXPECT_FALSE(sack.ArrangeUnpositionedItems());
    EXPECT_FALSE(sack.ContainsItem(bare->GetObjectId()));
}

TEST_F(InventoryTest, EdgesTouchWithoutConflictAndDropsSnapIntoTheGrid)
{
    InventorySack sack;
    sack.SetDims(384, 160, false);
    BitmapItem* left = Sized(64, 64);
    BitmapItem* right = Sized(64, 64);
    // The last argument silences the drop: the left item goes in without a sound, the right one,
    // with false, plays it once.
    ASSERT_TRUE(sack.AddItem(Vec2(0, 0), left, true));
    ASSERT_TRUE(sack.AddItem(Vec2(64, 0), right, false));
    EXPECT_EQ(left->dropSounds, 0);
    EXPECT_EQ(right->dropSounds, 1);
    // An item covers its left and top edge but not its right and bottom one. So x = 64 belongs to
    // the right-hand item alone, and y = 64 is already below both.
    EXPECT_EQ(sack.GetItemUnderPoint(Vec2(63.9f, 10)), left->GetObjectId());
    EXPECT_EQ(sack.GetItemUnderPoint(Vec2(64, 10)), right->GetObjectId());
    EXPECT_EQ(sack.GetItemUnderPoint(Vec2(10, 64)), 0u);

    struct Case
    {
        Vec2 point;
        Rect placement;
        std::vector<Rect> conflicts;
    };
    // The corner is the point minus half the item plus half a cell, rounded down to a cell. For
    // (48, 56): x = 48 - 32 + 16 = 32 and y = 56 - 32 + 16 = 40, which becomes 32. The far limits
    // are the grid less the item: 384 - 64 = 320 and 160 - 64 = 96.
    const Case cases[] = {
        // Centred on the point, half a cell on: lands right beside both.
        {Vec2(144, 16), Rect(128, 0, 64, 64), {}},
        {Vec2(80, 16), Rect(64, 0, 64, 64), {Rect(64, 0, 64, 64)}},
        {Vec2(48, 56), Rect(32, 32, 64, 64), {Rect(0, 0, 64, 64), Rect(64, 0, 64, 64)}},
        // Pulled back inside the grid from beyond either edge.
        {Vec2(-500, 900), Rect(0, 96, 64, 64), {}},
        {Vec2(900, -500), Rect(320, 0, 64, 64), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        // Starts with one entry to show that the caller has to clear the list itself between
        // calls.
        std::vector<Rect> conflicts{Rect(1, 2, 3, 4)};
        Rect placement;
        sack.GetConflicts(c.point, Sized(64, 64), conflicts, placement);
        EXPECT_EQ(placement, c.placement);
        std::vector<Rect> expected{Rect(1, 2, 3, 4)}; // appended to, not cleared
        expected.insert(expected.end(), c.conflicts.begin(), c.conflicts.end());
        EXPECT_EQ(conflicts, expected);
    }
    // Column 100 / 32 = 3 and row 40 / 32 = 1, both rounded down, give the cell at 96, 32.
    EXPECT_EQ(sack.GetRectUnderPoint(Vec2(100, 40)), Rect(96, 32, 32, 32));
    // A point below the grid does not keep its column: the result is a cell at x = 0 just under
    // the last row, 5 x 32 = 160.
    EXPECT_EQ(sack.GetRectUnderPoint(Vec2(100, 400)), Rect(0, 160, 32, 32));
    // The fraction is kept; a caller that needs a whole cell has to round.
    EXPECT_EQ(sack.PixelsToGrid(Vec2(48, 80)), Vec2(1.5f, 2.5f));
    // An unknown id gives 0, 0, which is also a real place, so the result alone does not tell
    // whether the item is in the sack.
    EXPECT_EQ(sack.GetItemPosition(12345), Vec2(0, 0));
}

TEST_F(InventoryTest, UnpositionedItemsArePlacedOrLeaveTheSack)
{
    InventorySack sack;
    sack.SetDims(64, 64, false);
    BitmapItem* fits = Sized(64, 32);
    BitmapItem* alsoFits = Sized(64, 32);
    BitmapItem* tooMany = Sized(32, 32);
    for (BitmapItem* item : {fits, alsoFits, tooMany})
        ASSERT_TRUE(sack.AddItem(item, false));
    // A rectangle of -1 marks an item that is held but has no place yet.
    EXPECT_EQ(At(sack, fits->GetObjectId()), Rect(-1, -1, -1, -1));

    // The two wide items fill both rows of the 64 x 64 sack, so nothing is left for the third.
    // False reports that an item had to leave.
    EXPECT_FALSE(sack.ArrangeUnpositionedItems());
    EXPECT_EQ(At(sack, fits->GetObjectId()), Rect(0, 0, 64, 32));
    EXPECT_EQ(At(sack, alsoFits->GetObjectId()), Rect(0, 32, 64, 32));
    EXPECT_FALSE(sack.ContainsItem(tooMany->GetObjectId()));
    // The item without a place is gone, so there is nothing left to arrange and the answer is
    // true.
    EXPECT_TRUE(sack.ArrangeUnpositionedItems());
}

TEST_F(InventoryTest, SortPacksByModeAndKeepsAnUnpackableLayout)
{
    // A 4 x 2 grid: a tall item (1 x 2) first by id, then a wide one (2 x 1), then a cell.
    auto fill = [&](InventorySack& sack) {
        sack.SetDims(128, 64, false);
        BitmapItem* cell = nullptr;
        BitmapItem* tall = Sized(32, 64);
        BitmapItem* wide = Sized(64, 32, kOther); // names order the equal areas
        cell = Sized(32, 32);
        // This starting layout matches none of the results expected below, so the first sort has
        // to move something in each mode.
        sack.AddItem(Vec2(96, 0), tall, true);
        sack.AddItem(Vec2(0, 32), wide, true);
        sack.AddItem(Vec2(64, 32), cell, true);
        return std::vector<uint32_t>{tall->GetObjectId(), wide->GetObjectId(), cell->GetObjectId()};
    };
    struct Case
    {
        unsigned mode;
        std::vector<Vec2> positions; // tall, wide, cell
    };
    // Items are taken in the mode's order and each gets the first free place in its direction. In
    // mode 0 the tall item fills column 0 and the wide one the top of columns 1 and 2, so the
    // cell, searching downwards, lands under it at 32, 32. In mode 1 the search stays in the top
    // row and reaches column 3, at 96, 0.
    const Case cases[] = {
        {0, {Vec2(0, 0), Vec2(32, 0), Vec2(32, 32)}},  // tallest first, down the columns
        {1, {Vec2(0, 0), Vec2(32, 0), Vec2(96, 0)}},   // tallest first, along the rows
        {2, {Vec2(64, 0), Vec2(0, 0), Vec2(0, 32)}},   // widest first, down the columns
        {3, {Vec2(64, 0), Vec2(0, 0), Vec2(96, 0)}},   // widest first, along the rows
        {4, {Vec2(64, 0), Vec2(0, 32), Vec2(0, 0)}},   // smallest first, down the columns
        {5, {Vec2(96, 0), Vec2(32, 0), Vec2(0, 0)}},   // smallest first, along the rows
        {7, {Vec2(0, 0), Vec2(32, 0), Vec2(96, 0)}},   // as mode 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        InventorySack sack;
        const std::vector<uint32_t> ids = fill(sack);
        EXPECT_TRUE(sack.Sort(c.mode));
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(sack.GetItemPosition(ids[i]), c.positions[i]) << i;
        // The result tells whether anything moved, so false does not by itself mean a failure.
        EXPECT_FALSE(sack.Sort(c.mode)); // nothing moves the second time
    }

    InventorySack crowded;
    crowded.SetDims(64, 32, false);
    BitmapItem* a = Sized(64, 32);
    BitmapItem* b = Sized(32, 32);
    crowded.AddItem(Vec2(0, 0), a, true);
    crowded.AddItem(Vec2(32, 0), b, true); // overlapping: cannot all be packed
    // The two items need three cells and the sack has two. The sort works out the whole layout or
    // changes nothing, so the second item is still where it was put.
    EXPECT_FALSE(crowded.Sort(1));
    EXPECT_EQ(crowded.GetItemPosition(b->GetObjectId()), Vec2(32, 0));
}

TEST_F(InventoryTest, PotionsMergeUpToFourOfOneRecord)
{
    auto potion = [&](unsigned stack) {
        auto* made = ObjectManager::Get()->CreateObjectFromFile<OneShot_Potion>(kPotion);
        EXPECT_NE(made, nullptr);
        if (made != nullptr)
            made->SetStackCount(stack);
        return made;
    };
    struct Case
    {
        unsigned held;
        bool merged;
    };
    // 3 + 1 = 4 just fits and the held stack grows; a stack of 4 is full, so the potion is refused
    // and the count stays.
    for (const Case& c : {Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE(c.held);
        InventorySack sack;
        OneShot_Potion* held = potion(c.held);
        // The held potion has no place in the grid; merging looks at what the sack holds, not at
        // where it lies.
        ASSERT_TRUE(sack.AddItem(held, false));
        EXPECT_EQ(sack.GobblePotion(potion(1)), c.merged);
        EXPECT_EQ(held->GetNumberInStack(), c.merged ? 4u : c.held);
    }
    InventorySack sack;
    EXPECT_FALSE(sack.GobblePotion(nullptr));
}

TEST_F(InventoryTest, RecreatedItemsGoToTheMainPlayerWithNewIds)
{
    InventorySack sack;
    BitmapItem* item = Make(kPlain, kPrefix);
    ASSERT_TRUE(sack.AddItem(item, false));
    ASSERT_TRUE(sack.AddItem(Make(kOther), false));
    // The map is ordered by id, and the test takes the highest one to be the second item's. Its
    // object is destroyed while the id stays in the sack, so just one of the two entries can be
    // created anew.
    const uint32_t goneId = sack.GetInventory().rbegin()->first;
    ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(goneId), __FILE__, __LINE__);

    RecordingInboundInterface made;
    // Catches the creation requests instead of letting them run. The pointer is to a local object,
    // so it is cleared right after the call.
    GameEngineTestPeer::SetNetworkInterface(*rules, &made);
    sack.DeleteAndCreateAllItemsFor(nullptr);
    GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
    EXPECT_TRUE(sack.GetInventory().empty());
    ASSERT_EQ(made.createdItems.size(), 1u);
    const ItemReplicaInfo& copy = made.createdItems[0].item;
    // The request carries id 0 and not the old id, while the affixes are kept.
    EXPECT_EQ(copy.objectId, 0u);
    EXPECT_EQ(copy.prefixName, kPrefix);
    EXPECT_NE(ObjectManager::Get()->GetObject(item->GetObjectId()), nullptr); // the old one stays
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// Sacks on screens smaller than the interface was drawn for.
class SmallScreenSackTest : public EngineFixture
{
protected:
    // Brings the engine up on the null device at the given screen size. It has to run before a
    // sack is made, since the cell size depends on it, and is a separate function because each
    // test needs another size.
    void Open(int width, int height)
    {
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        GraphicsEngineSettings graphics;
        graphics.deviceName = "Null";
        graphics.width = width;
        graphics.height = height;
        ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
        gGameEngine = &rules;
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture and is cleared before the engine
        // is taken down.
        gGameEngine = nullptr;
        EngineFixture::TearDown();
    }

    GameEngine rules;
};

TEST_F(SmallScreenSackTest, CellsFollowTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Open(900, 700));
    InventorySack sack;
    // 900 / 1024 * 32 = 28.125, rounded down to 28. Width and height are scaled apart, so cells
    // need not be square.
    EXPECT_EQ(sack.GetCellWidth(), 28u);
    EXPECT_EQ(sack.GetCellHeight(), 29u);
    sack.SetDims(340, 150, false);
    // 340 / 28 = 12.1 and 150 / 29 = 5.2, rounded down, give 12 columns and 5 rows, the same grid
    // as on a full-sized screen.
    EXPECT_EQ(sack.GetGridWidth(), 12u);
    EXPECT_EQ(sack.GetGridHeight(), 5u);
    EXPECT_EQ(sack.GridToPixels(Vec2(2, 1)), Vec2(56, 29));
}

TEST_F(SmallScreenSackTest, NoCellSizeGivesNoGridPosition)
{
    ASSERT_NO_FATAL_FAILURE(Open(20, 700)); // floor(20 / 1024 * 32) = 0
    InventorySack sack;
    EXPECT_EQ(sack.GetCellWidth(), 0u);
    // With cells of width 0 there is nothing to divide by, so the position is -1, -1, and sorting
    // declines as well.
    EXPECT_EQ(sack.PixelsToGrid(Vec2(10, 10)), Vec2(-1, -1));
    EXPECT_FALSE(sack.Sort(0));
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// Pictures named by the records, loaded through the engine: the picture's
// size is the footprint, and an item whose picture is missing has none.
class SackPictureTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        WriteData("Items/Wide.tex", WriteTex(0, {WriteSolidDds(64, 40, 9, 8, 7, 255, false)}));
        // Three bytes that are no picture: the file is found, but loading it fails. Missing.tex,
        // named below, is not written at all.
        WriteData("Items/Broken.tex", {1, 2, 3});
        records.Record("Records/Items/Wide.dbr", {{"Class", std::string("OneShot_Potion")},
                                                  {"bitmap", std::string("Items/Wide.tex")}});
        records.Record("Records/Items/Missing.dbr", {{"Class", std::string("OneShot")},
                                                     {"bitmap", std::string("Items/Missing.tex")}});
        records.Record("Records/Items/Broken.dbr", {{"Class", std::string("OneShot")},
                                                    {"bitmap", std::string("Items/Broken.tex")}});
        // Names no picture whatsoever, unlike the two records above, whose pictures are named but
        // cannot be loaded.
        records.Record("Records/Items/Unnamed.dbr", {{"Class", std::string("OneShot")}});
        WriteData("Items/Tall.tex", WriteTex(0, {WriteSolidDds(32, 64, 9, 8, 7, 255, false)}));
        // A relic shows its shard until it is complete.
        for (const auto& [record, level] : {std::pair{"Records/Items/Shard.dbr", 1}, {"Records/Items/Relic.dbr", 3}})
            records.Record(record, {{"Class", std::string("ItemRelic")},
                                    {"shardBitmap", std::string("Items/Wide.tex")},
                                    {"relicBitmap", std::string("Items/Tall.tex")},
                                    {"relicLevel", level},
                                    {"completedRelicLevel", 3}});
        // Comes after the last record has been written, so the tests find them all.
        ASSERT_TRUE(records.Mount());
    }
    void TearDown() override
    {
        // The items go first, while the engine that loaded their pictures is still up.
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    GameRecordWriter records;
};

TEST_F(SackPictureTest, APictureSizesTheItemAndAMissingOneKeepsItOut)
{
    // The shard, at level 1 of 3, shows the wide picture and the complete relic, at 3 of 3, the
    // tall one. A height of 40 is kept as it is and not rounded up to two full cells.
    const struct
    {
        const char* record;
        Rect place; // width 0: refused
    } cases[] = {
        {"Records/Items/Wide.dbr", Rect(0, 0, 64, 40)},
        {"Records/Items/Missing.dbr", Rect()},
        {"Records/Items/Broken.dbr", Rect()},
        {"Records/Items/Unnamed.dbr", Rect()},
        {"Records/Items/Shard.dbr", Rect(0, 0, 64, 40)},
        {"Records/Items/Relic.dbr", Rect(0, 0, 32, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        ItemReplicaInfo info;
        info.baseName = c.record;
        Item* item = Item::CreateItem(info);
        ASSERT_NE(item, nullptr);
        // Preset so that an empty result proves the call cleared it. The name is given even where
        // the picture fails to load; only the record without one yields an empty name.
        std::string name = "unchanged";
        item->GetBitmapName(name);
        EXPECT_EQ(name.empty(), std::string(c.record) == "Records/Items/Unnamed.dbr");
        // A new sack for each item, so one that fits always lands at 0, 0.
        InventorySack sack;
        sack.SetDims(384, 160, false);
        const bool placed = c.place.width > 0.0f;
        EXPECT_EQ(sack.IsSpaceForItem(item), placed);
        EXPECT_EQ(sack.AddItemAndReturnPoint(item), placed ? Vec2(0, 0) : Vec2(-1, -1));
        if (placed) {
            EXPECT_EQ(sack.GetInventory().at(item->GetObjectId()), c.place);
        } else {
            // Naming a point does not help: an item without a footprint is refused there too.
            EXPECT_FALSE(sack.AddItem(Vec2(32, 32), item, true));
        }
        EXPECT_EQ(sack.ContainsItem(item->GetObjectId()), placed);
    }
}

} // namespace
} // namespace GAME
