/*
 * Checks the small summary structs that add up an item's attributes before its cost is worked out.
 * Each struct is filled by hand, with no records or game world, and then goes through the free
 * functions that print, count or clear it. The dump tests compare whole texts, so spacing, labels
 * and line order are fixed as well as the numbers.
 */
#include <string>

#include <gtest/gtest.h>

#include "Game/Items/CostInfo.h"

namespace GAME {
namespace {

// Only pairs or fields that are not zero are listed; a pair with only a count
// still shows.
TEST(CostInfoTest, DumpsListOnlyWhatIsSet)
{
    CostInfo_CharacterAttributes character;
    character.bonus.count = 2;
    character.otherSpeedModifier.sum = 1.5f;
    CostInfo_DamageAttributes damage;
    // The base average stays zero, yet its line must still print, because the ratio beside it is
    // set. The retaliation dump of this same struct leaves that line out and shows only the count.
    damage.avgPierceRatio = 0.25f;
    damage.count = 3;
    CostInfo_SkillAugments augments;
    augments.augmentLevel = 4;
    CostInfo_ShieldAttributes shield;
    shield.blockRecoveryTime = 1.5f;

    const struct
    {
        const char* name;
        std::string dump;
        std::string expected;
    } cases[] = {
        {"character", DumpCostInfo(character),
         "Character Cost Attributes\n"
         "   bonus          (0.000000)   bonusCount            (2)\n"
         "   otherSpeedMod  (1.500000)   otherSpeedModCount    (0)\n"},
        {"empty character", DumpCostInfo(CostInfo_CharacterAttributes{}), "Character Cost Attributes\n"},
        {"damage", DumpCostInfo(damage),
         "Damage Cost Attributes\n"
         "   avgBase (0.000000)  avgPierceRatio (0.250000)\n"
         "   count           = 3\n"},
        {"retaliation", DumpRetaliationCostInfo(damage),
         "Retaliation Cost Attributes\n"
         "   count           = 3\n"},
        {"augments", DumpCostInfo(augments),
         "Augments Cost Attributes\n"
         "   augmentLevel    = 4\n"},
        {"shield", DumpCostInfo(shield),
         "Shield Cost Attributes\n"
         "   blockRecoveryTime   = 1.500000\n"},
        {"defense", DumpCostInfo(CostInfo_DefenseAttributes{}), "Defense Cost Attributes\n"},
        {"skill", DumpCostInfo(CostInfo_SkillAttributes{}), "Skill Cost Attributes\n"},
    };
    // The case name goes into the failure message, as all cases share one EXPECT.
    for (const auto& c : cases)
        EXPECT_EQ(c.dump, c.expected) << c.name;
}

TEST(CostInfoTest, CountsSumTheirCountsAndClearToZero)
{
    CostInfo_CharacterAttributes character;
    EXPECT_EQ(GetCostInfoCount(character), 0u);
    character.primary.Add(3.0f);
    character.attackSpeed.Add(1.0f, 2);
    character.otherSpeedModifier.Add(0.5f);
    // Add without a count adds one, so 1 + 2 + 1 = 4.
    EXPECT_EQ(GetCostInfoCount(character), 4u);
    ClearCostInfo(character);
    EXPECT_EQ(GetCostInfoCount(character), 0u);
    EXPECT_EQ(character.primary.sum, 0.0f);

    CostInfo_SkillAttributes skill;
    skill.valueSum = 9.0f;
    skill.affixCount = 2;
    CostInfo_DefenseAttributes defense;
    defense.count = 5;
    CostInfo_DamageAttributes damage;
    damage.count = 1;
    CostInfo_SkillAugments augments;
    augments.augmentLevel = 6;
    augments.augmentCount = 3;
    // Only the count fields are read: the value sum of 9 and the augment level of 6 must not leak
    // into the results 2 and 3.
    EXPECT_EQ(GetCostInfoCount(skill), 2u);
    EXPECT_EQ(GetCostInfoCount(defense), 5u);
    EXPECT_EQ(GetCostInfoCount(damage), 1u);
    EXPECT_EQ(GetCostInfoCount(augments), 3u);
}

} // namespace
} // namespace GAME
