/*
 * Drives the hero's item controllers through their public calls and checks the state they report
 * afterwards. The fixture writes the item records first and builds the game engine on top of them;
 * Make then turns a record into a live object, and the bags, equipment and trade are handed its
 * object id, not the pointer. Bitmap items share one 32 by 32 picture, so a sack of that size
 * holds exactly one of them, which is how the tests make a bag full. Most tests run as a sequence
 * in which each step builds on the state the previous one left.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CursorDoubles.h"
#include "Support/Game/ItemRecords.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {
namespace {

// The hero's bags, equipment slots, relic checks, hot slots and trade offers
// over items made from records; a potion stack holds three at most.
class PlayerItemsTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kPotion = "Records/Test/Potion.dbr";
    static constexpr const char* kPlain = "Records/Test/Plain.dbr";
    static constexpr const char* kRelic = "Records/Test/Relic.dbr";
    static constexpr const char* kOtherRelic = "Records/Test/OtherRelic.dbr";
    static constexpr const char* kEpicSword = "Records/Items/EpicSword.dbr";

    void SetUp() override
    {
        // The base goes first, then the records, then the engine, so the stack limit of three is
        // already on record when MakeGameEngine runs.
        CharacterWorldTest::SetUp();
        records.Record(GameEngine::kRecordPath, {{"potionStackLimit", int32_t{3}}});
        records.Record(kPotion, {{"Class", BitmapPotion::RecordClass()}, {"useDelayTime", 1.5f}});
        records.Record(kPlain, {{"Class", BitmapItem::RecordClass()}});
        // The two relics differ in nothing but their path, so a refusal between them can come only
        // from their being different kinds. Sword and ring are the only item types they list,
        // which makes the shield the forbidden case.
        for (const char* relic : {kRelic, kOtherRelic})
            records.Record(relic, {{"Class", std::string("ItemRelic")},
                                   {"completedRelicLevel", int32_t{3}},
                                   {"sword", true},
                                   {"ring", true}});
        ItemRecords items(records);
        items.Sword();
        // The same sword with one field replaced, stored under its own path so that the ordinary
        // and the epic one exist side by side.
        items.Sword({{"itemClassification", std::string("Epic")}}, kEpicSword);
        items.Shield();
        items.Ring();
        MakeGameEngine();
        // Copies made from the records (a trade's offer) take one cell.
        BitmapItem::DefaultPicture() = Picture();
    }

    void TearDown() override
    {
        // The default picture is static and outlives the test, while the texture it points to
        // belongs to this fixture. Without the reset the next user would hold a dangling pointer.
        BitmapItem::DefaultPicture() = nullptr;
        CharacterWorldTest::TearDown();
    }

    // Builds the texture on the first call and returns the same one afterwards. The fixture keeps
    // ownership; items receive a bare pointer.
    GraphicsTexture* Picture()
    {
        if (!texture) {
            texture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Item.dds", &graphics.GetEngine());
            const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, 1, 2, 3, 255, false);
            EXPECT_EQ(texture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        }
        return texture.get();
    }

    // Creates an object from its record and gives it the picture if T is one of the two bitmap
    // classes. The choice goes by T, not by the record's class: Make<Item>(kPlain) skips
    // SetBitmap.
    template <typename T>
    T* Make(const std::string& record)
    {
        // A failed creation is reported and null still returned, because the ASSERT macros work
        // only in functions returning void. Callers that use the result at once rely on the record
        // being there.
        T* item = ObjectManager::Get()->CreateObjectFromFile<T>(record);
        EXPECT_NE(item, nullptr) << record;
        if constexpr (std::is_same_v<T, BitmapPotion> || std::is_same_v<T, BitmapItem>)
            if (item != nullptr)
                item->SetBitmap(Picture());
        return item;
    }

    // Declared before the texture, which was given this engine: members are destroyed in reverse
    // order, so the texture goes while the engine still exists.
    NullGraphics graphics;
    std::unique_ptr<GraphicsTexture> texture;
};

TEST_F(PlayerItemsTest, PotionsStackUpToTheLimitAndAFullStackStartsANewOne)
{
    PlayerInventoryCtrl bags;
    std::vector<BitmapPotion*> potions;
    // Potion 0 opens a stack, 1 and 2 slip under it, and 3 meets a full stack and needs a cell of
    // its own.
    for (int i = 0; i < 4; ++i) {
        potions.push_back(Make<BitmapPotion>(kPotion));
        ASSERT_TRUE(bags.AddItem(potions.back()->GetObjectId(), false));
    }
    // Three share the first stack without taking room; the fourth lies apart.
    const auto& sack = bags.GetInventoryInSack(0);
    EXPECT_EQ(sack.size(), 2u);
    EXPECT_EQ(sack.count(potions[0]->GetObjectId()), 1u);
    EXPECT_EQ(sack.count(potions[3]->GetObjectId()), 1u);
    // The count covers the potions underneath and leaves out the visible one: two hidden and one
    // shown make the limit of three.
    EXPECT_EQ(potions[0]->GetNumberInStack(), 2u);
    EXPECT_TRUE(potions[0]->IsStackFull());
    // Another case and the other slash still name the same record, so the total is the three
    // stacked plus the single one.
    EXPECT_EQ(bags.GetTotalPotions("RECORDS\\test\\potion.dbr"), 4u);
    std::vector<uint32_t> hidden;
    bags.GetPotionsInStack(kPotion, potions[0]->GetObjectId(), hidden);
    EXPECT_EQ(hidden, (std::vector<uint32_t>{potions[1]->GetObjectId(), potions[2]->GetObjectId()}));

    // Taking the visible potion out releases the ones under it.
    std::vector<uint32_t> released;
    EXPECT_TRUE(bags.RemoveItem(potions[0]->GetObjectId(), released));
    EXPECT_EQ(released, hidden);
    EXPECT_EQ(potions[0]->GetNumberInStack(), 0u);
    EXPECT_EQ(bags.GetTotalPotions(kPotion), 1u);
    // The potion is no longer in the bag, so a second removal fails. It must leave the released
    // list as it was, since the next step feeds that list back in.
    EXPECT_FALSE(bags.RemoveItem(potions[0]->GetObjectId(), released));

    // Put back with them at a place of its own choosing.
    EXPECT_TRUE(bags.AddStackedItem(Vec2(64, 64), potions[0]->GetObjectId(), released, -1));
    EXPECT_EQ(bags.GetTotalPotions(kPotion), 4u);
    // The given point becomes the top left corner; width and height come from the 32 by 32
    // picture.
    EXPECT_EQ(sack.at(potions[0]->GetObjectId()), Rect(64, 64, 32, 32));
    EXPECT_EQ(potions[0]->GetNumberInStack(), 2u);
}

TEST_F(PlayerItemsTest, DrinkingPopsHiddenPotionsFirstAndTheKindWaitsForItsCooldown)
{
    PlayerInventoryCtrl bags;
    std::vector<BitmapPotion*> potions;
    for (int i = 0; i < 3; ++i) {
        potions.push_back(Make<BitmapPotion>(kPotion));
        ASSERT_TRUE(bags.AddItem(potions.back()->GetObjectId(), false));
    }
    const uint32_t visible = potions[0]->GetObjectId();
    struct Step
    {
        int waitMs;
        bool drunk;
        unsigned left;
        unsigned countShown;
        bool visibleInSack;
    };
    // Each wait adds to the ones before. The first drink starts 1500 ms; after 1000 ms there are
    // 500 left and the try is refused, and 500 more bring it to zero. In the last row the cooldown
    // is over but no potion remains.
    const Step steps[] = {
        {0, true, 2, 1, true},     // the last hidden one goes first
        {1000, false, 2, 1, true}, // 1.5 s of cooldown not yet over
        {500, true, 1, 0, true},
        {1500, true, 0, 0, false}, // the visible one last, out of the bag
        {1500, false, 0, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.waitMs);
        bags.Update(step.waitMs);
        const bool before = bags.GetCurrentCooldown(kPotion) == 0;
        bags.UseOneShot(visible);
        // Whether a potion was drunk is read from the cooldown: it was zero before the call and
        // stands at the full 1500 ms after it. Row two fails the first half, row five the second.
        EXPECT_EQ(before && step.left < 3 && bags.GetCurrentCooldown(kPotion) == 1500, step.drunk);
        EXPECT_EQ(bags.GetTotalPotions(kPotion), step.left);
        EXPECT_EQ(potions[0]->GetNumberInStack(), step.countShown);
        EXPECT_EQ(bags.GetInventoryInSack(0).count(visible) == 1, step.visibleInSack);
    }
}

TEST_F(PlayerItemsTest, BagsPlaceInTheMainSackThenTheSelectedOneAndMarkOthers)
{
    PlayerInventoryCtrl bags;
    // One cell per bag, so each accepted item fills the bag it lands in and the next has to go
    // elsewhere.
    bags.GetSack(0)->SetDims(32, 32, true);
    for (int extra = 0; extra < 3; ++extra)
        EXPECT_TRUE(bags.AddSack());
    // Four bags is the most: the main sack and three more.
    EXPECT_FALSE(bags.AddSack());
    EXPECT_EQ(bags.GetSelectedSackNumber(), 1u);
    // The extra bags can be sized only now that they exist; the main one, number 0, was sized
    // above.
    for (unsigned sack = 1; sack < 4; ++sack)
        bags.GetSack(static_cast<int>(sack))->SetDims(32, 32, true);
    bags.SetSelectedSackNumber(2);

    std::vector<uint32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(Make<BitmapItem>(kPlain)->GetObjectId());
    // The second argument decides whether bags beyond the main sack may be tried. With it, items 0
    // to 3 land in bags 0, 2, 1 and 3, and the fifth finds all four full.
    EXPECT_TRUE(bags.AddItem(ids[0], true));
    EXPECT_FALSE(bags.AddItem(ids[1], false)); // only the main sack, full
    EXPECT_TRUE(bags.AddItem(ids[1], true));   // the selected bag
    EXPECT_TRUE(bags.AddItem(ids[2], true));   // the first other bag
    EXPECT_TRUE(bags.AddItem(ids[3], true));
    EXPECT_FALSE(bags.AddItem(ids[4], true));
    // Indexed by item, not by bag: item 1 lies in bag 2, the selected one, and item 2 in bag 1.
    const unsigned expectedSack[] = {0, 2, 1, 3};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(bags.GetInventoryInSack(static_cast<int>(expectedSack[i])).count(ids[i]), 1u) << i;
    // Bag 2 was selected when its item arrived, so it carries no mark; bags 1 and 3 were filled
    // out of sight.
    EXPECT_FALSE(bags.IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(2));
    EXPECT_TRUE(bags.IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(1));
    EXPECT_TRUE(bags.IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(3));
    EXPECT_FALSE(bags.AddItemToStack(ids[4], 4, false));

    // The shown bag answers for sack -1.
    bags.SetFocusSackNumber(9);
    EXPECT_EQ(bags.GetFocusSackNumber(), 3u);
    EXPECT_EQ(bags.GetItemUnderPoint(Vec2(16, 16), -1), ids[3]);
    std::vector<Rect> conflicts;
    Rect landing;
    EXPECT_TRUE(bags.GetConflicts(Vec2(16, 16), ids[4], conflicts, landing, -1));
    EXPECT_EQ(conflicts, (std::vector<Rect>{Rect(0, 0, 32, 32)}));
    // The id is made up and belongs to no item here, yet the call still returns true, so a true
    // result does not prove that the item exists.
    EXPECT_TRUE(bags.GetConflicts(Vec2(16, 16), 987654, conflicts, landing, -1));
}

TEST_F(PlayerItemsTest, NewItemsGoToTheFirstFreeSlotThatSuitsThemAndPlacingSwaps)
{
    EquipmentCtrl equipment;
    // The sword's level requirement would otherwise refuse it, as the last check of this test
    // shows.
    equipment.SetIgnoreRequirements(true);
    struct Case
    {
        const char* record;
        bool placed;
        EquipmentCtrlLocation slot;
    };
    // The order of rows matters, since every accepted item stays in its slot. The third ring finds
    // both fingers taken, the second sword comes when both hands are full, and the plain item is
    // no equipment.
    const Case cases[] = {
        {ItemRecords::kRing, true, EquipmentCtrlLocation_Finger1},
        {ItemRecords::kRing, true, EquipmentCtrlLocation_Finger2},
        {ItemRecords::kRing, false, EquipmentCtrlLocation_None},
        {ItemRecords::kSword, true, EquipmentCtrlLocation_HandRight},
        {ItemRecords::kShield, true, EquipmentCtrlLocation_HandLeft},
        {ItemRecords::kSword, false, EquipmentCtrlLocation_None},
        {kPlain, false, EquipmentCtrlLocation_None},
    };
    std::vector<uint32_t> placed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const uint32_t id = Make<Item>(c.record)->GetObjectId();
        EXPECT_EQ(equipment.AutoInsertItem(id), c.placed);
        if (c.placed) {
            EXPECT_EQ(equipment.GetItem(c.slot), id);
            // Only accepted items are kept, so the indexes used below are 0 and 1 for the rings, 2
            // for the sword and 3 for the shield.
            placed.push_back(id);
        }
    }
    // A sword onto the sword hand hands the old one back.
    const uint32_t second = Make<Item>(ItemRecords::kSword)->GetObjectId();
    bool flag = false;
    // An occupied slot still counts as possible, because placing swaps; only the head, wrong for a
    // sword, is refused.
    EXPECT_TRUE(equipment.CanItemBePlaced(EquipmentCtrlLocation_HandRight, second, flag));
    EXPECT_FALSE(equipment.CanItemBePlaced(EquipmentCtrlLocation_Head, second, flag));
    // Passed by reference both ways: it goes in as the item to place and comes back as the one
    // displaced.
    uint32_t swapped = second;
    equipment.PlaceItem(EquipmentCtrlLocation_HandRight, swapped);
    EXPECT_EQ(swapped, placed[2]);
    EXPECT_EQ(equipment.GetItem(EquipmentCtrlLocation_HandRight), second);
    EXPECT_TRUE(equipment.RemoveItem(placed[0]));
    EXPECT_EQ(equipment.GetItem(EquipmentCtrlLocation_Finger1), 0u);
    EXPECT_FALSE(equipment.RemoveItem(placed[0]));

    // Requirements count unless ignored: the sword asks for level 3.
    equipment.SetIgnoreRequirements(false);
    EXPECT_FALSE(equipment.CanItemBePlaced(EquipmentCtrlLocation_HandRight, second, flag));
}

TEST_F(PlayerItemsTest, ARelicCombinesWithItsOwnKindAndFitsIntoTheItemsItAllows)
{
    auto* relic = Make<ItemRelic>(kRelic);
    auto* complete = Make<ItemRelic>(kRelic);
    // Equal to completedRelicLevel in the record, which makes this one complete; the others keep
    // their starting level.
    complete->SetRelicLevel(3);
    auto* sameKind = Make<ItemRelic>("records\\TEST\\relic.dbr");
    auto* otherKind = Make<ItemRelic>(kOtherRelic);
    auto* sword = Make<Item>(ItemRecords::kSword);
    auto* epic = Make<Item>(kEpicSword);
    auto* shield = Make<Item>(ItemRecords::kShield);
    auto* plain = Make<Item>(kPlain);
    auto* fitted = Make<Item>(ItemRecords::kRing);
    // Writes a relic straight into the ring without going through the combining rules. The info is
    // read first so that the ring's other values survive being written back.
    ItemReplicaInfo info;
    fitted->GetItemReplicaInfo(info);
    info.relicName = kOtherRelic;
    fitted->SetItemReplicaInfo(info);
    // usable is the return value and fits the out parameter. They are independent: fits is true
    // for the three pieces of equipment with no relic in them, even where use is refused, and
    // false when a relic joins its own kind.
    struct Case
    {
        const char* name;
        ItemRelic* relic;
        Entity* target;
        bool usable;
        bool fits;
        int dialogs;
    };
    const Case cases[] = {
        {"itself", relic, relic, false, false, 0},
        {"same kind, either spelling", relic, sameKind, true, false, 0},
        {"a complete one", relic, complete, false, false, 0},
        {"complete onto incomplete", complete, relic, false, false, 0},
        {"another kind", relic, otherKind, false, false, 0},
        {"an allowed sword", relic, sword, true, true, 0},
        {"an epic sword", relic, epic, false, true, 1},
        {"a shield it does not allow", relic, shield, false, true, 0},
        {"a ring holding another kind", relic, fitted, false, false, 0},
        {"a ring holding its kind", otherKind, fitted, true, false, 0},
        {"no equipment", relic, plain, false, false, 0},
    };
    DialogManager& dialogs = rules->GetDialogManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool showError : {false, true}) {
            dialogs.Clear();
            // Starts as the opposite of what is expected, so the check passes only if the call
            // really writes it.
            bool fits = !c.fits;
            EXPECT_EQ(c.relic->CanRelicBeUsedOn(c.target, fits, showError), c.usable);
            EXPECT_EQ(fits, c.fits);
            // Only the epic sword raises a dialog, and only when errors are to be shown. Clearing
            // before each call keeps the count to that call alone.
            EXPECT_EQ(dialogs.GetNumDialog(), showError ? c.dialogs : 0);
        }
    }
}

TEST_F(PlayerItemsTest, HotSlotsShareEqualOptionsAndACopySharesItsOwn)
{
    auto* hero = DynamicCast<Player>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(hero, nullptr);
    PlayerHotSlotCtrl& bar = hero->GetPlayerHotSlotCtrl();
    HotSlotOptionSkill skill(42);
    skill.SetPlayer(hero);
    HotSlotOptionSkill other(43);
    other.SetPlayer(hero);
    bar.SetHotSlot(3, &skill);
    bar.SetHotSlot(5, &skill);
    bar.SetHotSlot(PlayerHotSlotCtrl::kPrimarySlot, &other);
    ASSERT_NE(bar.GetHotSlotOption(3), nullptr);
    // The bar stores its own copy, not the caller's object, and the equal options in slots 3 and 5
    // end up as one.
    EXPECT_NE(bar.GetHotSlotOption(3), &skill);
    EXPECT_EQ(bar.GetHotSlotOption(3), bar.GetHotSlotOption(5));
    EXPECT_EQ(bar.GetHotSlotOption(99), nullptr);

    // Nothing keyed: the buttons' options of the configuration in force.
    EXPECT_FALSE(bar.IsAnySlotActive());
    // True asks for the primary button, which holds skill 43; the other button was never set. The
    // alternate configuration has buttons of its own, still empty, so the same question then gives
    // null.
    EXPECT_EQ(bar.GetActiveSlotOption(true)->GetSkillId(), 43u);
    EXPECT_EQ(bar.GetActiveSlotOption(false), nullptr);
    hero->SetAlternateConfig(true);
    EXPECT_EQ(bar.GetActiveSlotOption(true), nullptr);
    hero->SetAlternateConfig(false);

    PlayerHotSlotCtrl copy(bar);
    // Sharing is rebuilt inside the copy: its slots 3 and 5 point to one option, but not to the
    // one the source bar holds.
    EXPECT_EQ(copy.GetHotSlotOption(3), copy.GetHotSlotOption(5));
    EXPECT_NE(copy.GetHotSlotOption(3), bar.GetHotSlotOption(3));
    EXPECT_EQ(copy.GetHotSlotOption(3)->GetSkillId(), 42u);

    // Clearing one slot keeps the shared option alive for the other.
    bar.SetHotSlot(3, nullptr);
    ASSERT_NE(bar.GetHotSlotOption(5), nullptr);
    EXPECT_EQ(bar.GetHotSlotOption(5)->GetSkillId(), 42u);
    bar.SetHotSlot(5, nullptr);
    EXPECT_EQ(bar.GetHotSlotOption(5), nullptr);
    bar.SetDisableHotSlotsOverride(true);
    EXPECT_TRUE(bar.GetDisableHotSlotsOverride());
    // The bar was obtained from the hero, so the hero is destroyed only after the last use of it.
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
}

TEST_F(PlayerItemsTest, ATradeOffersACopyWhereItsSackHasRoom)
{
    TradeManager trade;
    trade.GetMyTradeState().GetInventorySack().SetDims(32, 32, false);
    BitmapItem* first = Make<BitmapItem>(kPlain);
    BitmapItem* second = Make<BitmapItem>(kPlain);
    // Both sides are set as agreed first, so the checks below show that even a refused offer, made
    // before the window is open, withdraws both agreements.
    trade.GetMyTradeState().SetFinalized(true);
    trade.GetHisTradeState().SetFinalized(true);
    EXPECT_FALSE(trade.HandleAddItemOutbound(Vec2(0, 0), first->GetObjectId()));
    EXPECT_FALSE(trade.GetMyTradeState().GetFinalized());
    EXPECT_FALSE(trade.GetHisTradeState().GetFinalized());

    trade.OpenTradeWindow();
    EXPECT_FALSE(trade.HandleAddItemOutbound(Vec2(0, 0), 987654));
    EXPECT_TRUE(trade.HandleAddItemOutbound(Vec2(0, 0), first->GetObjectId()));
    // A live view of the offered items, read again after the second offer to show that it did not
    // grow.
    const auto& offered = trade.GetMyTradeState().GetInventorySack().GetInventory();
    ASSERT_EQ(offered.size(), 1u);
    const uint32_t copy = offered.begin()->first;
    EXPECT_NE(copy, first->GetObjectId());
    EXPECT_EQ(std::string(ObjectManager::Get()->GetObject<Item>(copy)->GetObjectName()), kPlain);
    // No room for the second: refused, and its copy is not left behind.
    const unsigned objects = ObjectManager::Get()->GetNumObjects();
    EXPECT_FALSE(trade.HandleAddItemOutbound(Vec2(0, 0), second->GetObjectId()));
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), objects);
}

TEST_F(PlayerItemsTest, TheHeroRespawnsAtItsSpawnPointUntilADiscoveredPointIsInForce)
{
    records.Record("Records/Test/Hero.dbr", {{"Class", std::string("Player")}});
    records.Record("Records/Test/Shrine.dbr", {{"Class", BitmapItem::RecordClass()}});
    auto* hero = DynamicCast<Player>(PlaceCharacter("Records/Test/Hero.dbr", Vec3(2, 0, 2)));
    ASSERT_NE(hero, nullptr);
    auto* shrine = ObjectManager::Get()->CreateObjectFromFile<BitmapItem>("Records/Test/Shrine.dbr");
    ASSERT_NE(shrine, nullptr);
    // Region position (7, 0, 9) with unrotated axes, well apart from the hero's (2, 0, 2), so the
    // two answers cannot be confused.
    ASSERT_TRUE(region->AddEntity(shrine, WorldCoords(WorldVec3(region, Vec3(7, 0, 9)), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)), true));
    // The current world is global state; the old one is kept here and put back at the end.
    World* previous = World::GetCurrent();
    World::SetCurrent(&world);
    InstanceGroupManager& groups = *InstanceGroupManager::Get();
    groups.AddGroupAffiliation("RespawnTest", &BitmapItem::GetStaticClassInfo());
    InstanceGroup* group = groups.CreateNewGroup();
    group->SetType("RespawnTest");
    group->AddEntity(shrine);
    const UniqueId point = shrine->GetUniqueID();
    // The manager has to find the shrine by its id, or the respawn checks would only ever see the
    // spawn point.
    ASSERT_NE(groups.GetEntityData(point), nullptr);

    EXPECT_EQ(hero->GetClosestRespawnPoint().GetOrigin().GetRegionPosition(), Vec3(2, 0, 2));
    hero->AddRespawnUID(point);
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(point));
    const WorldCoords respawn = hero->GetClosestRespawnPoint();
    EXPECT_EQ(respawn.GetOrigin().GetRegion(), region);
    EXPECT_EQ(respawn.GetOrigin().GetRegionPosition(), Vec3(7, 0, 9));
    // A point the instance groups do not know leaves the spawn point.
    hero->AddRespawnUID(UniqueId::CreateNew());
    EXPECT_EQ(hero->GetClosestRespawnPoint().GetOrigin().GetRegionPosition(), Vec3(2, 0, 2));
    // The shrine is put in force again first; after the unknown point the answer would be the
    // spawn point anyway and clearing would prove nothing.
    hero->AddRespawnUID(point);
    hero->ClearRespawnLocation();
    EXPECT_FALSE(hero->IsCurrentRespawnPoint(point));
    EXPECT_EQ(hero->GetClosestRespawnPoint().GetOrigin().GetRegionPosition(), Vec3(2, 0, 2));

    // The group manager is shared, so the test's group must not stay behind. Walking down from the
    // end keeps the remaining indexes valid after a deletion.
    for (int index = groups.GetNumGroups() - 1; index >= 0; --index)
        if (groups.GetGroup(index) == group)
            groups.DeleteGroup(index);
    World::SetCurrent(previous);
}

} // namespace
} // namespace GAME
