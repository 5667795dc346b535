/*
 * Follows damage and defense packets through a CombatAttributeAccumulator, from adding them to
 * their effect on a defender. ProcessDamage and ProcessDefense fold modifiers, reductions and caps
 * into the packets, ExecuteDefense then lowers the damage by the defenses, and ExecuteDamage hands
 * what is left to the character. Tests that need a character build a CombatCharacter from a record
 * and read back what it noted down. The others check names, merging, copying, reflection, chance
 * draws and the display variant, which answers with midpoints instead of random numbers.
 */
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {
namespace {

// Names are compared byte for byte: the trailing blanks of entry 10 belong to it. Type 46 is the
// last with a name, and numbers on either side of the range give an empty string, not a null
// pointer.
TEST(CombatAttributeTypeTest, NamesKeepTheirSpellingAndStopAt46)
{
    const std::pair<int, const char*> cases[] = {
        {0, "CombatAttributeType_Unknown"},
        {10, "CombatAttributeType_ManaBurn         "},
        {18, "CombatAttributeType_LifeLeach"},
        {29, "CombatAttributeType_TotalResistanceReductionAbsolute"},
        {46, "CombatAttributeType_ElementalGroup"},
        {47, ""},
        {48, ""},
        {-1, ""},
    };
    for (const auto& [type, name] : cases)
        EXPECT_STREQ(GetCombatAttributeTypeName(type), name) << type;
    EXPECT_STREQ(GetCombatAttributeRegionName(Legs), "Legs");
    // Region 6 is just past the last region and gets a fallback text, unlike an unknown type,
    // whose name is empty.
    EXPECT_STREQ(GetCombatAttributeRegionName(6), "Unknown Region");
}

// Packets act on a character made from a record in a world of its own.
class CombatAttributeTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the record written next goes into the world it
        // prepares.
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Fighter.dbr", {{"Class", CombatCharacter::RecordClass()}});
        // The static_cast is valid because the record names CombatCharacter's own class. If no
        // character is made, the fatal check below fails the set-up and the test body does not
        // run.
        fighter = static_cast<CombatCharacter*>(MakeCharacter("Records/Test/Fighter.dbr"));
        ASSERT_NE(fighter, nullptr);
    }

    // Adds instant damage and damage per second into one figure, which suits tests whose packets
    // are all instant; it is no total over a duration.
    float TotalDamage(const CombatAttributeAccumulator& accumulator)
    {
        float absolute = 0.0f;
        float overTime = 0.0f;
        accumulator.GetTotalDamage(absolute, overTime);
        return absolute + overTime;
    }

    // The damage the fighter was dealt, amounts compared as floats.
    void ExpectDamage(const std::vector<CombatCharacter::Damage>& expected)
    {
        // The sizes must match before the loop indexes both lists. A fatal check leaves this
        // helper but not the calling test, which goes on.
        ASSERT_EQ(fighter->damage.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(fighter->damage[i].amount, expected[i].amount, 1e-4f) << i;
            EXPECT_EQ(fighter->damage[i].kind, expected[i].kind) << i;
            EXPECT_EQ(fighter->damage[i].type, expected[i].type) << i;
        }
    }

    CombatCharacter* fighter = nullptr;
};

TEST_F(CombatAttributeTest, InstantDamageFoldsModifierPercentAndReductions)
{
    struct Case
    {
        float damage, modifier, percent, reductionPercent, reductionAbsolute, expected;
    };
    // A percent of 0 means no scaling, while 80 keeps 80 %: 100 with +50 % is 150, and 80 % of
    // that is 120. The percentage reduction comes before the absolute one: 150 less 10 % is 135,
    // less 5 is 130; the other way round would give 130.5. Results under zero end at 0, as with 10
    // less 20.
    const Case cases[] = {
        {100, 50, 0, 0, 0, 150},  {100, 50, 80, 0, 0, 120}, {100, 50, 0, 10, 5, 130},
        {-100, 50, 0, 0, 0, 0},   {100, -50, 0, 0, 0, 50},  {10, 0, 0, 0, 20, 0},
    };
    for (const Case& c : cases)
    {
        CombatAttributeAccumulator accumulator;
        accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, c.damage));
        accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_Fire, c.modifier));
        // A modifier of another type leaves the packet alone.
        accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_Cold, 1000));
        // Processing uses up the modifiers, the unmatched cold one included, so the list is empty
        // afterwards and a second pass could not apply them again.
        accumulator.ProcessDamage(*fighter, c.percent, 0, c.reductionPercent, c.reductionAbsolute);
        EXPECT_TRUE(accumulator.GetDamageModifiers().empty());
        EXPECT_FLOAT_EQ(TotalDamage(accumulator), c.expected) << c.damage << " " << c.percent;
    }
}

