/*
 * Checks how skill attributes get from record tables into stores and from there into totals,
 * prices and text. A test writes its records, reads them through Table, loads a store and adds it
 * at a level to an accumulator, whose GetValue gives the total with or without the parts that
 * depend on chance. The equipment store also joins a base item with its affixes and can jitter,
 * scale and price them. Rolled chances are compared with a second generator given the same seed,
 * so the number of draws is tested too.
 */
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"
#include "Game/Attributes/Skill/SkillAttributeStore_Equipment.h"
#include "Game/Attributes/Skill/SkillAttributeStore_Skill.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

// Exposes the protected jitter and scale rules.
class OpenAttribute : public SkillAttributeVal_CooldownReduction
{
public:
    using SkillAttribute::Jitter;
    using SkillAttribute::Scale;
};

class SkillAttributeTest : public CharacterWorldTest
{
protected:
    // Every record is written before the first is read: mounting again
    // drops the tables read so far.
    const LoadTable& Table(const std::string& path)
    {
        if (!mounted)
            Mount();
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(path);
        EXPECT_NE(table, nullptr);
        // The caller gets a reference, so a missing table needs an object that outlives the call.
        // The test runs on with it after the failure is noted.
        static const LoadTable empty;
        return table != nullptr ? *table : empty;
    }
};

TEST_F(SkillAttributeTest, TheFiveClassesLoadFromTheirKeys)
{
    records.Record("Records/Skills/All.dbr", {{"skillCooldownReduction", std::vector<float>{1, 2}},
                                              {"skillManaCostReduction", 3.0f},
                                              {"skillProjectileSpeedModifier", 4.0f},
                                              {"skillCooldownReductionModifier", 5.0f},
                                              {"skillManaCostReductionModifier", 6.0f}});
    records.Record("Records/Skills/Zero.dbr", {{"skillCooldownReduction", 0.0f}, {"skillManaCostReduction", 0.0f}});
    const LoadTable& table = Table("Records/Skills/All.dbr");
    SkillAttributeStore_Skill store;
    store.Load(table);
    ASSERT_EQ(store.GetAttributes().size(), 5u);
    const char* keys[] = {"skillCooldownReduction", "skillManaCostReduction", "skillProjectileSpeedModifier",
                          "skillCooldownReductionModifier", "skillManaCostReductionModifier"};
    // A value and its modifier share a type, 1 for cooldown and 2 for mana cost, and the
    // accumulator joins them by it. The speed has type 3 to itself and is added as a plain value
    // in spite of its key.
    const int types[] = {1, 2, 3, 1, 2};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(store.GetAttributes()[i]->GetValueKey(), keys[i]);
        EXPECT_EQ(std::string(store.GetAttributes()[i]->GetChanceKey()), std::string(keys[i]) + "Chance");
        EXPECT_EQ(store.GetAttributes()[i]->GetType(), types[i]);
    }
    SkillAttributeAccumulator sum;
    // At level 2 the cooldown takes its second entry, 2, raised by 5 percent to 2.1. A single
    // number still counts at level 2: the mana cost's 3, raised by 6 percent, gives 3.18.
    store.AddToAccumulator(sum, 2);
    EXPECT_FLOAT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, false), 2.0f * 1.05f);
    EXPECT_FLOAT_EQ(sum.GetValue(SkillAttributeType_ManaCostReduction, false), 3.0f * 1.06f);
    EXPECT_FLOAT_EQ(sum.GetValue(SkillAttributeType_ProjectileSpeedModifier, false), 4.0f);

    // A single 0 is no attribute; loading again replaces what was there.
    store.Load(Table("Records/Skills/Zero.dbr"));
    EXPECT_TRUE(store.GetAttributes().empty());
}

