/*
 * Exercises a hero's equipment slots from outside: items are created from records, offered to the
 * equipment controller by object id, and the tests compare what the slots hold with what the hero
 * wears. SetUp adds the item records once the base fixture has spawned the hero, and the helpers
 * turn a record into an id. The placing calls take the id by reference and overwrite it with the
 * id of the item pushed out, or 0, so the tests hand in copies. Slot content and worn state are
 * checked apart, because an item can keep its slot while it is not worn.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/HeroGearFixture.h"

namespace GAME {
namespace {

// The hero's equipment slots over items made from records: which item may go
// where, what placing hands back, quick equipping by cost, and what stays
// worn as the hero's strength and switches change.
class EquipmentSlotsTest : public HeroGearTest
{
protected:
    static constexpr const char* kSword = "Records/Gear/Sword.dbr";
    static constexpr const char* kHeavySword = "Records/Gear/HeavySword.dbr";
    static constexpr const char* kShield = "Records/Gear/Shield.dbr";
    static constexpr const char* kBow = "Records/Gear/Bow.dbr";
    static constexpr const char* kSpear = "Records/Gear/Spear.dbr";
    static constexpr const char* kHelm = "Records/Gear/Helm.dbr";
    static constexpr const char* kBracelet = "Records/Gear/Bracelet.dbr";
    static constexpr const char* kRing100 = "Records/Gear/Ring100.dbr";
    static constexpr const char* kRing300 = "Records/Gear/Ring300.dbr";
    static constexpr const char* kRing500 = "Records/Gear/Ring500.dbr";
    static constexpr const char* kPebble = "Records/Gear/Pebble.dbr";
    static constexpr const char* kCost = "Records/Gear/Cost.dbr";

    void SetUp() override
    {
        // A fatal failure inside the base SetUp leaves just that function; the wrapper stops this
        // one too, before a missing hero or controller is used.
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        // Prices as the records give them: an item without a cost equation costs nothing.
        const ItemRecords::Fields anyone = {{"levelRequirement", int32_t{0}}, {"itemCostName", std::string(kCost)}};
        // Puts an item's own fields in front of the shared ones and returns the joined list. The
        // argument is a copy, so the shared list stays as it is for the next item.
        auto with = [&anyone](ItemRecords::Fields extra) {
            extra.insert(extra.end(), anyone.begin(), anyone.end());
            return extra;
        };
        items.Sword(with({{"itemCost", int32_t{200}}}), kSword);
        // The hero starts with strength 60, so the 50 asked here is met until a test takes 30 away
        // and leaves 30.
        items.Sword(with({{"strengthRequirement", int32_t{50}}}), kHeavySword);
        items.Shield(anyone, kShield);
        // The bow and the spear go through the sword helper with another class; the hand rules
        // tested below turn on that class.
        items.Sword(with({{"Class", std::string("WeaponHunting_Bow")}}), kBow);
        items.Sword(with({{"Class", std::string("WeaponHunting_Spear")}}), kSpear);
        items.Helm(anyone, kHelm);
        items.Ring(with({{"Class", std::string("ArmorJewelry_Bracelet")}}), kBracelet);
        items.Ring(with({{"itemCost", int32_t{100}}}), kRing100);
        items.Ring(with({{"itemCost", int32_t{300}}}), kRing300);
        items.Ring(with({{"itemCost", int32_t{500}}}), kRing500);
        records.Record(kPebble, {{"Class", BitmapItem::RecordClass()}});
        // Base cost plus 0 keeps a price equal to the itemCost field: a ring with 300 costs 300,
        // so the tests can rank items by the numbers above.
        items.ItemCost({{"weaponCostEquation", std::string("itemBaseCost+0")},
                        {"jewelryCostEquation", std::string("itemBaseCost+0")}},
                       kCost);
        Mount();
    }

    EquipmentCtrl& Gear() { return controller->GetEquipmentCtrl(); }
    // Built from its identity, as items are made in play, so that its price is computed.
    uint32_t Built(const std::string& record)
    {
        Mount();
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = 1;
        Item* item = Item::CreateItem(info);
        // A function that returns a value cannot use the fatal ASSERT form, so a failure is
        // recorded and 0, the id for no item, is returned.
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }
};

TEST_F(EquipmentSlotsTest, HandsFollowTheirTypesAndATwoHandedItemFillsBoth)
{
    // Which item a hand shows or is handed back: none, the one held in the
    // right or left hand before, or the newcomer.
    enum Who { kNone, kHeldRight, kHeldLeft, kNew };
    struct Case
    {
        const char* name;
        const char* right; // held before
        const char* left;
        bool intoRight;
        const char* placed;
        bool allowed;
        Who handedBack;
        Who rightAfter;
        Who leftAfter;
    };
    // A two-handed item shows in both hands under one id. So a bow placed over a lone shield gives
    // the shield back and reads as the newcomer on both sides, and a shield placed over a bow
    // leaves the right hand empty. A bow over a sword and a shield would push out two items, while
    // a placing call can report one id; that case is refused.
    const Case cases[] = {
        {"a shield beside a spear", kSpear, nullptr, false, kShield, true, kNone, kHeldRight, kNew},
        {"a spear beside a shield", nullptr, kShield, true, kSpear, true, kNone, kNew, kHeldLeft},
        {"a spear over a bow frees both hands", nullptr, kBow, true, kSpear, true, kHeldLeft, kNew, kNone},
        {"a bow beside a sword and a shield", kSword, kShield, false, kBow, false, kNone, kHeldRight, kHeldLeft},
        {"a bow beside a shield alone", nullptr, kShield, false, kBow, true, kHeldLeft, kNew, kNew},
        {"a bow beside a sword alone", kSword, nullptr, false, kBow, true, kHeldRight, kNew, kNew},
        {"a shield beside a bow", nullptr, kBow, false, kShield, true, kHeldLeft, kNone, kNew},
        {"a second sword without dual weapons", kSword, nullptr, false, kSword, false, kNone, kHeldRight, kNone},
        {"a sword beside a shield", nullptr, kShield, true, kSword, true, kNone, kNew, kHeldLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placing id 0 empties a hand and writes the item taken out into the variable. It must be
        // set to 0 again before the second call, or the item from the right hand would be put into
        // the left.
        uint32_t none = 0;
        Gear().PlaceItem_HandRight(none, false, true);
        none = 0;
        Gear().PlaceItem_HandLeft(none, false, true);
        const uint32_t right = c.right != nullptr ? Make(c.right) : 0;
        const uint32_t left = c.left != nullptr ? Make(c.left) : 0;
        const uint32_t newcomer = Make(c.placed);
        // The slots get a copy because the call overwrites it; right and left must keep their ids
        // for the comparisons below.
        uint32_t held = right;
        if (held != 0)
            Gear().PlaceItem_HandRight(held, false, true);
        held = left;
        if (held != 0)
            Gear().PlaceItem_HandLeft(held, false, true);
        // Turns a table entry into this round's object id. A hand that started empty has id 0, the
        // same value as for none.
        auto id = [&](Who who) { return who == kHeldRight ? right : who == kHeldLeft ? left : who == kNew ? newcomer : 0u; };

        bool flag = false;
        const bool allowed = c.intoRight ? Gear().CanItemBePlaced_HandRight(newcomer, flag, false, false)
                                         : Gear().CanItemBePlaced_HandLeft(newcomer, flag, false, false);
        ASSERT_EQ(allowed, c.allowed);
        if (allowed) {
            uint32_t placing = newcomer;
            if (c.intoRight)
                Gear().PlaceItem_HandRight(placing, false, false);
            else
                Gear().PlaceItem_HandLeft(placing, false, false);
            EXPECT_EQ(placing, id(c.handedBack));
            EXPECT_TRUE(Worn(newcomer));
            if (placing != 0) {
                EXPECT_FALSE(Worn(placing));
            }
        }
        // Checked after a refusal as well: asking whether an item may be placed must leave both
        // hands as they were.
        EXPECT_EQ(Gear().GetItem_HandRight(), id(c.rightAfter));
        EXPECT_EQ(Gear().GetItem_HandLeft(), id(c.leftAfter));
    }
}

TEST_F(EquipmentSlotsTest, QuickEquippingReplacesTheCheaperCandidateAndHandsItBack)
{
    // Rings: an empty finger first, then the cheaper ring.
    const uint32_t ring500 = Built(kRing500);
    const uint32_t ring300 = Built(kRing300);
    // Starts at a value no call should report, so the 0 read below shows that the call wrote it.
    uint32_t displaced = 99;
    ASSERT_TRUE(Gear().SmartAutoInsert(ring500, displaced));
    EXPECT_EQ(displaced, 0u);
    EXPECT_EQ(Gear().GetItem_Finger1(), ring500);
    ASSERT_TRUE(Gear().SmartAutoInsert(ring300, displaced));
    EXPECT_EQ(Gear().GetItem_Finger2(), ring300);
    // Both fingers are taken, by rings of 500 and 300, so the one of 300 goes. The newcomer's own
    // price of 100 plays no part: it replaces a dearer ring.
    const uint32_t ring100 = Built(kRing100);
    ASSERT_TRUE(Gear().SmartAutoInsert(ring100, displaced));
    EXPECT_EQ(displaced, ring300);
    EXPECT_EQ(Gear().GetItem_Finger1(), ring500);
    EXPECT_EQ(Gear().GetItem_Finger2(), ring100);
    EXPECT_TRUE(Worn(ring100));
    EXPECT_FALSE(Worn(ring300));

    // Swords: an empty right hand; a second one beside it only with dual
    // weapons, else it replaces the first.
    const uint32_t first = Built(kSword);
    const uint32_t second = Built(kSword);
    ASSERT_TRUE(Gear().SmartAutoInsert(first, displaced));
    EXPECT_EQ(Gear().GetItem_HandRight(), first);
    controller->AllowDualWieldWeapons(true);
    ASSERT_TRUE(Gear().SmartAutoInsert(second, displaced));
    EXPECT_EQ(displaced, 0u);
    EXPECT_EQ(Gear().GetItem_HandLeft(), second);
    // Two swords of one price: the tie goes to the right hand.
    const uint32_t third = Built(kSword);
    ASSERT_TRUE(Gear().SmartAutoInsert(third, displaced));
    EXPECT_EQ(displaced, first);
    EXPECT_EQ(Gear().GetItem_HandRight(), third);
    EXPECT_EQ(Gear().GetItem_HandLeft(), second);
    // Puts the first sword back into the right hand, which returns the third. With the second
    // removed and dual weapons off, the next insert finds one sword worn and an empty left hand it
    // may not use.
    displaced = first;
    Gear().PlaceItem_HandRight(displaced, false, true);
    ASSERT_EQ(displaced, third);
    EXPECT_TRUE(Gear().RemoveItem(second));
    controller->AllowDualWieldWeapons(false);
    ASSERT_TRUE(Gear().SmartAutoInsert(second, displaced));
    EXPECT_EQ(displaced, first);
    EXPECT_EQ(Gear().GetItem_HandRight(), second);
    EXPECT_EQ(Gear().GetItem_HandLeft(), 0u);

    // A helm goes on whatever is there; an item the hero may not use goes nowhere.
    const uint32_t helm = Make(kHelm);
    const uint32_t otherHelm = Make(kHelm);
    ASSERT_TRUE(Gear().SmartAutoInsert(helm, displaced));
    ASSERT_TRUE(Gear().SmartAutoInsert(otherHelm, displaced));
    EXPECT_EQ(displaced, helm);
    // 60 - 30 leaves 30, below the heavy sword's 50. The 40 frames of 16 ms add up to 640 ms, and
    // the check after them makes sure that the refusal comes from the lost strength.
    hero->IncrementBaseAttribute(CharAttributeType_Strength, -30.0f);
    StepFrames(40, 16);
    ASSERT_LT(hero->GetTotalCharAttribute(CharAttributeType_Strength), 50.0f);
    EXPECT_FALSE(Gear().SmartAutoInsert(Make(kHeavySword), displaced));
    // The variable still held the first helm's id, so a refusal has to clear it and not just leave
    // it alone.
    EXPECT_EQ(displaced, 0u);
}

TEST_F(EquipmentSlotsTest, ANewItemTakesOnlyAFreeSlotThatSuitsIt)
{
    const uint32_t bracelet = Make(kBracelet);
    const uint32_t another = Make(kBracelet);
    const uint32_t sword = Make(kSword);
    const uint32_t shield = Make(kShield);
    // Unlike quick equipping, this insert pushes nothing out: the second bracelet is refused
    // although it suits the slot, and the first one stays.
    EXPECT_TRUE(Gear().AutoInsertItem(bracelet));
    EXPECT_EQ(Gear().GetItem_Forearm(), bracelet);
    EXPECT_FALSE(Gear().AutoInsertItem(another));
    EXPECT_EQ(Gear().GetItem_Forearm(), bracelet);
    EXPECT_TRUE(Gear().AutoInsertItem(shield));
    EXPECT_EQ(Gear().GetItem_HandLeft(), shield);
    EXPECT_TRUE(Gear().AutoInsertItem(sword));
    EXPECT_EQ(Gear().GetItem_HandRight(), sword);
    // A bow needs both hands, and by now the sword and the shield hold them.
    EXPECT_FALSE(Gear().AutoInsertItem(Make(kBow)));
    for (uint32_t id : {bracelet, sword, shield}) {
        EXPECT_TRUE(Worn(id));
        EXPECT_TRUE(Gear().IsItemAttached(id));
    }

    // An id whose object is gone changes nothing and comes back as it went.
    ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject<Item>(another), __FILE__, __LINE__);
    // The id outlives its object. A copy is passed so that the test can see it come back unchanged
    // instead of being swapped for the bracelet's id.
    uint32_t gone = another;
    Gear().PlaceItem_Forearm(gone, true);
    EXPECT_EQ(gone, another);
    EXPECT_EQ(Gear().GetItem_Forearm(), bracelet);

    EXPECT_TRUE(Gear().RemoveItem(bracelet));
    EXPECT_FALSE(Worn(bracelet));
    // The slot is already empty, so a repeated removal reports false.
    EXPECT_FALSE(Gear().RemoveItem(bracelet));
}

TEST_F(EquipmentSlotsTest, WhatTheHeroMayNoLongerUseStaysInPlaceButIsTakenOff)
{
    const uint32_t heavy = Make(kHeavySword);
    ASSERT_TRUE(Gear().AutoInsertItem(heavy));
    ASSERT_TRUE(Worn(heavy));
    struct Step
    {
        float strengthChange;
        bool worn;
    };
    // Strength goes 60, 30, 30, 60 against a need of 50. The step of 0 lets another 640 ms pass to
    // show that the sword is not put on again while the hero stays too weak.
    const Step steps[] = {{-30.0f, false}, {0.0f, false}, {+30.0f, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.strengthChange);
        hero->IncrementBaseAttribute(CharAttributeType_Strength, step.strengthChange);
        StepFrames(40, 16); // the attributes' update, then the controller's 250 ms check
        EXPECT_EQ(Worn(heavy), step.worn);
        EXPECT_EQ(Gear().IsItemAttached(heavy), step.worn);
        // The same in each step: the slot keeps the id, which is how the sword can be put on again
        // without a new insert.
        EXPECT_EQ(Gear().GetItem_HandRight(), heavy);
    }

    // A second weapon in the left hand idles while dual weapons are off.
    const uint32_t offHand = Make(kSword);
    controller->AllowDualWieldWeapons(true);
    uint32_t placing = offHand;
    Gear().PlaceItem_HandLeft(placing, false, true);
    ASSERT_TRUE(Worn(offHand));
    controller->AllowDualWieldWeapons(false);
    // No frames are stepped here: the switch itself must take the weapon off, without waiting for
    // the periodic check.
    EXPECT_FALSE(Worn(offHand));
    EXPECT_EQ(Gear().GetItem_HandLeft(), offHand);
    controller->AllowDualWieldWeapons(true);
    EXPECT_TRUE(Worn(offHand));
}

TEST_F(EquipmentSlotsTest, TheSecondWeaponSetIsWornOnlyWhileItIsTheActiveOne)
{
    const uint32_t sword = Make(kSword);
    const uint32_t bow = Make(kBow);
    ASSERT_TRUE(Gear().AutoInsertItem(sword));
    EXPECT_FALSE(hero->GetAlternateConfigEnabled());
    uint32_t placing = bow;
    // The second argument picks the weapon set. Putting something into the second set enables it
    // for the hero but does not make it active, so the bow is not worn yet.
    Gear().PlaceItem_HandLeft(placing, true, true);
    EXPECT_EQ(placing, 0u);
    EXPECT_TRUE(hero->GetAlternateConfigEnabled());
    EXPECT_FALSE(Worn(bow));
    EXPECT_EQ(Gear().GetItem_HandRight(), sword);

    controller->SetAlternateEquipment(true);
    EXPECT_TRUE(Gear().GetIsAlternate());
    EXPECT_TRUE(Worn(bow));
    EXPECT_FALSE(Worn(sword));
    // The hand getters read the active set. The bow was placed through the left hand, yet the
    // right one reports it too because it fills both.
    EXPECT_EQ(Gear().GetItem_HandRight(), bow);
    EXPECT_FALSE(Gear().IsItemAttached(sword));
    controller->SetAlternateEquipment(false);
    EXPECT_TRUE(Worn(sword));
    EXPECT_FALSE(Worn(bow));

    // Taken out of the idle set too.
    EXPECT_TRUE(Gear().RemoveItem(bow));
    // The first set is active again, so the idle one has to be read through its own accessor;
    // GetItem_HandLeft would not show it.
    EXPECT_EQ(Gear().GetWeaponSet(true).GetLeft(), 0u);
}

// What the controller's delivery of a picked-up item does with it.
TEST_F(EquipmentSlotsTest, AGivenSwordLandsInTheEmptyRightHandAndAnotherItemInTheBags)
{
    const uint32_t sword = Make(kSword);
    const uint32_t second = Make(kSword);
    const uint32_t pebble = Make(kPebble);
    EXPECT_TRUE(controller->GiveItemToPlayer(sword));
    EXPECT_TRUE(controller->GiveItemToPlayer(pebble));
    EXPECT_EQ(Gear().GetItem_HandRight(), sword);
    EXPECT_TRUE(Worn(sword));
    EXPECT_EQ(controller->GetInventoryCtrl().GetInventoryInSack(0).count(pebble), 1u);
    // A second sword replaces nothing; without a picture it finds no place.
    EXPECT_FALSE(controller->GiveItemToPlayer(second));
    // The refused sword has neither pushed the first one out nor taken its place.
    EXPECT_EQ(Gear().GetItem_HandRight(), sword);
}

} // namespace
} // namespace GAME
