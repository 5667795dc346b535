/*
 * Tests character attributes from the plain arithmetic up to whole stores. Truncation and scaling
 * are checked on bare numbers; single attributes are then loaded, jittered, priced and added to
 * accumulators; last, the bio, equipment, skill and skill penalty stores are loaded and compared
 * by what they hold and in which order. Random results are tested in two ways: Outcomes gathers
 * the values over 400 seeds for ExpectWithin to check, while the equipment test repeats a draw
 * with a second generator of the same seed. The seeds are constants, so the results repeat from
 * run to run.
 */
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Attributes/Character/CharAttributeStore.h"
#include "Support/Game/AttributeRecords.h"

namespace GAME {
namespace {

// Keeps the store's own order, so comparing the result tests the order of loading as well as the
// contents.
std::vector<CharAttributeType> TypesOf(const CharAttributeStore& store)
{
    std::vector<CharAttributeType> types;
    for (const auto& attribute : store.GetAttributes())
        types.push_back(attribute->GetType());
    return types;
}

// The record key tells a value from its modifier, as with characterTotalSpeed and
// characterTotalSpeedModifier.
std::vector<std::string> KeysOf(const CharAttributeStore& store)
{
    std::vector<std::string> keys;
    for (const auto& attribute : store.GetAttributes())
        keys.push_back(attribute->GetRecordKey());
    return keys;
}

TEST(AttributeMathTest, TruncationHoldsValuesOutsideTheRange)
{
    // Fractions are cut toward zero, and what the target type cannot hold stops at its nearest
    // limit: 3e9 is too large for int but fits uint32_t. NaN gives 0. A bare cast of such values
    // would be undefined behaviour. The lowest int is written as a subtraction because 2147483648
    // is itself no int.
    const std::tuple<float, int, uint32_t> cases[] = {
        {2.7f, 2, 2u},
        {-2.7f, -2, 0u},
        {3e9f, 2147483647, 3000000000u},
        {-3e9f, -2147483647 - 1, 0u},
        {1e30f, 2147483647, 4294967295u},
        {std::nanf(""), 0, 0u},
    };
    for (const auto& [value, asInt, asUnsigned] : cases)
    {
        EXPECT_EQ(TruncateToInt(value), asInt) << value;
        EXPECT_EQ(TruncateToUnsigned(value), asUnsigned) << value;
    }
    // A record's absurd value scales without overflow.
    EXPECT_FLOAT_EQ(CharAttribute::Scale(1e30f, 50), 1e30f);
}

TEST(CharAttributeAccumulatorTest, ModifiersScaleAndNeverCrossZero)
{
    struct Case
    {
        float value, modifier, expected;
    };
    // The percentage is taken of the magnitude, so a positive modifier raises a negative value
    // too: -10 with 50 is -10 + 5 = -5. A result that would change sign stops at 0: 10 with -150
    // would be -5, and -10 with 200 would be 10.
    const Case cases[] = {{10, -150, 0}, {-10, 50, -5}, {-10, 200, 0}, {10, 50, 15}, {-10, -50, -15}, {0, 50, 0}};
    for (const Case& c : cases)
    {
        CharAttributeAccumulator accumulator;
        accumulator.AddValue(CharAttributeType_Life, c.value);
        accumulator.AddModifier(CharAttributeType_Life, c.modifier);
        EXPECT_FLOAT_EQ(accumulator.GetValue(CharAttributeType_Life), c.expected) << c.value << " " << c.modifier;
        EXPECT_FLOAT_EQ(accumulator.GetModifier(CharAttributeType_Life), c.modifier);
    }
    CharAttributeAccumulator accumulator;
    // The accumulator drops an addition to the type number 47 and reads 0 for it, instead of
    // failing.
    accumulator.AddValue(static_cast<CharAttributeType>(47), 1);
    EXPECT_FLOAT_EQ(accumulator.GetValue(static_cast<CharAttributeType>(47)), 0);
}

// The values a jitter gives over many seeds spread over the generator's range.
template <class Roll>
std::set<float> Outcomes(Roll roll)
{
    std::set<float> seen;
    RandomUniform seeds;
    seeds.Seed(20250101);
    RandomUniform random;
    for (int i = 0; i < 400; ++i)
    {
        // Seeding anew before each roll keeps a roll independent of how many draws the one before
        // it took.
        random.Seed(static_cast<uint32_t>(seeds.IGenerate(1, 2000000000)));
        seen.insert(roll(random));
    }
    return seen;
}

// Every outcome lies within [low, high] and both expected values occur.
void ExpectWithin(const std::set<float>& seen, float low, float high, std::initializer_list<float> occurring)
{
    // begin and rbegin must not be dereferenced on an empty set, so the helper returns here in
    // that case. A set is sorted, which makes these two the lowest and the highest outcome.
    ASSERT_FALSE(seen.empty());
    EXPECT_GE(*seen.begin(), low);
    EXPECT_LE(*seen.rbegin(), high);
    for (float value : occurring)
        EXPECT_TRUE(seen.count(value)) << value;
}

// The second argument of Jitter is a percentage: 20 % of 10 gives a spread of 2, drawn from -2 to
// 2. That is why 8 is the lower limit below but is missing from the values that must occur.
TEST(CharAttributeTest, JitterMovesWholeUnitsWithinItsSpread)
{
    // The generator's integer draw truncates toward zero, so the lowest
    // bound of a range below zero is never drawn.
    ExpectWithin(Outcomes([](RandomUniform& r) { return CharAttribute::Jitter(10, 20, r); }), 8, 12, {9, 10, 11, 12});
    // A percentage of 0 leaves no spread, so a zero value stays exactly 0 for every seed.
    EXPECT_EQ(Outcomes([](RandomUniform& r) { return CharAttribute::Jitter(0, 20, r); }), std::set<float>{0});
    // A value that would fall below a magnitude of 1 keeps its value.
    EXPECT_EQ(Outcomes([](RandomUniform& r) {
                  // 30 % of 0.5 is only 0.15, yet the value still moves by a whole unit: 0.5 + 1 =
                  // 1.5 occurs, and nothing lies between the two.
                  CharAttributeVal_Strength strength;
                  strength.SetBaseValue(0.5f);
                  strength.AddJitter(30, &r);
                  return strength.GetValue(1);
              }),
              (std::set<float>{0.5f, 1.5f}));
    // 80 % acts as 50 %.
    ExpectWithin(Outcomes([](RandomUniform& r) {
                     // Half of 10 is a spread of 5, which allows 5 to 15. The lowest draw, -5,
                     // does not come up, so 6 is the smallest value asked for.
                     CharAttributeVal_Strength strength;
                     strength.SetBaseValue(10);
                     strength.AddJitter(80, &r);
                     return strength.GetValue(1);
                 }),
                 5, 15, {6, 15});
}

TEST(CharAttributeTest, AffixesJitterByTheirOwnRecord)
{
    const auto prefix = MakeRecord({{"characterStrength", "5"}});
    // The record names no jitter percentage of its own, and the 5 then moves by one unit at most.
    ExpectWithin(Outcomes([&](RandomUniform& r) {
                     CharAttributeVal_Strength strength;
                     strength.LoadPrefixTable(*prefix, &r);
                     return strength.GetValue(1);
                 }),
                 4, 6, {5, 6});
    // The record's percent is not clamped.
    const auto wide = MakeRecord({{"characterStrength", "10"}, {"lootRandomizerJitter", "80"}});
    // 80 % of 10 is a spread of 8, so outcomes reach from 2 to 18. Asking for 18 is what proves
    // the point, since a limit of 50 % would end at 15.
    const std::set<float> wideOutcomes = Outcomes([&](RandomUniform& r) {
        CharAttributeVal_Strength strength;
        strength.LoadSuffixTable(*wide, &r);
        return strength.GetValue(1);
    });
    ExpectWithin(wideOutcomes, 2, 18, {18});
    CharAttributeVal_Strength unrolled;
    // Without a generator the affix is loaded as the record states it.
    unrolled.LoadPrefixTable(*prefix, nullptr);
    EXPECT_FLOAT_EQ(unrolled.GetValue(1), 5);
}

TEST(CharAttributeTest, ScaleAddsTheTruncatedPercent)
{
    // The percentage part is cut toward zero before it is added: 50 % of 7 is 3.5, so 7 becomes
    // 10, and -50 % gives 7 - 3 = 4. For 15 and 10 % the part is 1.5, and the result 16.
    const std::tuple<float, float, float> cases[] = {{7, 50, 10}, {7, -50, 4}, {15, 10, 16}, {0, 50, 0}};
    for (const auto& [value, percent, expected] : cases)
        EXPECT_FLOAT_EQ(CharAttribute::Scale(value, percent), expected) << value << " " << percent;
}

TEST(CharAttributeTest, LevelsRepeatTheLastValueAndAddAffixes)
{
    const auto base = MakeRecord({{"characterLife", "10;20;30"}});
    const auto prefix = MakeRecord({{"characterLife", "5"}});
    CharAttributeVal_Life life;
    life.LoadBaseTable(*base);
    life.LoadPrefixTable(*prefix, nullptr);
    // Level 0 gives 0, without even the affix. Level 1 is 10 + 5 and level 3 is 30 + 5; level 9 is
    // past the end of the list and uses its last entry, 30, again. The prefix has a single entry,
    // which serves all levels in the same way.
    const std::pair<unsigned, float> cases[] = {{0, 0}, {1, 15}, {3, 35}, {9, 35}};
    for (const auto& [level, value] : cases)
        EXPECT_FLOAT_EQ(life.GetValue(level), value) << level;

    // A single 0 is no value at all.
    const auto zero = MakeRecord({{"characterLife", "0"}});
    CharAttributeVal_Life empty;
    empty.LoadBaseTable(*zero);
    EXPECT_FALSE(empty.IsNotEmpty());
}

TEST(CharAttributeTest, SpeedsAddToSeveralTypesAndPriceTotalSpeedTwice)
{
    CharAttributeMod_TotalSpeed total;
    total.SetBaseValue(10);
    CharAttributeAccumulator accumulator;
    total.AddToAccumulator(accumulator, 1);
    // Total speed is spread over the four concrete speeds as it is added. Nothing is kept under
    // its own type, so a reader that asks for TotalSpeed gets 0.
    for (CharAttributeType type : {CharAttributeType_RunSpeed, CharAttributeType_AttackSpeed,
                                   CharAttributeType_BaseAttackSpeed, CharAttributeType_SpellCastSpeed})
        EXPECT_FLOAT_EQ(accumulator.GetModifier(type), 10) << type;
    EXPECT_FLOAT_EQ(accumulator.GetModifier(CharAttributeType_TotalSpeed), 0);

    // A total speed of 10 is priced twice as attack speed, making the sum 20 with a count of 2,
    // and once as other speed.
    CostInfo_CharacterAttributes cost;
    total.GetCostInfo(cost);
    EXPECT_FLOAT_EQ(cost.attackSpeedModifier.sum, 20);
    EXPECT_EQ(cost.attackSpeedModifier.count, 2);
    EXPECT_FLOAT_EQ(cost.otherSpeedModifier.sum, 10);
    EXPECT_EQ(cost.otherSpeedModifier.count, 1);

    // Attack speed goes to the base attack speed as well, but leaves the run speed alone.
    CharAttributeMod_AttackSpeed attack;
    attack.SetBaseValue(5);
    CharAttributeAccumulator attackOnly;
    attack.AddToAccumulator(attackOnly, 1);
    EXPECT_FLOAT_EQ(attackOnly.GetModifier(CharAttributeType_AttackSpeed), 5);
    EXPECT_FLOAT_EQ(attackOnly.GetModifier(CharAttributeType_BaseAttackSpeed), 5);
    EXPECT_FLOAT_EQ(attackOnly.GetModifier(CharAttributeType_RunSpeed), 0);
}

TEST(CharAttributeTest, KeysTagsAndCostsFollowTheirKinds)
{
    CharAttributeVal_GlobalReqReduction global;
    CharAttributeVal_DeflectProjectile deflect;
    CharAttributeMod_LifeRegen lifeRegen;
    CharAttributeVal_HuntingIntelligenceReqReduction hunting;
    // Text tags cannot be derived from the keys: characterDeflectProjectile goes with a tag in the
    // plural, and the spelling of the first tag is part of the expected value. EXPECT_STREQ
    // compares the characters and not the pointers.
    const std::tuple<CharAttribute*, const char*, const char*> cases[] = {
        {&global, "characterGlobalReqReduction", "CharcterItemGlobalReduction"},
        {&deflect, "characterDeflectProjectile", "CharacterDeflectProjectiles"},
        {&lifeRegen, "characterLifeRegenModifier", "CharacterLifeRegenModifier"},
        {&hunting, "characterHuntingIntelligenceReqReduction", "CharacterHuntingIntelligenceReqReduction"},
    };
    for (const auto& [attribute, key, tag] : cases)
    {
        EXPECT_STREQ(attribute->GetRecordKey(), key);
        EXPECT_STREQ(attribute->GetTextTag(), tag);
    }

    // Each kind prices into its own sum; mana reserve prices nothing.
    CharAttributeVal_Strength strength;
    CharAttributeVal_Mana mana;
    CharAttributeMod_Mana manaModifier;
    CharAttributeVal_RunSpeed run;
    CharAttributeVal_ManaLimitReserve reserve;
    CharAttributeVal_DodgePercent dodge;
    // All six attributes price into this one object. A count of 1 in each sum therefore shows that
    // its attribute arrived and that none of the others strayed into it.
    CostInfo_CharacterAttributes cost;
    for (CharAttribute* attribute : std::initializer_list<CharAttribute*>{&strength, &mana, &manaModifier, &run,
                                                                          &reserve, &dodge})
    {
        attribute->SetBaseValue(3);
        attribute->GetCostInfo(cost);
    }
    EXPECT_EQ(cost.primary.count, 1);
    EXPECT_EQ(cost.secondary.count, 1);
    EXPECT_EQ(cost.secondaryModifier.count, 1);
    EXPECT_EQ(cost.otherSpeed.count, 1);
    EXPECT_EQ(cost.bonus.count, 1);
    EXPECT_FLOAT_EQ(cost.bonus.sum, 3);
}

TEST(CharAttributeTest, SpeedsAndLevelRequirementsAreNeitherJitteredNorScaled)
{
    RandomUniform random;
    random.Seed(5);
    CharAttributeVal_RunSpeed run;
    CharAttributeVal_LevelReqReduction level;
    // The control case: it gets the same calls as the other two and has to change, so the test
    // cannot pass merely because scaling and jitter do nothing. The fixed seed matters, as a
    // jitter could by chance lead back to 40.
    CharAttributeVal_Strength strength;
    for (CharAttribute* attribute : std::initializer_list<CharAttribute*>{&run, &level, &strength})
    {
        attribute->SetBaseValue(40);
        attribute->ScaleAttribute(50);
        attribute->AddJitter(50, &random);
    }
    EXPECT_FLOAT_EQ(run.GetValue(1), 40);
    EXPECT_FLOAT_EQ(level.GetValue(1), 40);
    EXPECT_NE(strength.GetValue(1), 40);
}

TEST(CharAttributeStoreTest, TheBioAlwaysHoldsItsFiveBaseValues)
{
    // Strength and run speed are both 0 here, but only strength is one of the five that stay.
    // Intelligence, dexterity, life and mana are missing from the record and appear all the same.
    const auto record = MakeRecord({{"characterStrength", "0"},
                                    {"characterLifeRegen", "1.5"},
                                    {"characterRunSpeed", "0"},
                                    {"characterDefensiveAbility", "12;14"}});
    CharAttributeStore_Bio store;
    store.Load(*record);
    // The five fixed values plus life regeneration and defensive ability, in the store's order and
    // not the record's: life regeneration comes between life and mana.
    const std::vector<CharAttributeType> expected = {
        CharAttributeType_Strength, CharAttributeType_Intelligence, CharAttributeType_Dexterity,
        CharAttributeType_Life,     CharAttributeType_LifeRegen,    CharAttributeType_Mana,
        CharAttributeType_DefensiveAbility};
    EXPECT_EQ(TypesOf(store), expected);
    EXPECT_FLOAT_EQ(store.GetBaseValue(CharAttributeType_Strength), 0);
    store.SetBaseValue(CharAttributeType_Strength, 22);
    EXPECT_FLOAT_EQ(store.GetBaseValue(CharAttributeType_Strength), 22);
    // A type the store lacks is left alone.
    store.SetBaseValue(CharAttributeType_RunSpeed, 5);
    EXPECT_FLOAT_EQ(store.GetBaseValue(CharAttributeType_RunSpeed), 0);
    EXPECT_EQ(store.GetAttributes().size(), expected.size());

    CharAttributeAccumulator accumulator;
    // At level 2 defensive ability reads its second entry, 14. Strength holds the single value 22
    // set above, which applies to this level too.
    store.AddToAccumulator(accumulator, 2);
    EXPECT_FLOAT_EQ(accumulator.GetValue(CharAttributeType_DefensiveAbility), 14);
    EXPECT_FLOAT_EQ(accumulator.GetValue(CharAttributeType_Strength), 22);
    // Loading again starts over.
    store.Load(*MakeRecord({}));
    EXPECT_EQ(store.GetAttributes().size(), 5u);
}

TEST(CharAttributeStoreTest, LoadersKeepTheirOrder)
{
    // Every key the loaders know, each with the value 1.
    std::vector<std::string> keys;
    const char* names[] = {"Strength", "Dexterity", "Intelligence", "Life", "Mana", "LifeRegen", "ManaRegen",
                           "ManaLimitReserve", "ManaLimitReserveReduction", "TotalSpeed", "RunSpeed", "AttackSpeed",
                           "SpellCastSpeed"};
    // These 13 names give 26 keys; the 12 names below and the 7 × 3 requirement keys bring the
    // record to 59. The equipment store takes 58 of them.
    for (const char* name : names)
    {
        keys.push_back(std::string("character") + name);
        keys.push_back(std::string("character") + name + "Modifier");
    }
    for (const char* name : {"BaseAttackSpeed", "OffensiveAbility", "OffensiveAbilityModifier", "DefensiveAbility",
                             "DefensiveAbilityModifier", "DefensiveBlockRecoveryReduction", "EnergyAbsorptionPercent",
                             "DodgePercent", "DeflectProjectile", "GlobalReqReduction", "LevelReqReduction",
                             "IncreasedExperience"})
        keys.push_back(std::string("character") + name);
    for (const char* group : {"Weapon", "Melee", "Hunting", "Staff", "Shield", "Armor", "Jewelry"})
        for (const char* attribute : {"Strength", "Dexterity", "Intelligence"})
            keys.push_back(std::string("character") + group + attribute + "ReqReduction");
    std::string text;
    for (const std::string& key : keys)
        text += key + ",1,\n";
    const auto table = MakeRecordText(text);

    CharAttributeStore_Equipment weapon;
    weapon.Load(*table, nullptr, nullptr, false);
    const std::vector<std::string> weaponKeys = KeysOf(weapon);
    // The size is asserted first, because the checks below index up to the last entry, 57.
    ASSERT_EQ(weaponKeys.size(), 58u);
    EXPECT_EQ(weaponKeys[0], "characterBaseAttackSpeed");
    EXPECT_EQ(weaponKeys[1], "characterStrength");
    EXPECT_EQ(weaponKeys[23], "characterTotalSpeedModifier");
    EXPECT_EQ(weaponKeys[34], "characterGlobalReqReduction");
    // Seven groups of three fill the places 35 to 55, so 41 starts the third group and 50 the
    // sixth. This order differs from the one in which the keys were written above.
    EXPECT_EQ(weaponKeys[35], "characterWeaponStrengthReqReduction");
    EXPECT_EQ(weaponKeys[41], "characterArmorStrengthReqReduction");
    EXPECT_EQ(weaponKeys[50], "characterHuntingStrengthReqReduction");
    EXPECT_EQ(weaponKeys[56], "characterLevelReqReduction");
    EXPECT_EQ(weaponKeys[57], "characterIncreasedExperience");

    CharAttributeStore_Equipment armour;
    // The last argument is the only change from the weapon: with true the base attack speed in
    // front is left out, which makes 57 entries and puts strength first.
    armour.Load(*table, nullptr, nullptr, true);
    EXPECT_EQ(KeysOf(armour).front(), "characterStrength");
    EXPECT_EQ(armour.GetAttributes().size(), 57u);

    CharAttributeStore_Skill skill;
    skill.Load(*table);
    const std::vector<std::string> skillKeys = KeysOf(skill);
    ASSERT_EQ(skillKeys.size(), 55u);
    EXPECT_EQ(skillKeys[14], "characterManaLimitReserveReduction");
    EXPECT_EQ(skillKeys[20], "characterTotalSpeedModifier");
    EXPECT_EQ(skillKeys[21], "characterRunSpeed");

    CharAttributeStore_SkillPenalty penalty;
    // Of the same full record this store takes just two keys and ignores the rest.
    penalty.Load(*table);
    EXPECT_EQ(KeysOf(penalty),
              (std::vector<std::string>{"characterManaLimitReserve", "characterManaLimitReserveModifier"}));
}

TEST(CharAttributeStoreTest, EquipmentJittersOnlyWithItsGenerator)
{
    const auto base = MakeRecord({{"characterStrength", "100"}, {"characterLife", "100"}});
    CharAttributeStore_Equipment unrolled;
    unrolled.Load(*base, nullptr, nullptr, true);
    EXPECT_FLOAT_EQ(unrolled.GetAttributes()[0]->GetValue(1), 100);

    // Strength is jittered by 20 %, life never.
    RandomUniform random;
    random.Seed(99);
    CharAttributeStore_Equipment rolled;
    // The generator is handed over before Load, so that the values read afterwards are already
    // rolled.
    rolled.SetRandomGen(&random);
    rolled.Load(*base, nullptr, nullptr, true);
    RandomUniform reference;
    reference.Seed(99);
    // 20 % of 100 is 20, hence the draw from -20 to 20. Strength has to take the generator's first
    // draw for this to match, so a draw added ahead of it would break the check.
    EXPECT_FLOAT_EQ(rolled.GetAttributes()[0]->GetValue(1), 100.0f + static_cast<float>(reference.IGenerate(-20, 20)));
    EXPECT_FLOAT_EQ(rolled.GetAttributes()[1]->GetValue(1), 100);
}

TEST(CharAttributeStoreTest, TextsShowValuesAndTheSpeedClassAlways)
{
    RecordingTexts texts({"CharacterStrength", "CharacterLife"}, {"CharacterAttackSpeedNotSet", "Fast"});
    // At level 1 strength is 4 and life 0, so only strength gets a line. At level 2 it is the
    // other way round, and both have changed: the comparison text shows strength as 0.0 instead of
    // leaving it out.
    const auto record = MakeRecord({{"characterStrength", "4;0"}, {"characterLife", "0;8"}});
    CharAttributeStore_Equipment store;
    store.Load(*record, nullptr, nullptr, false);
    std::vector<std::u16string> headers, lines;
    store.CreateText(headers, lines, 1);
    EXPECT_EQ(headers, std::vector<std::u16string>{u"CharacterAttackSpeedNotSet"});
    EXPECT_EQ(lines, std::vector<std::u16string>{u"CharacterStrength(4.0)"});

    // Both lists are emptied so that the next checks see only what CreateNextText adds. Its
    // headers stay empty because the speed class is the same at both levels.
    headers.clear();
    lines.clear();
    store.CreateNextText(headers, lines, 1, 2);
    EXPECT_TRUE(headers.empty());
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"CharacterStrength(0.0)", u"CharacterLife(8.0)"}));

    // The key names a text tag and not a number, and the header then shows that tag in place of
    // the one for a speed not set.
    const auto fast = MakeRecord({{"characterBaseAttackSpeedTag", "Fast"}});
    CharAttributeStore_Equipment sword;
    sword.Load(*fast, nullptr, nullptr, false);
    headers.clear();
    sword.CreateText(headers, lines, 1);
    EXPECT_EQ(headers, std::vector<std::u16string>{u"Fast"});
}

} // namespace
} // namespace GAME
