/*
 * Tests how attribute records turn into numbers and display lines, and with them the attack draws
 * and the bonus record. An AttributePak is loaded once from a record built in memory; its queries
 * then add the values of one level to an accumulator, and DamageOf and ModifiersOf flatten that
 * into pairs of type and number for comparison. AttackRandoms is measured against a second
 * generator with the same seed, so its draws must agree in order and number. Bonus is loaded,
 * totalled and assigned by itself, without a pak.
 */
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/AttackRandoms.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttribute.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Support/Game/AttributeRecords.h"

namespace GAME {
namespace {

using Packets = std::vector<std::pair<CombatAttributeType, float>>;

// Absolute and over-time damage are summed, so a pair does not tell which of the two a packet
// held. The packets keep the accumulator's order, which counts when two lists are compared.
Packets DamageOf(const CombatAttributeAccumulator& accumulator)
{
    Packets packets;
    for (const CombatAttribute* packet : accumulator.GetDamage())
    {
        float absolute = 0.0f, overTime = 0.0f;
        packet->GetTotalDamage(absolute, overTime);
        packets.emplace_back(packet->GetType(), absolute + overTime);
    }
    return packets;
}

Packets ModifiersOf(const CombatAttributeAccumulator& accumulator)
{
    Packets packets;
    // The cast to a reference throws std::bad_cast if a packet is of another class, so a wrong
    // kind of modifier fails the test instead of being passed over.
    for (const CombatAttribute* packet : accumulator.GetDamageModifiers())
        packets.emplace_back(packet->GetType(), dynamic_cast<const CombatAttributeAbsDamageMod&>(*packet).GetPercent());
    return packets;
}

// One record feeds all five stores; each query reads its store at the level
// asked (level 2 reads the second entry of every list).
TEST(AttributePakTest, OneRecordFeedsEveryStoreByLevel)
{
    const auto record = MakeRecord({{"characterStrength", "4;7"},
                                    {"offensiveFireMin", "10;20"},
                                    {"offensiveColdModifier", "15;25"},
                                    {"retaliationColdMin", "5;9"},
                                    {"retaliationFireModifier", "30;40"},
                                    {"defensiveFire", "12;18"}});
    AttributePak pak;
    pak.LoadFromTable(*record);

    // A row holds the level, strength, offensive damage and modifiers, retaliation damage and
    // modifiers, and fire defence. Offence pairs fire damage with a cold modifier and retaliation
    // does the reverse, so a value that lands in the wrong store shows up as a wrong type.
    const std::tuple<unsigned, float, Packets, Packets, Packets, Packets, float> cases[] = {
        {1, 4, {{CombatAttributeType_Fire, 10}}, {{CombatAttributeType_Cold, 15}}, {{CombatAttributeType_Cold, 5}},
         {{CombatAttributeType_Fire, 30}}, 12},
        {2, 7, {{CombatAttributeType_Fire, 20}}, {{CombatAttributeType_Cold, 25}}, {{CombatAttributeType_Cold, 9}},
         {{CombatAttributeType_Fire, 40}}, 18},
    };
    for (const auto& [level, strength, damage, modifiers, retaliation, retaliationModifiers, fireDefense] : cases)
    {
        // The accumulators are made anew for each level; a reused one would still hold the values
        // of level 1 when those of level 2 arrive.
        CharAttributeAccumulator character;
        pak.GetCharAttributes(character, level);
        EXPECT_FLOAT_EQ(character.GetValue(CharAttributeType_Strength), strength) << level;

        CombatAttributeAccumulator offense;
        // Both calls fill the same accumulator, which keeps damage and modifiers in separate
        // lists; the two checks below read one list each.
        pak.GetOffensiveDamageAttributes(offense, level);
        pak.GetOffensiveModifierAttributes(offense, level);
        EXPECT_EQ(DamageOf(offense), damage) << level;
        EXPECT_EQ(ModifiersOf(offense), modifiers) << level;

        // Retaliation: the damage part and the modifier part into one accumulator.
        CombatAttributeAccumulator strikeBack;
        pak.GetRetaliationAttributes(strikeBack, level);
        EXPECT_EQ(DamageOf(strikeBack), retaliation) << level;
        EXPECT_EQ(ModifiersOf(strikeBack), retaliationModifiers) << level;

        CombatAttributeAccumulator defense;
        pak.GetDefenseAttributes(defense, level);
        EXPECT_FLOAT_EQ(defense.GetTotalDefenseType(CombatAttributeType_Fire), fireDefense) << level;
    }
}

TEST(AttributePakTest, RecordWithoutAttributeKeysGivesEmptyStores)
{
    const auto record = MakeRecord({{"description", "nothing here"}});
    AttributePak pak;
    pak.LoadFromTable(*record);

    CharAttributeAccumulator character;
    pak.GetCharAttributes(character, 1);
    EXPECT_FLOAT_EQ(character.GetValue(CharAttributeType_Strength), 0);
    // One accumulator takes all four combat queries, so a stray packet from any of them makes a
    // check below fail.
    CombatAttributeAccumulator combat;
    pak.GetOffensiveDamageAttributes(combat, 1);
    pak.GetOffensiveModifierAttributes(combat, 1);
    pak.GetRetaliationAttributes(combat, 1);
    pak.GetDefenseAttributes(combat, 1);
    EXPECT_TRUE(combat.GetDamage().empty());
    EXPECT_TRUE(combat.GetDamageModifiers().empty());
    EXPECT_TRUE(combat.GetDefense().empty());

    std::vector<GameTextLine> lines;
    pak.GetUIDisplayText(1, GameTextClassItemBonuses, lines);
    pak.GetUIDisplayNextText(1, 2, GameTextClassItemBonuses, lines);
    EXPECT_TRUE(lines.empty());
}

TEST(AttributePakTest, DisplayTextIsOneLineOfTheClassPerText)
{
    RecordingTexts texts({"DefenseFire"});
    const auto record = MakeRecord({{"defensiveFire", "12;18"}});
    AttributePak pak;
    pak.LoadFromTable(*record);

    std::vector<GameTextLine> lines;
    pak.GetUIDisplayText(1, GameTextClassItemBonuses, lines);
    // ASSERT rather than EXPECT, because lines[0] must not be read when no line was made.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].textClass, GameTextClassItemBonuses);
    EXPECT_FALSE(lines[0].text.empty());

    // The next level's texts show only what changes.
    std::vector<GameTextLine> next;
    // Fire defence goes from 12 at level 1 to 18 at level 2, so a line is due and its text must
    // differ from the first one.
    pak.GetUIDisplayNextText(1, 2, GameTextClassSkillStatsNext, next);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].textClass, GameTextClassSkillStatsNext);
    EXPECT_NE(next[0].text, lines[0].text);
}