TEST_F(SkillAttributeTest, AccumulatorAppliesModifiersToTheMagnitude)
{
    struct Case
    {
        float value, modifier, chanceValue, chanceModifier;
        bool includeChance;
        float expected;
    };
    // The modifier works on the size of the value and is then added, so -10 with 20 gives -10 + 2
    // = -8. With chances included both kinds are summed first: (10 + 5) raised by 20 + 10 percent
    // is 19.5.
    const Case cases[] = {
        {10, 20, 0, 0, false, 12}, {-10, 20, 0, 0, false, -8}, {10, 20, 5, 10, false, 12},
        {10, 20, 5, 10, true, 19.5f}, {0, 50, 0, 0, true, 0},
    };
    for (const Case& row : cases) {
        SkillAttributeAccumulator sum;
        sum.AddValue(SkillAttributeType_ManaCostReduction, row.value);
        sum.AddModifier(SkillAttributeType_ManaCostReduction, row.modifier);
        sum.AddChanceValue(SkillAttributeType_ManaCostReduction, row.chanceValue);
        sum.AddChanceModifier(SkillAttributeType_ManaCostReduction, row.chanceModifier);
        // Type 7 is none of the types used here, so what is added to it must not show up in the
        // other sums.
        sum.AddValue(static_cast<SkillAttributeType>(7), 100.0f);
        EXPECT_FLOAT_EQ(sum.GetValue(SkillAttributeType_ManaCostReduction, row.includeChance), row.expected)
            << row.value << " " << row.includeChance;
        EXPECT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, true), 0.0f);
        sum.Clear();
        EXPECT_EQ(sum.GetValue(SkillAttributeType_ManaCostReduction, true), 0.0f);
    }
}

TEST_F(SkillAttributeTest, ChancesRollOncePerPartAndQuery)
{
    // Chances 0 and 100 are sure; 50 is rolled.
    records.Record("Records/Skills/Chance.dbr", {{"skillCooldownReduction", std::vector<float>{4, 8, 16}},
                                                 {"skillCooldownReductionChance", std::vector<float>{0, 100, 50}}});
    const LoadTable& table = Table("Records/Skills/Chance.dbr");
    SkillAttributeStore_Skill store;
    store.Load(table);
    // Level 1 has chance 0 and level 2 chance 100. Both land in the sum without chances, so a
    // chance of 0 means that the part has no condition, not that it fails.
    for (unsigned level : {1u, 2u}) {
        SkillAttributeAccumulator sum;
        sum.SetSeed(7);
        const uint32_t before = sum.GetRandomGen().GetState();
        store.AddToAccumulator(sum, level);
        EXPECT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, false), level == 1 ? 4.0f : 8.0f);
        EXPECT_EQ(sum.GetRandomGen().GetState(), before) << "a sure part draws nothing";
    }
    std::set<float> seen;
    // Level 3 gives 16 at 50 percent. Won or lost, such a part stays out of the sum without
    // chances.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SkillAttributeAccumulator sum;
        sum.SetSeed(seed);
        store.AddToAccumulator(sum, 3);
        EXPECT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, false), 0.0f);
        seen.insert(sum.GetValue(SkillAttributeType_CooldownReduction, true));

        // Exactly one draw, and it decides.
        RandomUniform mirror;
        // The mirror draws once and wins at 50 or below. The query with chances runs twice per
        // seed, yet the states match after one draw, so asking again must not roll again.
        mirror.Seed(seed);
        const bool wins = mirror.FGenerate(0.0f, 100.0f) <= 50.0f;
        EXPECT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, true), wins ? 16.0f : 0.0f);
        EXPECT_EQ(sum.GetRandomGen().GetState(), mirror.GetState());
    }
    EXPECT_EQ(seen, (std::set<float>{0.0f, 16.0f}));
}