TEST_F(CombatAttributeTest, ResistancesReduceTheirTypeAndNeverBelowZero)
{
    struct Case
    {
        float resistance, reductionAbsolute, expected;
    };
    // The last resistance is lowered below 0 by the attacker's reductions.
    const Case cases[] = {{100, 0, 0}, {150, 0, 0}, {-50, 0, 150}, {25, 75, 150}, {40, 0, 60}};
    // A resistance is a percentage taken off the damage. 150 stops at no damage instead of
    // healing, and a negative one adds: 25 lowered by 75 is -50, which turns 100 into 150.
    for (const Case& c : cases)
    {
        CombatAttributeAccumulator accumulator;
        accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 100));
        // The cold packet is the control: a fire resistance must leave it at 100 whatever its
        // value.
        accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Cold, 100));
        accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, c.resistance));
        // Processing must come before executing, because the attacker's reduction changes the
        // resistance and executing then spends it, leaving the defense list empty.
        accumulator.ProcessDefense(*fighter, 0, 0, 0, c.reductionAbsolute);
        accumulator.ExecuteDefense();
        EXPECT_TRUE(accumulator.GetDefense().empty());
        float fire = 0.0f, cold = 0.0f, overTime = 0.0f;
        // overTime is passed only because the call needs it; there is no lasting damage in this
        // test and its value is not checked.
        accumulator.GetTotalDamageType(fire, overTime, CombatAttributeType_Fire);
        accumulator.GetTotalDamageType(cold, overTime, CombatAttributeType_Cold);
        EXPECT_FLOAT_EQ(fire, c.expected) << c.resistance;
        EXPECT_FLOAT_EQ(cold, 100) << c.resistance;
    }
}

TEST_F(CombatAttributeTest, TheOwnersCapHoldsResistancesDown)
{
    // The character's own limit, which ProcessDefense reads from the owner it is given.
    fighter->defenseCap = 80;
    CombatAttributeAccumulator accumulator;
    accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 95));
    accumulator.AddDefense(new CombatAttributeAbsDefenseRestricted(CombatAttributeType_Stun, 95));
    // Restricted defenses ignore the attacker's reductions.
    accumulator.ProcessDefense(*fighter, 0, 0, 50, 0);
    // The 50 % reduction comes before the cap: 95 becomes 47.5, already under 80. Capping first
    // would give 40. The restricted stun defense skips the reduction, so its 95 meets the cap and
    // ends at 80.
    EXPECT_FLOAT_EQ(accumulator.GetTotalDefenseType(CombatAttributeType_Fire), 47.5f);
    EXPECT_FLOAT_EQ(accumulator.GetTotalDefenseType(CombatAttributeType_Stun), 80);
}

TEST_F(CombatAttributeTest, DefensesOfOneKindAndTypeMergeOthersStayApart)
{
    CombatAttributeAccumulator accumulator;
    accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 20));
    accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 30));
    // 20 and 30 are added into the packet already there, so one entry of 50 remains.
    EXPECT_EQ(accumulator.GetDefense().size(), 1u);
    EXPECT_FLOAT_EQ(accumulator.GetTotalDefenseType(CombatAttributeType_Fire), 50);

    // A fire duration reduction is no fire resistance: it only shortens
    // burning, while the resistance lowers instant and burning damage alike.
    accumulator.AddDefense(new CombatAttributeDurDefense(CombatAttributeType_Fire, 40));
    accumulator.AddDefense(new CombatAttributeDurDefense(CombatAttributeType_Fire, 10));
    // The duration defenses have merged as well, 40 + 10 = 50, but in an entry of their own
    // although the type is fire in both.
    ASSERT_EQ(accumulator.GetDefense().size(), 2u);
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 100));
    accumulator.AddDamage(new CombatAttributeDurDamage(CombatAttributeType_Fire, 10, 4));
    // With no ProcessDefense before it, this spends the defenses as they were added. The 50 %
    // resistance halves 100 to 50 and 10 per second to 5, and the 50 % duration reduction halves 4
    // seconds to 2.
    accumulator.ExecuteDefense();
    // The casts rely on the damage list keeping the order of adding: the instant packet first, the
    // lasting one second.
    const auto* instant = static_cast<const CombatAttributeAbsDamage*>(accumulator.GetDamage()[0]);
    const auto* burning = static_cast<const CombatAttributeDurDamage*>(accumulator.GetDamage()[1]);
    EXPECT_FLOAT_EQ(instant->GetDamage(), 50);
    EXPECT_FLOAT_EQ(burning->GetDamagePerSecond(), 5);
    EXPECT_FLOAT_EQ(burning->GetDuration(), 2);
}