TEST(AttackRandomsTest, SevenDrawsWithinBoundsReplayFromEqualStates)
{
    const AttackRandoms unfilled;
    EXPECT_EQ(unfilled.GetMinimum(), 0u);
    EXPECT_EQ(unfilled.GetMaximum(), 32765u);
    for (int i = 0; i < AttackRandoms::kCount; ++i)
        EXPECT_EQ(unfilled.GetValue(i), 0u) << i;

    // Equal seeds put the three generators in the same state. The first two feed Fill, while
    // reference is drawn by hand: value i has to be its draw number i, so the order in which Fill
    // stores its draws is fixed too.
    RandomUniform first, second, reference;
    first.Seed(4711);
    second.Seed(4711);
    reference.Seed(4711);
    AttackRandoms a, b;
    a.Fill(first);
    b.Fill(second);
    EXPECT_EQ(a, b);
    // Each pass takes one draw from reference. After the loop it stands where first stood after
    // Fill, provided Fill took kCount draws and no more.
    for (int i = 0; i < AttackRandoms::kCount; ++i)
    {
        EXPECT_EQ(a.GetValue(i), static_cast<uint32_t>(reference.IGenerate(0, 32765))) << i;
        EXPECT_LE(a.GetValue(i), 32765u);
    }
    // Exactly seven draws were taken.
    EXPECT_EQ(first.IGenerate(0, 1000), reference.IGenerate(0, 1000));

    // Narrow bounds hold every value; indexes outside 0 to 6 read 0 and write nothing.
    AttackRandoms narrow(5, 6);
    // The generator has moved on by now, which does no harm here: only the bounds are checked, not
    // the exact values.
    narrow.Fill(first);
    for (int i = 0; i < AttackRandoms::kCount; ++i)
        EXPECT_TRUE(narrow.GetValue(i) == 5u || narrow.GetValue(i) == 6u) << i;
    narrow.SetValue(7, 99);
    narrow.SetValue(-1, 99);
    EXPECT_EQ(narrow.GetValue(7), 0u);
    EXPECT_EQ(narrow.GetValue(-1), 0u);

    // Copies keep bounds and values.
    AttackRandoms copy;
    copy = narrow;
    EXPECT_EQ(copy, narrow);
}

