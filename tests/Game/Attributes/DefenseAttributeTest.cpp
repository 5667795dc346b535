/*
 * Follows defensive attributes from a record into a store, and from there into combat packets,
 * text lines and cost figures. The character, skill and equipment stores differ in which keys they
 * take and in what order, so many checks compare whole ordered lists. Random results are checked
 * by running a second generator from the same seed and repeating the expected draws, which ties
 * these tests to the order and number of draws. The remaining checks cover levels, scaling, jitter
 * and how packets with the same type merge.
 */
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Support/Game/AttributeRecords.h"

namespace GAME {
namespace {

// Names the attributes in store order, which is how the tests below see loading order.
std::vector<std::string> KeysOf(const DefenseAttributeStore& store)
{
    std::vector<std::string> keys;
    for (const auto& attribute : store.GetAttributes())
    {
        // The protection attribute is not a DefenseAttribute_Typical, so the cast gives null and
        // it is listed under a fixed name. Any other kind outside that class would show up under
        // the same name.
        const auto* typical = dynamic_cast<const DefenseAttribute_Typical*>(attribute.get());
        keys.push_back(typical != nullptr ? typical->GetLoadValueTag() : "defensiveProtection");
    }
    return keys;
}

// Leaves out whatever is not a DefenseAttribute_Typical. With a protection attribute in the store,
// an index here is therefore one lower than in KeysOf.
std::vector<float> ValuesOf(const DefenseAttributeStore& store, unsigned level = 1)
{
    std::vector<float> values;
    for (const auto& attribute : store.GetAttributes())
        if (const auto* typical = dynamic_cast<const DefenseAttribute_Typical*>(attribute.get()))
            values.push_back(typical->GetValueAt(level));
    return values;
}

// Jitter picks a whole-number offset within a spread, and Scale adds a fixed share; both cut the
// share to a whole number. In single precision 20 % of 100 falls just short of 20 and is cut to
// 19, and Scale(100, 20) gives 119 for the same reason. Computing in double precision or rounding
// would change these results. A share below one still gives a spread of 1, as for 3 at 10 %, and a
// negative value spreads as its positive one does.
TEST(DefenseAttributeTest, JitterAndScaleUseSinglePrecision)
{
    // 20 % of 100 is a spread of 19, 20 % of 30 a spread of 5.
    const std::tuple<float, float, int> spreads[] = {{100, 20, 19}, {30, 20, 5}, {3, 10, 1}, {-30, 20, 5}};
    for (const auto& [value, percent, spread] : spreads)
    {
        // An ordered set, so begin() is the lowest result and rbegin() the highest.
        std::set<float> seen;
        // A generator of its own supplies the seeds, so each jitter is the first draw after a
        // fresh seed, and the fixed 99 makes the run repeatable.
        RandomUniform seeds;
        seeds.Seed(99);
        RandomUniform random;
        for (int i = 0; i < 1000; ++i)
        {
            random.Seed(static_cast<uint32_t>(seeds.IGenerate(1, 2000000000)));
            seen.insert(DefenseAttribute::Jitter(value, percent, random));
        }
        // The lowest bound itself is never drawn (the draw truncates toward zero).
        EXPECT_GE(*seen.begin(), value - static_cast<float>(spread)) << value;
        // With the check above, the lowest result must lie within one of the lower bound: for 100
        // at 20 % that is between 81 and 82.
        EXPECT_LE(*seen.begin(), value - static_cast<float>(spread) + 1) << value;
        // The upper bound has to be reached exactly, for example 119 for the value 100.
        EXPECT_FLOAT_EQ(*seen.rbegin(), value + static_cast<float>(spread)) << value;
    }
    RandomUniform random;
    random.Seed(3);
    // Zero stays zero: the least spread of 1 does not apply to it.
    EXPECT_FLOAT_EQ(DefenseAttribute::Jitter(0, 50, random), 0);
    const std::tuple<float, float, float> scales[] = {{100, 20, 119}, {30, 20, 35}, {10, -50, 5}};
    for (const auto& [value, percent, expected] : scales)
        EXPECT_FLOAT_EQ(DefenseAttribute::Scale(value, percent), expected) << value;
}

// Level 0 gives 0 for both value and chance. Beyond the end of a list the last entry holds, so
// level 5 reads 30, and the single chance of 50 serves every tested level from 1 up.
TEST(DefenseAttributeTest, ValuesAndChancesByLevel)
{
    const auto record = MakeRecord({{"defensiveFire", "10;20;30"}, {"defensiveFireChance", "50"}});
    DefenseAttributeStore_Skill store;
    store.Load(*record);
    // The skill store puts a protection attribute first even though the record has no key for it,
    // so the fire resistance is at index 1. The assertion ends the test before that index is used
    // on a shorter list.
    ASSERT_EQ(store.GetAttributes().size(), 2u);
    const auto& fire = dynamic_cast<const DefenseAttribute_Typical&>(*store.GetAttributes()[1]);
    const std::tuple<unsigned, float, float> cases[] = {{0, 0, 0}, {1, 10, 50}, {3, 30, 50}, {5, 30, 50}};
    for (const auto& [level, value, chance] : cases)
    {
        EXPECT_FLOAT_EQ(fire.GetValueAt(level), value) << level;
        EXPECT_FLOAT_EQ(fire.GetChanceAt(level), chance) << level;
    }
}

// Shows which packet each kind of attribute turns into. The total speed resistance of 7 becomes
// three packets of 7, one each for attack, casting and running, just as elemental resistance does
// for its elements. Stun gives a restricted packet, and the cold modifier goes to a separate list.
TEST(DefenseAttributeTest, PacketsByKind)
{
    const auto record = MakeRecord({{"defensiveElementalResistance", "10"},
                                    {"defensiveStun", "20"},
                                    {"defensiveBlockModifier", "5"},
                                    {"defensivePoisonDuration", "30"},
                                    {"defensiveColdModifier", "15"},
                                    {"defensiveTotalSpeedResistance", "7"},
                                    {"defensiveManaBurnRatio", "25"}});
    DefenseAttributeStore_Skill store;
    store.Load(*record);
    CombatAttributeAccumulator accumulator;
    store.AddToAccumulator(accumulator, 1);

    std::vector<std::tuple<CombatAttributeType, float, bool>> defenses;
    for (const CombatAttribute* packet : accumulator.GetDefense())
    {
        // A packet reports two parts; adding them lets the table hold one number for immediate and
        // lasting defenses alike.
        float absolute = 0.0f, overTime = 0.0f;
        packet->GetTotalDefense(absolute, overTime);
        defenses.emplace_back(packet->GetType(), absolute + overTime,
                              dynamic_cast<const CombatAttributeAbsDefenseRestricted*>(packet) != nullptr);
    }
    // Elemental resistance is three packets of the whole value.
    const std::vector<std::tuple<CombatAttributeType, float, bool>> expected = {
        {CombatAttributeType_Cold, 10, false},          {CombatAttributeType_Fire, 10, false},
        {CombatAttributeType_Lightning, 10, false},     {CombatAttributeType_Poison, 30, false},
        {CombatAttributeType_Stun, 20, true},           {CombatAttributeType_BlockModifier, 5, false},
        {CombatAttributeType_AttackSpeed, 7, false},    {CombatAttributeType_SpellCastSpeed, 7, false},
        {CombatAttributeType_RunSpeed, 7, false},       {CombatAttributeType_ManaBurnRatio, 25, false},
    };
    // Compares order too. The packets follow the store's loading order, not the record's: poison
    // comes before stun here, though its key is written after it.
    EXPECT_EQ(defenses, expected);
    ASSERT_EQ(accumulator.GetDefenseModifiers().size(), 1u);
    EXPECT_EQ(accumulator.GetDefenseModifiers()[0]->GetType(), CombatAttributeType_Cold);
    // Index 3 is the poison entry of the table above. Its sum of 30 does not tell which class
    // carries it, so the type is checked here.
    EXPECT_NE(dynamic_cast<const CombatAttributeDurDefense*>(accumulator.GetDefense()[3]), nullptr);
}

// A chance is handled in two ways. The display accumulator weighs the value by it, 40 at 25 %
// giving 10, while the combat accumulator draws and then takes all 40 or nothing.
TEST(DefenseAttributeTest, ChancesRollInCombatAndWeighOnDisplay)
{
    const auto record = MakeRecord({{"defensiveFire", "40"}, {"defensiveFireChance", "25"}});
    DefenseAttributeStore_Skill store;
    store.Load(*record);

    CombatDisplayAccumulator display;
    store.AddToAccumulator(display, 1);
    EXPECT_FLOAT_EQ(display.GetTotalDefenseType(CombatAttributeType_Fire), 10);

    // The accumulator's own draw decides: 25 or less passes.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        CombatAttributeAccumulator accumulator;
        accumulator.SetSeed(seed);
        store.AddToAccumulator(accumulator, 1);
        // Repeats the accumulator's first draw after seeding. This holds only while the store
        // draws nothing before the fire resistance; an added draw would put the two generators out
        // of step.
        RandomUniform reference;
        reference.Seed(seed);
        const bool passes = reference.IGenerate(0, 100) <= 25;
        EXPECT_FLOAT_EQ(accumulator.GetTotalDefenseType(CombatAttributeType_Fire), passes ? 40.0f : 0.0f) << seed;
    }
}

// This store has a fixed set of resistances in a fixed order, whatever the record says. Missing
// keys and a value of 0 still get an entry, and defensiveTaunt, which is not in the set, is
// dropped.
TEST(DefenseAttributeTest, TheCharacterStoreHoldsThirteenResistances)
{
    const auto record = MakeRecord({{"defensiveFire", "10;20;30"}, {"defensiveStun", "0"}, {"defensiveTaunt", "5"}});
    DefenseAttributeStore_Character store;
    store.Load(*record);
    const std::vector<std::string> expected = {
        "defensivePhysical", "defensivePierce", "defensiveBleeding", "defensiveFire",   "defensiveCold",
        "defensiveLightning", "defensivePoison", "defensiveLife",    "defensiveSleep",  "defensiveStun",
        "defensiveTrap",      "defensiveFreeze", "defensivePetrify"};
    EXPECT_EQ(KeysOf(store), expected);
    // Read at level 2, so fire, fourth in the list, gives the second of its three values.
    EXPECT_EQ(ValuesOf(store, 2), (std::vector<float>{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A single 0 is no attribute in the other stores.
    DefenseAttributeStore_Skill skill;
    skill.Load(*record);
    EXPECT_EQ(KeysOf(skill), (std::vector<std::string>{"defensiveProtection", "defensiveFire", "defensiveTaunt"}));
}

// The character's resistances are gathered once per level: what a hit gets
// must follow the level, scaling, a reload, and a chance that needs a draw.
TEST(DefenseAttributeTest, EachHitGetsTheCharacterStoresCurrentResistances)
{
    // Each call stands for one hit: a new accumulator takes the store's resistances once. Whatever
    // carries over from one call to the next must therefore lie in the store.
    const auto fireAt = [](const DefenseAttributeStore& store, unsigned level, uint32_t seed = 1) {
        CombatAttributeAccumulator accumulator;
        accumulator.SetSeed(seed);
        store.AddToAccumulator(accumulator, level);
        return accumulator.GetTotalDefenseType(CombatAttributeType_Fire);
    };
    DefenseAttributeStore_Character store;
    store.Load(*MakeRecord({{"defensiveFire", "10;20;30"}}));
    EXPECT_FLOAT_EQ(fireAt(store, 1), 10);
    // The repeat must give 10 again and not 20, so gathered values may not add up from hit to hit.
    EXPECT_FLOAT_EQ(fireAt(store, 1), 10);
    EXPECT_FLOAT_EQ(fireAt(store, 3), 30);
    // Scaling comes after levels 1 and 3 were already gathered, so the older figures must be given
    // up: 30 and 50 % more make 45.
    store.ScaleAttributes(50);
    EXPECT_FLOAT_EQ(fireAt(store, 3), 45);
    // A reload replaces both the list and the scaling. With one value left, level 3 reads 7.
    store.Load(*MakeRecord({{"defensiveFire", "7"}}));
    EXPECT_FLOAT_EQ(fireAt(store, 3), 7);

    // A resistance that the hit already holds merges as a packet would.
    CombatAttributeAccumulator holding;
    holding.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 1));
    store.AddToAccumulator(holding, 1);
    EXPECT_FLOAT_EQ(holding.GetTotalDefenseType(CombatAttributeType_Fire), 8);
    // The held fire of 1 and the store's 7 became one packet of 8, so there are 13 entries and not
    // 14. The other twelve resistances are present although their value is 0.
    EXPECT_EQ(holding.GetDefense().size(), 13u);

    // With a chance every hit draws its own.
    store.Load(*MakeRecord({{"defensiveFire", "40"}, {"defensiveFireChance", "25"}}));
    std::set<float> seen;
    for (uint32_t seed = 1; seed <= 12; ++seed)
        seen.insert(fireAt(store, 1, seed));
    // The seeds have to bring both outcomes. If one draw were kept and used for later hits, only a
    // single value would be seen.
    EXPECT_EQ(seen, (std::set<float>{0.0f, 40.0f}));
}

// Pins the loading order, since packets, lines and random draws follow it. The two stores take
// different keys, so equal positions need not mean equal attributes: index 5 of the skill store is
// the physical modifier, after the duration at index 4.
TEST(DefenseAttributeTest, StoresLoadTheirKindsInOrder)
{
    // Every key of both stores, each with the value 1.
    const char* stems[] = {"ProtectionModifier", "AbsorptionModifier", "Physical", "PhysicalModifier",
                           "PhysicalDuration", "PhysicalDurationModifier", "Pierce", "PierceModifier",
                           "Bleeding", "BleedingDuration", "BleedingModifier", "BleedingDurationModifier",
                           "ElementalResistance", "Sleep", "SleepModifier", "Stun", "StunModifier", "Trap",
                           "Freeze", "Petrify", "Disruption", "Taunt", "Fear", "Confusion", "Convert",
                           "BlockModifier", "Reflect", "TotalSpeedResistance", "ManaBurnRatio",
                           "PercentCurrentLife"};
    // The value is 1 throughout because a single 0 would not become an attribute in these stores.
    std::string text;
    for (const char* stem : stems)
        text += std::string("defensive") + stem + ",1,\n";
    // Seven names with four endings add 28 keys to the 30 stems, 58 in all.
    for (const char* element : {"Fire", "Cold", "Lightning", "Poison", "Life", "SlowLifeLeach", "SlowManaLeach"})
        for (const char* suffix : {"", "Duration", "Modifier", "DurationModifier"})
            text += std::string("defensive") + element + suffix + ",1,\n";
    const auto record = MakeRecordText(text);

    DefenseAttributeStore_Equipment equipment;
    equipment.Load(*record, nullptr, nullptr, false, FullyProtected);
    const std::vector<std::string> items = KeysOf(equipment);
    // Must stop the test on a mismatch, as the lines below index up to 54.
    ASSERT_EQ(items.size(), 55u);
    EXPECT_EQ(items[0], "defensiveProtectionModifier");
    EXPECT_EQ(items[4], "defensivePhysicalDuration");
    EXPECT_EQ(items[12], "defensiveElementalResistance");
    EXPECT_EQ(items[13], "defensiveFire");
    EXPECT_EQ(items[16], "defensiveFireDurationModifier");
    EXPECT_EQ(items[40], "defensiveSlowManaLeachDurationModifier");
    EXPECT_EQ(items[41], "defensiveSleep");
    EXPECT_EQ(items[54], "defensiveTotalSpeedResistance");

    DefenseAttributeStore_Skill skill;
    skill.Load(*record);
    const std::vector<std::string> skills = KeysOf(skill);
    // All 58 keys plus the protection attribute, which is present without a key of its own.
    ASSERT_EQ(skills.size(), 59u);
    EXPECT_EQ(skills[0], "defensiveProtection");
    EXPECT_EQ(skills[4], "defensivePhysicalDuration");
    EXPECT_EQ(skills[5], "defensivePhysicalModifier");
    EXPECT_EQ(skills[52], "defensiveConfusion");
    EXPECT_EQ(skills[53], "defensiveConvert");
    EXPECT_EQ(skills[57], "defensiveManaBurnRatio");
    EXPECT_EQ(skills[58], "defensivePercentCurrentLife");
}

// Item, prefix and suffix each give a fire attribute of their own instead of one sum. Protection
// works differently: one attribute holds the item's 50 and keeps the prefix's share beside it.
TEST(DefenseAttributeTest, ItemAndAffixesGiveAttributesOfTheirOwnJitter)
{
    const auto base = MakeRecord({{"defensiveFire", "100"}, {"defensiveProtection", "50"}});
    const auto prefix = MakeRecord({{"defensiveFire", "30"}, {"lootRandomizerJitter", "10"}, {"defensiveProtection", "12"}});
    const auto suffix = MakeRecord({{"defensiveFire", "40"}});
    RandomUniform random;
    random.Seed(4242);
    DefenseAttributeStore_Equipment store;
    // The generator has to be set before Load, because the jitter is drawn while loading. The
    // store is given a pointer, so the generator must still exist at that time.
    store.SetRandomGen(&random);
    store.Load(*base, prefix.get(), suffix.get(), true, Legs);

    // Draw order: the protection's prefix bonus (20 %), then fire of the
    // item (20 %) and of the prefix (its own 10 %); the suffix has no
    // jitter of its own and draws nothing.
    RandomUniform reference;
    reference.Seed(4242);
    // The three draws must stay in this order, since each moves the generator on. Their bounds are
    // the cut spreads: 20 % of 12 is 2.4, so 2, and 10 % of 30 falls just under 3 in single
    // precision, so also 2.
    const float bonus = 12.0f + static_cast<float>(reference.IGenerate(-2, 2));
    const float itemFire = 100.0f + static_cast<float>(reference.IGenerate(-19, 19));
    const float prefixFire = 30.0f + static_cast<float>(reference.IGenerate(-2, 2));
    const float suffixFire = 40.0f;
    EXPECT_EQ(ValuesOf(store), (std::vector<float>{itemFire, prefixFire, suffixFire}));
    const auto& protection = dynamic_cast<const DefenseAttribute_BaseProtectionAbsorption&>(*store.GetAttributes()[0]);
    EXPECT_FLOAT_EQ(protection.GetPrefixProtection(), bonus);
    // The item's own protection is neither jittered nor raised by the prefix bonus.
    EXPECT_FLOAT_EQ(protection.GetProtectionAt(1), 50);
    EXPECT_EQ(protection.GetRegion(), Legs);

    // The same seed rolls the same item.
    random.Seed(4242);
    DefenseAttributeStore_Equipment again;
    again.SetRandomGen(&random);
    again.Load(*base, prefix.get(), suffix.get(), true, Legs);
    EXPECT_EQ(ValuesOf(again), ValuesOf(store));
}

// Separates what protection does in combat from what it shows and costs. Without absorption no
// packet is made, but the 50 still appears as armor in the cost and as a line in the first list.
TEST(DefenseAttributeTest, BaseProtectionNeedsAbsorptionForItsPacket)
{
    const auto record = MakeRecord({{"defensiveProtection", "50"}});
    DefenseAttributeStore_Equipment store;
    store.Load(*record, nullptr, nullptr, true, Head);
    CombatAttributeAccumulator accumulator;
    store.AddToAccumulator(accumulator, 1);
    // Without game rules the absorption is 0: no packet, yet a line and a price.
    EXPECT_TRUE(accumulator.GetDefense().empty());
    CostInfo_DefenseAttributes cost;
    store.GetCostInfo(cost);
    EXPECT_FLOAT_EQ(cost.armor, 50);
    EXPECT_EQ(cost.count, 1);

    RecordingTexts texts({"DefenseAbsorptionProtection"});
    std::vector<std::u16string> first, second;
    store.CreateText(first, second, 1);
    EXPECT_EQ(first, std::vector<std::u16string>{u"DefenseAbsorptionProtection(50.0)"});
    EXPECT_TRUE(second.empty());
}

// defensivePercentCurrentLife is the odd one out: it writes no line, yet its 50 is part of the
// cost.
TEST(DefenseAttributeTest, TextsShowChanceAndValueExceptForMonsterDefenses)
{
    RecordingTexts texts({"ChanceOfTag", "DefenseFire", "DefenseCold", "MONSTER ONLY"});
    const auto record = MakeRecord({{"defensiveFire", "10;0"},
                                    {"defensiveFireChance", "30"},
                                    {"defensiveCold", "5"},
                                    {"defensivePercentCurrentLife", "50"}});
    DefenseAttributeStore_Skill store;
    store.Load(*record);
    std::vector<std::u16string> first, second;
    store.CreateText(first, second, 1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::u16string>{u"ChanceOfTag(30.0)DefenseFire(10.0)", u"DefenseCold(5.0)"}));

    // The next level's line also when its value drops to 0.
    second.clear();
    // Fire drops from 10 to 0 and is written with the new value. Cold has one value for both
    // levels, so nothing changes and it gets no line.
    store.CreateNextText(first, second, 1, 2);
    EXPECT_EQ(second, std::vector<std::u16string>{u"ChanceOfTag(30.0)DefenseFire(0.0)"});

    CostInfo_DefenseAttributes cost;
    store.GetCostInfo(cost);
    // Fire counts 10 at 30 %, which is 3; the other two have no chance key and count whole, 5 and
    // 50.
    EXPECT_FLOAT_EQ(cost.base, 3 + 5 + 50);
    EXPECT_EQ(cost.count, 3);
}

} // namespace
} // namespace GAME