TEST_F(SkillAttributeTest, JitterAndScaleMoveByWholeUnits)
{
    // The step is the percent of the value, but at least 1: 30 percent of 2 is 0.6, which becomes
    // 1, so 1, 2 and 3 are allowed. For -10 the step is 3, giving -13 to -7.
    static constexpr float kTwos[] = {1, 2, 3};
    RandomUniform random;
    random.Seed(11);
    std::set<float> twos, halves, clamped;
    for (int i = 0; i < 300; ++i) {
        twos.insert(OpenAttribute::Jitter(2.0f, 30.0f, random));
        halves.insert(OpenAttribute::Jitter(0.5f, 10.0f, random));
        clamped.insert(OpenAttribute::Jitter(-10.0f, 30.0f, random));
    }
    // Only whole steps within the percent (at least 1); the low bound is
    // all but never drawn by the generator's rounding toward zero.
    EXPECT_TRUE(std::includes(std::begin(kTwos), std::end(kTwos), twos.begin(), twos.end()));
    EXPECT_EQ(twos.count(2.0f) + twos.count(3.0f), 2u);
    EXPECT_EQ(halves, (std::set<float>{0.5f, 1.5f}));
    EXPECT_GE(*clamped.begin(), -13.0f);
    EXPECT_EQ(*clamped.rbegin(), -7.0f);
    // Seven whole values lie from -13 to -7; six are enough, since -13 may be missing.
    EXPECT_GE(clamped.size(), 6u);
    // Zero stays zero despite the minimum step of 1.
    EXPECT_EQ(OpenAttribute::Jitter(0.0f, 50.0f, random), 0.0f);
    // 30 percent of 7 is 2.1, cut to 2 and added away from zero, so 7 becomes 9 and -7 becomes -9.
    EXPECT_EQ(OpenAttribute::Scale(7.0f, 30.0f), 9.0f);
    EXPECT_EQ(OpenAttribute::Scale(-7.0f, 30.0f), -9.0f);

    // The store's jitter clamps the percent to 50 and touches only the levels.
    records.Record("Records/Items/Ring.dbr", {{"skillManaCostReduction", 10.0f}});
    records.Record("Records/Items/Suffix.dbr", {{"skillManaCostReduction", 10.0f}});
    const LoadTable& base = Table("Records/Items/Ring.dbr");
    const LoadTable& suffix = Table("Records/Items/Suffix.dbr");
    std::set<float> totals;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        RandomUniform generator;
        generator.Seed(seed);
        SkillAttributeStore_Equipment store;
        store.Load(base, nullptr, &suffix, false);
        // The store is given just an address, so the generator is declared before it and outlives
        // it. It must be set before AddJitter, which draws from it.
        store.SetRandomGen(&generator);
        store.AddJitter(90.0f);
        SkillAttributeAccumulator sum;
        store.AddToAccumulator(sum, 1);
        totals.insert(sum.GetValue(SkillAttributeType_ManaCostReduction, false));
    }
    // 10 jittered by at most 5 (the clamped 50 %), plus the suffix's 10 untouched.
    EXPECT_GE(*totals.begin(), 15.0f);
    EXPECT_EQ(*totals.rbegin(), 25.0f);
    EXPECT_GE(totals.size(), 9u);

    SkillAttributeStore_Equipment plain;
    plain.Load(base, nullptr, &suffix, false);
    // With no generator set, the jitter must leave the values alone. Scaling, unlike jitter,
    // reaches the suffix too: 10 + 5 from the base and 10 + 5 from the suffix make 30.
    plain.AddJitter(30.0f);
    plain.ScaleAttributes(50.0f);
    SkillAttributeAccumulator sum;
    plain.AddToAccumulator(sum, 1);
    EXPECT_EQ(sum.GetValue(SkillAttributeType_ManaCostReduction, false), 30.0f);
}