// Packets' blocks are reused from one attack to the next: a packet made
// where a modified, processed one lay must start from its own values.
TEST_F(CombatAttributeTest, AnAttackAfterAModifiedOneKeepsNoneOfItsValues)
{
    // The accumulator lives inside the lambda, so its packets are gone when a call returns and the
    // next call makes packets of the same kinds anew.
    const auto attack = [this](bool modified) {
        CombatAttributeAccumulator accumulator;
        accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Unknown, 100, 30, false));
        accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 50));
        accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 20));
        if (modified) {
            accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_Physical, 100));
            accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_Fire, 100));
            accumulator.AddDefenseModifier(new CombatAttributeAbsDefenseMod(CombatAttributeType_Fire, 100));
        }
        accumulator.ProcessDamage(*fighter, 0, 0, 0, 0);
        // The fire defense modifier doubles the resistance from 20 to 40 here, before
        // ExecuteDefense applies it to the doubled fire damage.
        accumulator.ProcessDefense(*fighter, 0, 0, 0, 0);
        accumulator.ExecuteDefense();
        return TotalDamage(accumulator);
    };
    // Physical 200 (140 + pierce 60), fire 100 less 40 %.
    EXPECT_NEAR(attack(true), 260, 1e-3f);
    // Physical 100 (70 + 30), fire 50 less 20 %.
    EXPECT_NEAR(attack(false), 140, 1e-3f);
    // A modified attack after a plain one must reach the first figure again, so nothing has built
    // up over the three calls.
    EXPECT_NEAR(attack(true), 260, 1e-3f);
}

TEST_F(CombatAttributeTest, BasePhysicalSplitsPierceAndTakesTheCriticalModifier)
{
    CombatAttributeAccumulator accumulator;
    // The accumulator takes the packet over; the raw pointer is kept just to look at it and is
    // good only while the accumulator holds it.
    auto* physical = new CombatAttributeDamage_BasePhysical(CombatAttributeType_Unknown, 100, 30, false);
    accumulator.AddDamage(physical);
    // The type given to the constructor is Unknown, yet the packet reports the combined type,
    // which later steps see.
    EXPECT_EQ(physical->GetType(), CombatAttributeType_PhysicalPierce);
    accumulator.ProcessDamage(*fighter, 0, 0, 0, 0);
    // The ratio of 30 moves 30 of the 100 points to pierce and leaves 70 physical.
    EXPECT_FLOAT_EQ(physical->GetPhysical(), 70);
    EXPECT_NEAR(physical->GetPierce(), 30, 1e-4f);
    // The multiplier acts on both parts, 70 to 140 and 30 to 60, and the call returns their new
    // sum.
    EXPECT_NEAR(accumulator.ProcessBluntDamageModifier(2), 200, 1e-4f);
    EXPECT_FLOAT_EQ(physical->GetPhysical(), 140);
    EXPECT_NEAR(physical->GetPierce(), 60, 1e-4f);

    // Pierce goes to the defender untouched by armour, physical through it.
    accumulator.ExecuteDamage(*fighter);
    ExpectDamage({{140, 1, CombatAttributeType_Physical}, {60, 1, CombatAttributeType_Pierce}});
}

TEST_F(CombatAttributeTest, PierceRatioModifiersAndOffensiveReduction)
{
    CombatAttributeAccumulator accumulator;
    auto* physical = new CombatAttributeDamage_BasePhysical(CombatAttributeType_Unknown, 100, 30, false);
    accumulator.AddDamage(physical);
    // +100 % ratio (30 -> 60) and +50 % physical (100 -> 150), 10 off each.
    accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_PierceRatio, 100));
    accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_Physical, 50));
    accumulator.ProcessDamage(*fighter, 0, 10, 0, 0);
    // The modified 150 is split by the modified ratio, 90 pierce and 60 physical. The reduction of
    // 10 is then taken from both parts, not shared between them, which leaves 80 and 50.
    EXPECT_FLOAT_EQ(physical->GetPhysical(), 50);
    EXPECT_FLOAT_EQ(physical->GetPierce(), 80);
}

