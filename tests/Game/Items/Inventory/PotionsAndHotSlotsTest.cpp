/*
 * Checks how a hero stores, picks and drinks potions, and how the hot-slot bar follows what the
 * bags hold. The fixture registers potion, scroll, sack and gold records and mounts them, after
 * which tests make items from those records and push them through the inventory controller. The
 * bags own the counts and the cooldown per potion type, while the bar reads both and starts a
 * drink when a slot is activated. Time moves only through explicit Update() calls on the bags and
 * on the bar, so a test has to advance both where both matter. Life can only be lowered, which
 * fixes the order of the cases that depend on it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/Inventory.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Inventory/HeroGearFixture.h"
#include "Game/Items/PlayStats.h"

namespace GAME {
namespace {

// The hero's potion kinds, the one-shots its bags consume instead of
// holding, the choice of a health potion by the life the hero misses, and the
// hot-slot bar that drinks and reads them.
class PotionsAndHotSlotsTest : public HeroGearTest
{
protected:
    static constexpr const char* kHealth200 = "Records/Potions/Health200.dbr";
    static constexpr const char* kHealth500 = "Records/Potions/Health500.dbr";
    static constexpr const char* kHealth700 = "Records/Potions/Health700.dbr";
    static constexpr const char* kHealth900 = "Records/Potions/Health900.dbr";
    static constexpr const char* kMana = "Records/Potions/Mana.dbr";
    static constexpr const char* kScroll = "Records/Potions/Scroll.dbr";
    static constexpr const char* kSack = "Records/Potions/Sack.dbr";
    static constexpr const char* kGold = "Records/Potions/Gold.dbr";

    // The records have to be registered before Mount(), because the tests start making items from
    // them right after SetUp().
    void SetUp() override
    {
        // A fatal failure inside the base SetUp() returns only from that function, so this wrapper
        // is what stops the derived part from running on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        const std::pair<const char*, float> health[] = {
            {kHealth200, 200.0f}, {kHealth500, 500.0f}, {kHealth700, 700.0f}, {kHealth900, 900.0f}};
        // The health kinds differ only in the life they restore. They share a delay of 1.0 second,
        // which the tests later read back as a cooldown of 1000 milliseconds.
        for (const auto& [record, points] : health)
            records.Record(record, {{"Class", PicturedHealthPotion::RecordClass()},
                                    {"bonusLifePoints", points},
                                    {"useDelayTime", 1.0f}});
        records.Record(kMana, {{"Class", PicturedManaPotion::RecordClass()}, {"bonusManaPoints", 100.0f}});
        records.Record(kScroll, {{"Class", PicturedScroll::RecordClass()}, {"useDelayTime", 0.5f}});
        records.Record(kSack, {{"Class", std::string("OneShot_Sack")}});
        records.Record(kGold, {{"Class", std::string("OneShot_Gold")}});
        Mount();
    }

    PlayerInventoryCtrl& Bags() { return controller->GetInventoryCtrl(); }
    PlayerHotSlotCtrl& Bar() { return hero->GetPlayerHotSlotCtrl(); }

    // Potions given to the hero as a pick-up gives them.
    void Give(const char* record, int count)
    {
        // ASSERT_TRUE leaves only this helper, not the calling test. Callers therefore wrap Give()
        // in ASSERT_NO_FATAL_FAILURE, or they would go on with too few potions.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(controller->GiveItemToPlayer(Make(record))) << record;
    }

    // Life only goes down here: cases come in falling life.
    void SetLife(float life) { hero->SubtractLife(hero->GetCurrentLife() - life, PlayStatsDamageType{}, true); }
};

// Runs one selection per case against fresh bags but the same hero. Since SetLife() cannot heal, a
// new case has to be placed where its life is not above that of the case before it: 1000, then
// 400, then 50.
TEST_F(PotionsAndHotSlotsTest, AHealthPotionIsChosenByTheLifeTheHeroMisses)
{
    struct Case
    {
        const char* name;
        // The life the hero has when the potion is chosen, not the amount missing.
        float life;
        std::vector<const char*> carried;
        // Compared by pointer with the entries of carried, so it has to be one of the same kHealth
        // constants and not an equal string written out again.
        const char* drunk;
    };
    // Life 400 of 1000: missing 600, 80 % at 400 more, 120 % at 800 more.
    const Case cases[] = {
        {"at full life still the smallest", 1000.0f, {kHealth700, kHealth200}, kHealth200},
        {"fills it within 120 %", 400.0f, {kHealth200, kHealth700, kHealth900}, kHealth700},
        {"the smallest that fills it", 400.0f, {kHealth200, kHealth900}, kHealth900},
        {"the smallest there is", 400.0f, {kHealth200}, kHealth200},
        {"reaches 80 % rather than overshoot", 400.0f, {kHealth900, kHealth200, kHealth500}, kHealth500},
        {"reaches 80 % when none fills it", 50.0f, {kHealth200, kHealth700, kHealth900}, kHealth900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends with the health cooldown running. A new controller starts without it, so
        // the next case can drink at once.
        PlayerInventoryCtrl bags;
        bags.SetParent(hero);
        for (const char* record : c.carried)
            ASSERT_TRUE(bags.AddItem(Make(record), false));
        SetLife(c.life);
        // The limits are shares of full life after the drink. At life 400, Health700 gives 1100,
        // which is full and within 1200, so it beats Health900 with 1300. With Health500 and
        // Health900 carried, 500 gives 900, above the 800 of the lower limit, and wins over the
        // overshoot. At life 50 nothing fills the hero, and Health900 with 950 is the one that
        // reaches 800.
        ASSERT_TRUE(bags.UsePotionOfType(HotSlotOption::SLOT_TYPE_HEALTH_POTION, 0.8f, 1.2f));
        for (const char* record : c.carried)
            EXPECT_EQ(bags.GetTotalPotions(record), record == c.drunk ? 0u : 1u) << record;
        // The type's cooldown now holds back every health kind.
        EXPECT_EQ(bags.GetCurrentCooldown(HotSlotOption::SLOT_TYPE_HEALTH_POTION), 1000);
        // Where other kinds are still carried, this refusal can come only from the cooldown. In
        // the case with a single potion the bags are also empty by now.
        EXPECT_FALSE(bags.UsePotionOfType(HotSlotOption::SLOT_TYPE_HEALTH_POTION, 0.8f, 1.2f));
    }
}

// Follows items into the bags through two routes: one-shots, which AddItem() accepts but does not
// store, and potions, which are counted by record and by type.
TEST_F(PotionsAndHotSlotsTest, BagsConsumeSacksAndGoldAndKeepPotionsByKindAndType)
{
    // A sack adds a bag; a fifth leaves the inventory unused.
    Bags().RestoreNumberOfSacks(3);
    // Starting from 3 bags, the first sack raises the number to 4 and the second leaves it at 4.
    // AddItem() still returns true the second time, so its result tells that the sack was taken,
    // not that a bag was gained.
    for (unsigned expected : {4u, 4u}) {
        const uint32_t sack = Make(kSack);
        // The sack is placed in the hero's inventory first, so the check after the loop can show
        // that using it also takes it out of there.
        hero->GetInventory().AddItemToInventory(sack, true);
        EXPECT_TRUE(Bags().AddItem(sack, true));
        EXPECT_EQ(Bags().GetNumberOfSacks(), expected);
        for (unsigned index = 0; index < Bags().GetNumberOfSacks(); ++index)
            EXPECT_EQ(Bags().GetInventoryInSack(static_cast<int>(index)).count(sack), 0u);
    }
    EXPECT_FALSE(hero->GetInventory().IsItemInInventory(kSack));
    const uint32_t gold = Make(kGold);
    EXPECT_TRUE(Bags().AddItem(gold, true));
    EXPECT_EQ(Bags().GetInventoryInSack(0).count(gold), 0u);

    ASSERT_NO_FATAL_FAILURE(Give(kHealth200, 2));
    ASSERT_NO_FATAL_FAILURE(Give(kHealth700, 1));
    ASSERT_NO_FATAL_FAILURE(Give(kMana, 3));
    EXPECT_EQ(Bags().GetTotalPotions(HotSlotOption::SLOT_TYPE_HEALTH_POTION), 3u);
    EXPECT_EQ(Bags().GetTotalPotions(HotSlotOption::SLOT_TYPE_MANA_POTION), 3u);
    // The spelling differs from the record constant in case, so the lookup must not depend on how
    // the path is written.
    EXPECT_EQ(Bags().GetPotionType("RECORDS/potions/mana.dbr"), HotSlotOption::SLOT_TYPE_MANA_POTION);
    std::vector<std::string> kinds;
    Bags().GetUniquePotionsOfType(HotSlotOption::SLOT_TYPE_HEALTH_POTION, kinds);
    // The second call on the same vector must not produce duplicates: the result is still one
    // entry per kind, in lower case with backslashes.
    Bags().GetUniquePotionsOfType(HotSlotOption::SLOT_TYPE_HEALTH_POTION, kinds);
    EXPECT_EQ(kinds, (std::vector<std::string>{"records\\potions\\health200.dbr", "records\\potions\\health700.dbr"}));
    // Stacked potions take one cell a kind.
    EXPECT_EQ(Bags().GetInventoryInSack(0).size(), 3u);

    // A kind known only by its record counts none.
    EXPECT_TRUE(Bags().AssurePotionMap(kHealth900));
    // AssurePotionMap() makes the type of a kind known without any potion of it being carried. It
    // returns false for the sack, whose record class is not a potion.
    EXPECT_EQ(Bags().GetPotionType(kHealth900), HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    EXPECT_EQ(Bags().GetTotalPotions(kHealth900), 0u);
    EXPECT_FALSE(Bags().AssurePotionMap(kSack));
}

// Activates the same slot three times with two potions in the bags. Each step advances the time,
// activates, and then compares the slot with the bags.
TEST_F(PotionsAndHotSlotsTest, TheHealthSlotDrinksUntilNoneIsLeftAndThenStaysIdle)
{
    Bar().SetToDefaults();
    ASSERT_NO_FATAL_FAILURE(Give(kHealth200, 2));
    SetLife(500.0f);
    const unsigned slot = PlayerHotSlotCtrl::kHealthPotionSlot;
    // One activation: the time that passes before it, then the potions left, whether the slot
    // shows as active, and its status afterwards. Status 2 stands for potions left but cooling
    // down. Status 4 stands for none left, and it already applies in the second step although the
    // cooldown of the last potion is still running.
    struct Step
    {
        int waitMs;
        unsigned left;
        bool active;
        int status;
    };
    const Step steps[] = {
        {0, 1, true, 2},     // drunk: shown active, cooling down
        {1000, 0, true, 4},  // the last one
        {1000, 0, false, 4}, // nothing left: not activated
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.waitMs);
        // A wait of 1000 covers both the one-second potion cooldown and the 500 of the slot's
        // active delay. That is why the third step finds the slot inactive again.
        Bags().Update(step.waitMs);
        Bar().Update(step.waitMs);
        Bar().ActivateHotSlot(slot);
        // Only the bags advance here. The bar does not, so the active delay below is still the
        // full 500 after a successful activation.
        Bags().Update(100);
        EXPECT_EQ(Bags().GetTotalPotions(HotSlotOption::SLOT_TYPE_HEALTH_POTION), step.left);
        EXPECT_EQ(Bar().IsHotSlotActive(slot), step.active);
        EXPECT_EQ(Bar().GetHotSlotOption(slot)->GetActiveDelay(), step.active ? 500 : 0);
        EXPECT_EQ(Bar().GetSlotStatus(slot), step.status);
        EXPECT_EQ(Bar().GetHotSlotOption(slot)->GetNumberAvailable(), static_cast<int>(step.left));
        // This stays false even while IsHotSlotActive(slot) is true, so the two calls answer
        // different questions and cannot replace each other.
        EXPECT_FALSE(Bar().IsAnySlotActive());
    }
}

// Moves the bar away from its defaults in two ways, with a scroll option and with an emptied
// button, and expects the periodic check in Update() to bring it back both times.
TEST_F(PotionsAndHotSlotsTest, TheBarStartsInItsDefaultsAndDropsOptionsThatCanNoLongerBeUsed)
{
    Bar().SetToDefaults();
    EXPECT_TRUE(Bar().IsInDefaultState());
    ASSERT_NE(Bar().GetHotSlotOption(PlayerHotSlotCtrl::kManaPotionSlot), nullptr);
    EXPECT_EQ(Bar().GetHotSlotOption(PlayerHotSlotCtrl::kManaPotionSlot)->GetType(),
              HotSlotOption::SLOT_TYPE_MANA_POTION);

    // A scroll kind on slot 0 leaves the defaults; once its scrolls are used
    // up it goes at the next check.
    ASSERT_NO_FATAL_FAILURE(Give(kScroll, 2));
    HotSlotOptionScroll scroll("records\\POTIONS\\scroll.dbr");
    scroll.SetPlayer(hero);
    scroll.SetInfo("Up.tex", "Down.tex", u"Scroll");
    Bar().SetHotSlot(0, &scroll);
    Bar().SetHotSlot(1, &scroll);
    ASSERT_NE(Bar().GetHotSlotOption(0), nullptr);
    // Two slots given the same option hold the same object, so later both must be cleared when it
    // can no longer be used.
    EXPECT_EQ(Bar().GetHotSlotOption(0), Bar().GetHotSlotOption(1));
    EXPECT_FALSE(Bar().IsInDefaultState());
    EXPECT_EQ(Bar().GetSlotStatus(0), 1);
    // One check passes while two scrolls are still carried. It must leave the option in place,
    // which shows that the later removal is due to the empty bags.
    Bar().Update(250);
    ASSERT_NE(Bar().GetHotSlotOption(0), nullptr);
    for (int use = 0; use < 2; ++use) {
        // Passes the scroll's half-second delay, so that the second use is not held back by the
        // first.
        Bags().Update(1000);
        Bar().ActivateHotSlot(0);
    }
    EXPECT_EQ(Bags().GetTotalPotions(kScroll), 0u);
    Bar().Update(250);
    EXPECT_EQ(Bar().GetHotSlotOption(0), nullptr);
    EXPECT_EQ(Bar().GetHotSlotOption(1), nullptr);
    EXPECT_TRUE(Bar().IsInDefaultState());

    // An emptied left button gets the default skill back at the next check.
    Bar().SetHotSlot(PlayerHotSlotCtrl::kPrimaryAlternateSlot, nullptr);
    EXPECT_FALSE(Bar().IsInDefaultState());
    // The check works on accumulated time: 100 is not enough to restore the button, and the
    // following 150 bring the sum to 250, at which it runs.
    Bar().Update(100);
    EXPECT_FALSE(Bar().IsInDefaultState());
    Bar().Update(150);
    EXPECT_TRUE(Bar().IsInDefaultState());
}

// SetPrimarySlot() and SetSecondarySlot() act on the pair of slots that belongs to the current
// weapon configuration. Switching the configuration changes which pair is addressed and leaves the
// stored options where they are.
TEST_F(PotionsAndHotSlotsTest, TheButtonsFollowTheWeaponConfigurationWithoutMovingOptions)
{
    // A new hero's alternate left button holds the default skill; emptied,
    // both alternate buttons start empty.
    Bar().SetHotSlot(PlayerHotSlotCtrl::kPrimaryAlternateSlot, nullptr);
    HotSlotOptionPotion health(HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    health.SetPlayer(hero);
    HotSlotOptionPotion mana(HotSlotOption::SLOT_TYPE_MANA_POTION);
    mana.SetPlayer(hero);
    Bar().SetPrimarySlot(&health);
    Bar().SetSecondarySlot(&mana);
    EXPECT_EQ(Bar().GetHotSlotOption(PlayerHotSlotCtrl::kPrimarySlot)->GetType(), HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    EXPECT_EQ(Bar().GetHotSlotOption(PlayerHotSlotCtrl::kSecondarySlot)->GetType(), HotSlotOption::SLOT_TYPE_MANA_POTION);
    hero->SetAlternateConfig(true);
    // The potions set before the switch stay in the normal pair. The alternate pair reads as empty
    // only because its left button was cleared at the start.
    EXPECT_EQ(Bar().GetPrimarySlot(), nullptr);
    EXPECT_EQ(Bar().GetSecondarySlot(), nullptr);
    Bar().SetPrimarySlot(&mana);
    EXPECT_EQ(Bar().GetHotSlotOption(PlayerHotSlotCtrl::kPrimaryAlternateSlot)->GetType(),
              HotSlotOption::SLOT_TYPE_MANA_POTION);
    // The same kind is one shared object.
    EXPECT_EQ(Bar().GetHotSlotOption(PlayerHotSlotCtrl::kPrimaryAlternateSlot),
              Bar().GetHotSlotOption(PlayerHotSlotCtrl::kSecondarySlot));
    hero->SetAlternateConfig(false);
    EXPECT_EQ(Bar().GetPrimarySlot()->GetType(), HotSlotOption::SLOT_TYPE_HEALTH_POTION);

    // A potion option of no kind is dropped at the next check.
    HotSlotOptionPotion noKind(HotSlotOption::SLOT_TYPE_NONE);
    noKind.SetPlayer(hero);
    Bar().SetHotSlot(4, &noKind);
    // No Update() runs between the set and this read, so slot 4 has to read as empty at once.
    EXPECT_EQ(Bar().GetHotSlotOption(4), nullptr);
}

} // namespace
} // namespace GAME