TEST_F(SkillAttributeTest, EquipmentLoadsAffixesAndPricesThem)
{
    records.Record("Records/Items/Amulet.dbr",
                   {{"skillCooldownReduction", 6.0f}, {"skillManaCostReductionModifier", 9.0f}});
    records.Record("Records/Items/Prefix.dbr", {{"skillCooldownReduction", 4.0f},
                                                {"skillManaCostReductionModifier", 3.0f},
                                                {"lootRandomizerJitter", 0.0f}});
    records.Record("Records/Items/Suffix.dbr", {{"skillCooldownReduction", 2.0f},
                                                {"skillCooldownReductionChance", 40.0f},
                                                {"skillProjectileSpeedModifier", 5.0f}});
    const LoadTable& base = Table("Records/Items/Amulet.dbr");
    const LoadTable& prefix = Table("Records/Items/Prefix.dbr");
    const LoadTable& suffix = Table("Records/Items/Suffix.dbr");
    SkillAttributeStore_Equipment store;
    store.Load(base, &prefix, &suffix, true);
    // The speed exists only in the suffix and is kept all the same.
    ASSERT_EQ(store.GetAttributes().size(), 3u);

    CostInfo_SkillAttributes cost;
    // The base's value 6 and modifier 9 go to separate sums. The affix values add up to 11, with
    // the suffix's 2 counted in full despite its 40 percent chance. The prefix's modifier of 3
    // enters neither sum but raises the count: two affix parts for cooldown, one for the modifier,
    // one for speed.
    store.GetCostInfo(cost);
    EXPECT_EQ(cost.valueSum, 6.0f);
    EXPECT_EQ(cost.affixValueSum, 4.0f + 2.0f + 5.0f);
    EXPECT_EQ(cost.modifierSum, 9.0f);
    EXPECT_EQ(cost.affixCount, 2 + 1 + 1);

    // The suffix's 40 % part goes to the chance sum when its draw is at most 40.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SkillAttributeAccumulator sum;
        sum.SetSeed(seed);
        RandomUniform mirror;
        mirror.Seed(seed);
        // The sure cooldown parts, 6 + 4, draw nothing, so the first draw belongs to the suffix's
        // 2 and decides between 12 and 10.
        store.AddToAccumulator(sum, 1);
        EXPECT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, false), 10.0f);
        EXPECT_EQ(sum.GetValue(SkillAttributeType_CooldownReduction, true),
                  mirror.FGenerate(0.0f, 100.0f) <= 40.0f ? 12.0f : 10.0f);
    }

    // A copy owns its own attributes.
    SkillAttributeStore_Equipment copy(store);
    // The source is cleared after copying, so a copy that merely shared its attributes would show
    // here.
    store.Clear();
    EXPECT_EQ(copy.GetAttributes().size(), 3u);
}

TEST_F(SkillAttributeTest, TextLinesForValuesAndChances)
{
    RecordingLocalization localization{{"ChanceOfTag", "f"}, {"SkillCooldownReduction", "f"}};
    records.Record("Records/Skills/Text.dbr", {{"skillCooldownReduction", std::vector<float>{5, 5, 7}},
                                               {"skillCooldownReductionChance", std::vector<float>{0, 20, 20}}});
    records.Record("Records/Items/TextSuffix.dbr", {{"skillCooldownReduction", 2.0f}});
    const LoadTable& base = Table("Records/Skills/Text.dbr");
    const LoadTable& suffix = Table("Records/Items/TextSuffix.dbr");
    SkillAttributeStore_Equipment store;
    store.Load(base, nullptr, &suffix, false);
    std::vector<std::u16string> lines;
    store.CreateText(lines, 2);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"ChanceOfTag(20.0)SkillCooldownReduction(5.0)",
                                                   u"SkillCooldownReduction(2.0)"}));
    lines.clear();
    // A line appears when value or chance changes between the two levels. From 1 to 2 the value
    // stays 5 but the chance goes from 0 to 20; from 2 to 3 the value rises to 7. Level 4 lies
    // past the last entry and adds nothing, and the suffix's single value does not change, so it
    // gives no line.
    store.CreateNextText(lines, 1, 2);
    store.CreateNextText(lines, 2, 3);
    store.CreateNextText(lines, 3, 4);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"ChanceOfTag(20.0)SkillCooldownReduction(5.0)",
                                                   u"ChanceOfTag(20.0)SkillCooldownReduction(7.0)"}));
}

} // namespace
} // namespace GAME