TEST_F(CombatAttributeTest, ArmourCoversItsRegionOrEveryRegion)
{
    struct Case
    {
        CombatAttributeRegion armour, hit;
        bool applies;
    };
    // FullyProtected works as a wildcard on either side: armour with that region covers a head
    // hit, and a hit with that region meets leg armour.
    const Case cases[] = {
        {Legs, Head, false}, {Legs, Legs, true}, {FullyProtected, Head, true}, {Legs, FullyProtected, true},
    };
    for (const Case& c : cases)
    {
        CombatAttributeAccumulator accumulator;
        // The region hit has to be set before ExecuteDefense, which compares it with the region of
        // the armour.
        accumulator.SetRegion(c.hit);
        auto* physical = new CombatAttributeDamage_BasePhysical(CombatAttributeType_Unknown, 100, 0, false);
        accumulator.AddDamage(physical);
        // The arguments are absorption in percent, then protection. An applied piece adds its
        // protection of 40 and 50 % of it, 20, to the two sums of the physical packet; the damage
        // is not reduced yet.
        accumulator.AddDefense(new CombatAttributeDefense_AbsorptionProtection(50, 40, c.armour));
        accumulator.ExecuteDefense();
        EXPECT_FLOAT_EQ(physical->GetProtectionSum(), c.applies ? 40.0f : 0.0f) << c.armour << " " << c.hit;
        EXPECT_FLOAT_EQ(physical->GetProtectionAbsorptionSum(), c.applies ? 20.0f : 0.0f);
    }
}

TEST_F(CombatAttributeTest, ChancesDrawOnlyWhenNotZero)
{
    CombatAttributeAccumulator accumulator;
    // A second generator with the same seed runs in step with the accumulator's, so any extra or
    // missing draw shows as a difference.
    RandomUniform reference;
    accumulator.SetSeed(1234);
    reference.Seed(1234);
    EXPECT_TRUE(accumulator.EvaluateChance(0));
    // Equal numbers here prove that the chance of 0 passed without taking a draw.
    EXPECT_EQ(accumulator.GetRandomGen().IGenerate(0, 100000), reference.IGenerate(0, 100000));
    // A draw of 25 or less passes a 25 % chance.
    const int roll = reference.IGenerate(0, 100);
    EXPECT_EQ(accumulator.EvaluateChance(25), roll <= 25);
    // In real combat the chance is settled by a roll, so the amount is not weighed by it; the
    // display accumulator tested next does the opposite.
    EXPECT_FLOAT_EQ(accumulator.GetChanceMultiplier(40), 1);
}

TEST(CombatDisplayAccumulatorTest, AnswersMidpointsAndWeighsChances)
{
    CombatDisplayAccumulator display;
    // Whole numbers round the midpoint down: (2 + 7) / 2 gives 4, while the float form gives 4.5.
    EXPECT_EQ(display.GetRandomGen().IGenerate(2, 7), 4);
    EXPECT_FLOAT_EQ(display.GetRandomGen().FGenerate(2, 7), 4.5f);
    // Even a chance of 1 passes, since the display shows the effect and weighs it through the
    // multiplier instead.
    EXPECT_TRUE(display.EvaluateChance(1));
    // A chance of 0 stands for no condition and weighs 1, not 0. From 100 upwards the weight stays
    // at 1.
    const std::pair<float, float> multipliers[] = {{0, 1}, {40, 0.4f}, {99, 0.99f}, {100, 1}, {150, 1}};
    for (const auto& [chance, multiplier] : multipliers)
        EXPECT_FLOAT_EQ(display.GetChanceMultiplier(chance), multiplier) << chance;
}

