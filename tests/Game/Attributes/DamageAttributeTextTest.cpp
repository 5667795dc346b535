/*
 * Checks the lines and cost figures that damage attribute stores produce from small in-memory
 * records. Each record is text of "key,value," rows, which a store loads; the store then fills
 * three lists of lines, and the helpers here flatten each list into one string to compare. A
 * recording localization writes a tag's name and arguments in place of real wording, so the
 * expected strings show which formats were chosen, in which order and with which numbers. The
 * fixture must be alive while text is made, as it supplies those tags. The cost test makes no text
 * and so runs without it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"
#include "Support/Game/AttributeRecords.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

// Every tag the damage lines use, with the kinds of its arguments.
class DamageTextTest : public ::testing::Test
{
protected:
    // The second string gives one letter per argument: "f" is one float, "ff" two, and "" none. A
    // tag with arguments comes out as "DamageRangeFormat(10.0,20.0)", one without as its bare
    // name. A case that reaches a new tag needs an entry here first.
    RecordingLocalization texts{{"ChanceOfTag", "f"},
                                {"tagIndent", ""},
                                {"DamageSingleFormat", "f"},
                                {"DamageRangeFormat", "ff"},
                                {"DamageReflexSingleFormat", "f"},
                                {"DamageSingleFormatTime", "f"},
                                {"DamageRangeFormatTime", "ff"},
                                {"DamageFixedSingleFormatTime", "f"},
                                {"DamageFixedRangeFormatTime", "ff"},
                                {"tagPerSecond", ""},
                                {"ImprovedTimeFormat", "f"},
                                {"DamageManaBurnRatio", "f"},
                                {"DamageBasePierceRatio", "f"},
                                {"DamageBasePhysical", ""},
                                {"DamageFire", ""},
                                {"DamageStun", ""},
                                {"DamageManaDrain", ""},
                                {"DamageDurationFire", ""},
                                {"DamageDurationRunSpeed", ""},
                                {"DamageModifierFire", "f"},
                                {"DamageModifierCold", "f"},
                                {"DamageDurationModifierFire", "f"},
                                {"DamageDurationModifierAttackSpeed", "f"},
                                {"tagDamageBaseFire", ""},
                                {"GlobalPercentChanceOfAllTag", "f"},
                                {"GlobalChanceOfAllTag", ""}};
};

using Lines = std::vector<std::u16string>;

// Keeps the three output lists apart, because the list a line lands in is part of what is tested.
struct ListTexts
{
    Lines list1, list2, list3;
};

ListTexts TextOf(const DamageAttributeStore& store, unsigned level)
{
    ListTexts out;
    // The lists go in empty, so what they hold afterwards comes from this one call.
    store.CreateText(out.list1, out.list2, out.list3, level);
    return out;
}

ListTexts NextTextOf(const DamageAttributeStore& store, unsigned level, unsigned nextLevel)
{
    ListTexts out;
    // Takes both levels because the result depends on comparing them: a line is written for what
    // differs at nextLevel.
    store.CreateNextText(out.list1, out.list2, out.list3, level, nextLevel);
    return out;
}

// Ends each line with "|", so two lines "a" and "b" give "a|b|" while one line "ab" gives "ab|".
// An empty result means no line at all, since even a blank line would leave its "|".
std::string JoinedLines(const Lines& lines)
{
    std::string out;
    for (const std::u16string& line : lines)
        out += LocalizationManager::Instance()->ToChar(line) + "|";
    return out;
}

// Runs one small record per case through a skill store at level 1. Lists 2 and 3 are compared in
// full, so a line in the wrong list fails both comparisons. An amount over time is multiplied by
// its duration, 5 for 3 seconds giving 15, and in ranges low goes with low and high with high: 2*3
// = 6 and 4*5 = 20. Run speed keeps its 20 whatever the duration.
TEST_F(DamageTextTest, EachKindWritesItsPiecesToItsList)
{
    const struct
    {
        const char* name;
        std::string record;
        const char* list2;
        const char* list3;
    } cases[] = {
        {"range with chance", "offensiveFireMin,10,\noffensiveFireMax,20,\noffensiveFireChance,25,\n", "",
         "ChanceOfTag(25.0)DamageRangeFormat(10.0,20.0)DamageFire|"},
        {"single, certain", "offensiveFireMin,15,\noffensiveFireMax,15,\n", "", "DamageSingleFormat(15.0)DamageFire|"},
        {"reflex format", "offensiveStunMin,2,\n", "", "DamageReflexSingleFormat(2.0)DamageStun|"},
        {"total over the time", "offensiveSlowFireMin,5,\noffensiveSlowFireDurationMin,3,\n",
         "DamageSingleFormat(15.0)DamageDurationFireDamageSingleFormatTime(3.0)|", ""},
        {"one second", "offensiveSlowFireMin,5,\noffensiveSlowFireDurationMin,1,\n",
         "DamageSingleFormat(5.0)DamageDurationFiretagPerSecond|", ""},
        {"ranges over a range of time",
         "offensiveSlowFireMin,2,\noffensiveSlowFireMax,4,\noffensiveSlowFireDurationMin,3,\n"
         "offensiveSlowFireDurationMax,5,\n",
         "DamageRangeFormat(6.0,20.0)DamageDurationFireDamageRangeFormatTime(3.0,5.0)|", ""},
        {"fixed amount is not multiplied", "offensiveSlowRunSpeedMin,20,\noffensiveSlowRunSpeedDurationMin,3,\n", "",
         "DamageSingleFormat(20.0)DamageDurationRunSpeedDamageFixedSingleFormatTime(3.0)|"},
        {"taunt is never shown", "offensiveTauntMin,30,\n", "", ""},
        {"modifier", "offensiveFireModifier,50,\n", "DamageModifierFire(50.0)|", ""},
        {"duration modifier", "offensiveSlowFireModifier,10,\noffensiveSlowFireDurationModifier,20,\n",
         "DamageDurationModifierFire(10.0)ImprovedTimeFormat(20.0)|", ""},
        {"bonus duration modifier", "offensiveSlowAttackSpeedModifier,10,\n", "",
         "DamageDurationModifierAttackSpeed(10.0)|"},
        {"mana burn ratio", "offensiveManaBurnDrainMin,10,\noffensiveManaBurnDamageRatio,50,\n", "",
         "DamageSingleFormat(10.0)DamageManaDrainDamageManaBurnRatio(50.0)|"},
        {"physical with pierce", "offensivePhysicalMin,5,\noffensivePhysicalMax,9,\noffensivePierceRatio,20,\n",
         "DamageRangeFormat(5.0,9.0)DamageBasePhysical|DamageBasePierceRatio(20.0)|", ""},
    };
    for (const auto& c : cases)
    {
        // Adds the case name to a failure message, as the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        // A new store for each case keeps attributes of an earlier record out of the later ones.
        DamageAttributeStore_Skill store;
        store.Load(*MakeRecordText(c.record));
        const ListTexts lines = TextOf(store, 1);
        // The first list stays empty for a skill store in all these cases; the weapon test below
        // is where it fills.
        EXPECT_EQ(JoinedLines(lines.list1), "");
        EXPECT_EQ(JoinedLines(lines.list2), c.list2);
        EXPECT_EQ(JoinedLines(lines.list3), c.list3);
    }
}

// A weapon's own damage goes to the first list, physical before pierce before the base fire. The
// physical range carries no chance piece, while the base fire's 40 is written in front of its
// line.
TEST_F(DamageTextTest, WeaponBaseDamageGoesFirstWithoutChance)
{
    DamageAttributeStore_Equipment weapon;
    // Both null pointers stand where an item's two affix records would go, so the lines come from
    // the weapon's record alone.
    weapon.Load(*MakeRecordText("offensivePhysicalMin,8,\noffensivePhysicalMax,12,\noffensivePierceRatioMin,30,\n"
                                "offensiveBaseFireMin,3,\noffensiveBaseFireChance,40,\n"),
                nullptr, nullptr, false);
    const ListTexts lines = TextOf(weapon, 1);
    EXPECT_EQ(JoinedLines(lines.list1), "DamageRangeFormat(8.0,12.0)DamageBasePhysical|DamageBasePierceRatio(30.0)|"
                                   "ChanceOfTag(40.0)DamageSingleFormat(3.0)tagDamageBaseFire|");
    EXPECT_TRUE(lines.list2.empty() && lines.list3.empty());
    // The weapon's own damage has no next level.
    EXPECT_EQ(JoinedLines(NextTextOf(weapon, 1, 2).list1), "");
}

// Values separated by semicolons belong to successive levels, so "10;10" is level 1 and level 2.
// Each case compares those two levels and expects the numbers of level 2. A changed chance or
// duration brings back the whole line, as with 5*4 = 20 over 4 seconds, but a changed mana burn
// ratio brings only its own piece.
TEST_F(DamageTextTest, NextLevelShowsOnlyWhatChanges)
{
    const struct
    {
        const char* name;
        std::string record;
        // An empty string means that the step to the next level says nothing. The pierce ratio
        // gets a line only if the physical range changes too, which is why the last two cases
        // differ in one number of offensivePhysicalMin.
        const char* lines; // lists 2 and 3 together
    } cases[] = {
        {"same numbers and chance",
         "offensiveFireMin,10;10,\noffensiveFireMax,20;20,\noffensiveFireChance,25;25,\n", ""},
        {"chance alone changed", "offensiveFireMin,10;10,\noffensiveFireMax,20;20,\noffensiveFireChance,25;50,\n",
         "ChanceOfTag(50.0)DamageRangeFormat(10.0,20.0)DamageFire|"},
        {"mana burn ratio alone", "offensiveManaBurnDrainMin,10;10,\noffensiveManaBurnDamageRatio,50;60,\n",
         "DamageManaBurnRatio(60.0)|"},
        {"duration alone", "offensiveSlowFireMin,5;5,\noffensiveSlowFireDurationMin,3;4,\n",
         "DamageSingleFormat(20.0)DamageDurationFireDamageSingleFormatTime(4.0)|"},
        {"pierce shown with a changed range",
         "offensivePhysicalMin,5;6,\noffensivePhysicalMax,9;9,\noffensivePierceRatio,20;25,\n",
         "DamageRangeFormat(6.0,9.0)DamageBasePhysical|DamageBasePierceRatio(25.0)|"},
        {"pierce alone says nothing",
         "offensivePhysicalMin,5;5,\noffensivePhysicalMax,9;9,\noffensivePierceRatio,20;25,\n", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DamageAttributeStore_Skill store;
        store.Load(*MakeRecordText(c.record));
        const ListTexts lines = NextTextOf(store, 1, 2);
        EXPECT_EQ(JoinedLines(lines.list1), "");
        // Joining both lists keeps the table short; which list each kind uses is settled by the
        // level 1 cases above.
        EXPECT_EQ(JoinedLines(lines.list2) + JoinedLines(lines.list3), c.lines);
    }
}

// Attributes marked as global share one chance, which is written once as a header with the members
// indented below it. The ungrouped cold modifier comes before the header, although its key is last
// in the record.
TEST_F(DamageTextTest, GroupedLinesFollowTheirHeaderIndented)
{
    DamageAttributeStore_Skill store;
    // offensiveFireGlobal puts the fire damage in the group. Its own chance of 30 is there to show
    // that it is left out of the grouped line, where the header's 50 stands for the group.
    store.Load(*MakeRecordText("offensiveGlobalChance,50,\noffensiveFireMin,10,\noffensiveFireChance,30,\n"
                               "offensiveFireGlobal,1,\noffensiveColdModifier,5,\n"));
    const ListTexts lines = TextOf(store, 1);
    EXPECT_EQ(JoinedLines(lines.list2),
              "DamageModifierCold(5.0)|GlobalPercentChanceOfAllTag(50.0)|tagIndentDamageSingleFormat(10.0)DamageFire|");
    EXPECT_TRUE(lines.list3.empty());
    // The flag is only set around the store's own call.
    ListTexts alone;
    // Asked directly, the same attribute writes its own chance, has no indent and uses the third
    // list instead of the second.
    store.GetAndAttributes()[0]->CreateText(alone.list1, alone.list2, alone.list3, 1);
    EXPECT_EQ(JoinedLines(alone.list3), "ChanceOfTag(30.0)DamageSingleFormat(10.0)DamageFire|");
}

// Traces the figures that a price is built from. A range counts as its mean times its chance:
// (10+20)/2 at 50 % is 7.5. With one end at 0 the other counts whole, so 0 to 20 gives 20. Damage
// over time is 10*4 = 40, halved twice by the 50 % chance to 10. The weapon adds the means of its
// physical and base fire damage, 10+4 = 14.
TEST(DamageCostTest, FiguresOfLevelOneWeighedByChance)
{
    const struct
    {
        const char* name;
        std::string record;
        bool weapon;
        // Filled by position, so the order of the struct's members matters here. The last number
        // is the count: pierce adds nothing to it, while a modifier and its duration modifier
        // count as two.
        CostInfo_DamageAttributes expected;
    } cases[] = {
        {"bonus range at half chance", "offensiveFireMin,10,\noffensiveFireMax,20,\noffensiveFireChance,50,\n", false,
         {0, 0, 0, 7.5f, 0, 0, 0, 1}},
        {"no halving with one end 0", "offensiveFireMin,0;0,\noffensiveFireMax,20,\n", false, {0, 0, 0, 20, 0, 0, 0, 1}},
        {"over time, chance twice", "offensiveSlowFireMin,10,\noffensiveSlowFireDurationMin,4,\noffensiveSlowFireChance,50,\n",
         false, {0, 0, 0, 0, 10, 0, 0, 1}},
        {"modifier", "offensiveFireModifier,40,\noffensiveFireModifierChance,50,\n", false, {0, 0, 0, 0, 0, 20, 0, 1}},
        {"both duration modifiers count", "offensiveSlowFireModifier,10,\noffensiveSlowFireDurationModifier,20,\n",
         false, {0, 0, 0, 0, 0, 10, 20, 2}},
        {"physical with pierce", "offensivePhysicalMin,5,\noffensivePhysicalMax,9,\noffensivePierceRatio,20,\n", false,
         {0, 0, 20, 7, 0, 0, 0, 1}},
        {"weapon base damage", "offensivePhysicalMin,8,\noffensivePhysicalMax,12,\noffensivePierceRatioMin,30,\n"
                               "offensiveBaseFireMin,3,\noffensiveBaseFireMax,5,\n",
         true, {0, 14, 30, 0, 0, 0, 0, 2}},
        {"a bare weapon counts nothing", "", true, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto record = MakeRecordText(c.record);
        // Both stores exist in each case but only one is loaded, and the cost must be asked of
        // that one.
        DamageAttributeStore_Skill skill;
        DamageAttributeStore_Equipment weapon;
        if (c.weapon)
            weapon.Load(*record, nullptr, nullptr, false);
        else
            skill.Load(*record);
        // The cast below gives both branches of the conditional the base class as their type; the
        // two store classes are siblings and would not convert to one another. The figures start
        // from a default-made struct.
        CostInfo_DamageAttributes info;
        (c.weapon ? static_cast<const DamageAttributeStore&>(weapon) : skill).GetCostInfo(info);
        EXPECT_FLOAT_EQ(info.avgBase, c.expected.avgBase);
        EXPECT_FLOAT_EQ(info.avgPierceRatio, c.expected.avgPierceRatio);
        EXPECT_FLOAT_EQ(info.avgBonus, c.expected.avgBonus);
        EXPECT_FLOAT_EQ(info.avgOverTime, c.expected.avgOverTime);
        EXPECT_FLOAT_EQ(info.mod, c.expected.mod);
        EXPECT_FLOAT_EQ(info.modDur, c.expected.modDur);
        EXPECT_EQ(info.count, c.expected.count);
        // Not a result of any case: it must stay 0 whatever was loaded.
        EXPECT_EQ(info.reserved, 0u);
    }
}

} // namespace
} // namespace GAME