TEST(BonusTest, ReadsItsKeysAndNothingElse)
{
    const auto partial = MakeRecord({{"bonusLifePercent", "50"}});
    Bonus half;
    half.LoadFromTable(*partial);
    EXPECT_FLOAT_EQ(half.lifePercent, 50);
    // A sum of 0 covers the fields whose keys the record lacks, without a check for each.
    EXPECT_FLOAT_EQ(half.lifePoints + half.manaPoints + half.manaPercent, 0);
    EXPECT_EQ(half.goldPoints + half.skillPoints + half.attributePoints + half.experiencePoints, 0);
    EXPECT_TRUE(half.effectName.empty());

    const auto full = MakeRecord({{"bonusLifePoints", "10"},
                                  {"bonusLifePercent", "2"},
                                  {"bonusManaPoints", "20"},
                                  {"bonusManaPercent", "3"},
                                  {"bonusGoldPoints", "100"},
                                  {"bonusSkillPoints", "1"},
                                  {"bonusAttributePoints", "2"},
                                  {"bonusExperiencePoints", "500"},
                                  {"bonusEffectName", "Records/Fx/Glow.dbr"}});
    Bonus bonus;
    // Both are set before loading. The record has no key for them, and LoadFromTable must leave
    // them as they are.
    bonus.recipient = 7;
    bonus.source = 9;
    bonus.LoadFromTable(*full);
    EXPECT_EQ(bonus.recipient, 7u);
    EXPECT_EQ(bonus.source, 9u);
    EXPECT_EQ(bonus.goldPoints, 100);
    EXPECT_EQ(bonus.experiencePoints, 500);
    EXPECT_EQ(bonus.effectName, "Records/Fx/Glow.dbr");
    // 200 × 2 + 10 + 20 + 50 × 3 + 100 + 1 + 2 + 500: the percentages are not divided by 100.
    EXPECT_FLOAT_EQ(bonus.GetTotalValue(200, 50), 1183);
}

TEST(BonusTest, AssignmentCopiesEveryFieldTheEffectNameIncluded)
{
    // The numbers differ from field to field, so two fields swapped in the copy would be noticed.
    Bonus source;
    source.recipient = 1;
    source.lifePoints = 2;
    source.manaPercent = 3;
    source.goldPoints = 4;
    source.experiencePoints = 5;
    source.effectName = "Records/Fx/Heal.dbr";
    source.source = 6;

    Bonus target;
    // The target starts with a name of its own, which shows that assignment replaces an old name
    // and does not just fill an empty one.
    target.effectName = "Records/Fx/Old.dbr";
    target = source;
    EXPECT_EQ(target.effectName, "Records/Fx/Heal.dbr");
    EXPECT_EQ(target.recipient, 1u);
    EXPECT_FLOAT_EQ(target.lifePoints, 2);
    EXPECT_FLOAT_EQ(target.manaPercent, 3);
    EXPECT_EQ(target.goldPoints, 4);
    EXPECT_EQ(target.experiencePoints, 5);
    EXPECT_EQ(target.source, 6u);
}

} // namespace
} // namespace GAME