TEST(CombatAttributeAccumulatorTest, ReflectionKeepsDamageAndDropsEffects)
{
    CombatAttributeAccumulator accumulator;
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 1));
    accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Unknown, 1, 0, true));
    accumulator.AddDamage(new CombatAttributeDurDamage(CombatAttributeType_Poison, 1, 1));
    accumulator.AddDamage(new CombatAttributeReflexDamage(CombatAttributeType_Stun, 1));
    accumulator.AddDamage(new CombatAttributeReflexDamage(CombatAttributeType_Freeze, 1));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Fear(CombatAttributeType_Fear, 1));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Confusion(CombatAttributeType_Confusion, 1));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Taunt(CombatAttributeType_Taunt, 1));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Convert(CombatAttributeType_Convert, 1));
    // Instant, base physical and lasting damage stay; reflex and influence packets go. Comparing
    // the list of types also checks that the survivors keep their order.
    accumulator.FilterReflectDamage();
    std::vector<CombatAttributeType> kept;
    for (const CombatAttribute* packet : accumulator.GetDamage())
        kept.push_back(packet->GetType());
    const std::vector<CombatAttributeType> expected = {CombatAttributeType_Fire, CombatAttributeType_PhysicalPierce,
                                                       CombatAttributeType_Poison};
    EXPECT_EQ(kept, expected);
}

TEST(CombatAttributeAccumulatorTest, EmptyLooksAtDamageOnly)
{
    CombatAttributeAccumulator accumulator;
    accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 10));
    accumulator.AddDefenseModifier(new CombatAttributeAbsDefenseMod(CombatAttributeType_Fire, 10));
    accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_Fire, 10));
    // A null packet must not be stored, or the list would no longer be empty.
    accumulator.AddDamage(nullptr);
    EXPECT_TRUE(accumulator.IsEmpty());
    // Emptiness goes by the presence of a packet, not by its amount: zero damage still counts.
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 0));
    EXPECT_FALSE(accumulator.IsEmpty());
}

TEST(CombatAttributeAccumulatorTest, AssignmentReplacesThePacketsAndRestartsTheGenerator)
{
    CombatAttributeAccumulator source;
    source.SetSeed(77);
    source.SetRegion(Torso);
    source.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 5));
    source.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Cold, 7));
    // Moves the source's generator past its start, so copying its current state would be told
    // apart from seeding the target afresh with 77.
    source.GetRandomGen().IGenerate(0, 100);

    CombatAttributeAccumulator target;
    // The target already owns a packet, which assignment must remove; appending would leave two.
    target.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Cold, 99));
    target = source;
    ASSERT_EQ(target.GetDamage().size(), 1u);
    // The copy has packets of its own. Shared pointers would tie the target to the lifetime of the
    // source and let changes in one show in the other.
    EXPECT_NE(target.GetDamage()[0], source.GetDamage()[0]);
    EXPECT_EQ(target.GetDamage()[0]->GetType(), CombatAttributeType_Fire);
    EXPECT_EQ(target.GetDefense().size(), 1u);
    // The copied defense still takes a defense of its kind and type.
    target.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Cold, 3));
    EXPECT_EQ(target.GetDefense().size(), 1u);
    // 7 copied and 3 added make 10 in one entry, so merging works on copied defenses too.
    EXPECT_FLOAT_EQ(target.GetTotalDefenseType(CombatAttributeType_Cold), 10);
    EXPECT_EQ(target.GetRegion(), Torso);
    RandomUniform reference;
    reference.Seed(77);
    EXPECT_EQ(target.GetRandomGen().IGenerate(0, 100000), reference.IGenerate(0, 100000));

    auto& self = target;
    // Self-assignment must keep the packet; clearing the target before copying from it would leave
    // nothing to copy.
    target = self;
    EXPECT_EQ(target.GetDamage().size(), 1u);
    const CombatAttributeAccumulator copy(source);
    EXPECT_EQ(copy.GetDamage().size(), 1u);
}

TEST_F(CombatAttributeTest, PacketsActOnTheDefender)
{
    CombatAttributeAccumulator accumulator;
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Cold, 12));
    accumulator.AddDamage(new CombatAttributeAbsDamage_Disruption(CombatAttributeType_Disruption, 1.5f));
    accumulator.AddDamage(new CombatAttributeAbsDamage_LifeLeech(CombatAttributeType_LifeLeach, 20));
    accumulator.AddDamage(new CombatAttributeReflexDamage(CombatAttributeType_Stun, 2));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Fear(CombatAttributeType_Fear, 0.5f));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Confusion(CombatAttributeType_Confusion, 3));
    accumulator.AddDamage(new CombatAttributeInfluenceDamage_Taunt(CombatAttributeType_Taunt, 4));
    accumulator.AddDamage(new CombatAttributeDurDamage(CombatAttributeType_Poison, 5, 6));
    accumulator.AddDamage(new CombatAttributeDurFixedDamage(CombatAttributeType_RunSpeed, 30, 2));
    accumulator.AddDamage(new CombatAttributeDamage_BonusPhysical(CombatAttributeType_Physical, 8));
    // Only instant, bonus and leech damage count in the totals.
    float absolute = 0.0f, overTime = 0.0f;
    accumulator.GetTotalDamage(absolute, overTime);
    // The lasting total is the rate of 5 per second, not 5 times 6 seconds. Disruption, stun and
    // the influence packets carry times or strengths, not damage, and stay out.
    EXPECT_FLOAT_EQ(absolute, 12 + 20 + 8);
    EXPECT_FLOAT_EQ(overTime, 5);

    accumulator.ExecuteDamage(*fighter);
    // Leech damage is missing here although it counts in the totals: the character receives it
    // through its own call, checked below.
    ExpectDamage({{12, 1, CombatAttributeType_Cold}, {8, 1, CombatAttributeType_Physical}});
    // Seconds become whole milliseconds, 1.5 to 1500.
    EXPECT_EQ(fighter->cooldownDamage, std::vector<int>{1500});
    EXPECT_EQ(fighter->lifeLeech, std::vector<float>{20});
    EXPECT_EQ(fighter->taunts, std::vector<float>{4});
    // Fear under a second does nothing; the rest waits in slots for the end of the attack.
    DurationDamageManager& overTimeDamage = fighter->GetDurationDamageManager();
    // Closes the attack so that the waiting effects become entries; the lists read below are
    // filled by then.
    overTimeDamage.EndAttack();
    std::vector<std::tuple<CombatAttributeType, float, int>> fixed;
    for (const FixedDamageEntry& entry : overTimeDamage.GetFixedEntries())
        fixed.emplace_back(entry.GetType(), overTimeDamage.GetFixedDamage(entry.GetType()), entry.GetDuration());
    // Stun and confusion hold a fixed amount of 1, and the packet's value is their length. The run
    // speed packet brings both, 30 for 2 seconds. The half second of fear has left no entry.
    const std::vector<std::tuple<CombatAttributeType, float, int>> expectedFixed = {
        {CombatAttributeType_Stun, 1, 2000},
        {CombatAttributeType_Confusion, 1, 3000},
        {CombatAttributeType_RunSpeed, 30, 2000},
    };
    EXPECT_EQ(fixed, expectedFixed);
    ASSERT_EQ(overTimeDamage.GetDurationEntries().size(), 1u);
    const DurationDamageEntry& poison = overTimeDamage.GetDurationEntries()[0];
    EXPECT_EQ(poison.GetType(), CombatAttributeType_Poison);
    EXPECT_EQ(poison.GetDuration(), 6000);
    // The first active amount is a tenth of the rate: 5 per second gives 0.5.
    EXPECT_FLOAT_EQ(poison.GetActive().front(), 0.5f);
}

TEST_F(CombatAttributeTest, ManaBurnAndItsRatioDefense)
{
    CombatAttributeAccumulator accumulator;
    auto* burn = new CombatAttributeAbsDamage_ManaBurn(CombatAttributeType_ManaBurn, 50, 40);
    accumulator.AddDamage(burn);
    accumulator.AddDamageModifier(new CombatAttributeAbsDamageMod(CombatAttributeType_ManaBurn, 60));
    accumulator.ProcessDamage(*fighter, 0, 0, 0, 0);
    // The modifier raises the ratio, not the burn.
    EXPECT_FLOAT_EQ(burn->GetDamage(), 50);
    // The modifier is added to the ratio, 40 + 60 = 100; scaling by 60 % would give 64.
    EXPECT_FLOAT_EQ(burn->GetRatio(), 100);
    accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_ManaBurnRatio, 25));
    accumulator.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_ManaLeach, 50));
    // The two defenses hit different parts of one packet: the mana leech defense of 50 halves the
    // burn from 50 to 25, and the ratio defense of 25 brings the ratio from 100 to 75.
    accumulator.ExecuteDefense();
    EXPECT_FLOAT_EQ(burn->GetDamage(), 25);
    EXPECT_FLOAT_EQ(burn->GetRatio(), 75);
}

} // namespace
} // namespace GAME
