/*
 * Tests the rolls, formulas and damage path of CombatManager on fighters built from records.
 * Random draws are replaced by a generator that returns a fixed number and counts its uses, so
 * both the result of a roll and whether it was drawn can be checked. Formulas and weights come
 * from a combat record that each test fills, usually beside a bare one that shows the fallbacks.
 * Contributions given to a fighter need an update of its bio before the manager can see them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Combat/CombatFilter.h"
#include "Game/Combat/CombatManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {

// Reaches the manager's protected rolls.
class CombatManagerTestPeer
{
public:
    // These forwarders call protected members without deriving from the manager, so the manager
    // must name this class as a friend. That is why it stands in GAME itself: inside the unnamed
    // namespace it would be a different class.
    static float DamageModifier(const CombatManager& m, float pth, float r) { return m.CalculateDamageModifier(pth, r); }
    static CombatAttributeRegion Region(const CombatManager& m, RandomUniform& rng) { return m.PickRegion(rng); }
    static bool Dodge(const CombatManager& m, RandomUniform& rng) { return m.CanIDodgeAttack(rng); }
    static bool Deflect(const CombatManager& m, RandomUniform& rng) { return m.CanIDeflectProjectile(rng); }
};

namespace {

using Peer = CombatManagerTestPeer;
using Field = GameRecordWriter::Field;

// Answers one fixed number and counts the draws.
class FixedRandom : public RandomUniform
{
public:
    explicit FixedRandom(float value = 0.0f) : value(value) {}
    // The range is ignored, so a test must choose a value the real generator could give. Fractions
    // are cut off: 29.9 answers 29 here but 29.9 through FGenerate.
    int IGenerate(int, int) override
    {
        ++draws;
        return static_cast<int>(value);
    }
    float FGenerate(float, float) override
    {
        ++draws;
        return value;
    }
    float value;
    // Both kinds of draw share this counter.
    int draws = 0;
};

// Scales damage by a factor, so 0.5 halves it and 0 swallows it, and counts its calls to show
// whether the chain of filters reached it.
class CountingFilter : public CombatFilter
{
public:
    explicit CountingFilter(float keep, bool invulnerable = false) : keep(keep), invulnerable(invulnerable) {}
    float ModifyDamage(float damage, CombatAttributeType) override
    {
        ++calls;
        return damage * keep;
    }
    bool ProvidesInvulnerability(const std::vector<std::string>&) const override { return invulnerable; }
    float keep;
    bool invulnerable;
    int calls = 0;
};

class CombatManagerTest : public CharacterWorldTest
{
protected:
    // A fighter with 100 life whose combat record has the given fields.
    CombatCharacter* Fighter(const std::vector<Field>& combatFields)
    {
        // Both paths use one number, raised after the second, so several fighters in a test get
        // records of their own and do not overwrite each other.
        const std::string combat = "Records/Test/Combat" + std::to_string(next) + ".dbr";
        const std::string path = "Records/Test/Fighter" + std::to_string(next++) + ".dbr";
        // Both records must exist before the character is made, because the character's record
        // points to the combat record.
        records.Record(combat, combatFields);
        records.Record(path, {{"Class", CombatCharacter::RecordClass()},
                              {"characterLife", 100.0f},
                              {"combatManagerRecord", combat}});
        auto* fighter = static_cast<CombatCharacter*>(MakeCharacter(path));
        // Brings the bio up to date before a test reads from it. A null fighter is passed on for
        // the caller to check.
        if (fighter != nullptr)
            fighter->GetCharacterBio().Update(*fighter, 0);
        return fighter;
    }

    // Six thresholds from 60 to 110 in steps of 10, with modifiers from 1 to 3.5 in steps of 0.5,
    // so the modifier in a result tells which threshold was the last one passed.
    static std::vector<Field> Thresholds()
    {
        return {{"pthThreshold1", 60.0f},      {"pthDamageModifier1", 1.0f}, {"pthThreshold2", 70.0f},
                {"pthDamageModifier2", 1.5f}, {"pthThreshold3", 80.0f},      {"pthDamageModifier3", 2.0f},
                {"pthThreshold4", 90.0f},      {"pthDamageModifier4", 2.5f}, {"pthThreshold5", 100.0f},
                {"pthDamageModifier5", 3.0f}, {"pthThreshold6", 110.0f},     {"pthDamageModifier6", 3.5f}};
    }

    int next = 0;
};

TEST_F(CombatManagerTest, RegionWeightsPickRegionsByRunningSum)
{
    CombatCharacter* fighter = Fighter({{"combatRegionFullyProtectedChance", 0},
                                        {"combatRegionUnprotectedChance", 0},
                                        {"combatRegionHeadChance", 10},
                                        {"combatRegionTorsoChance", 50},
                                        {"combatRegionArmsChance", 20},
                                        {"combatRegionLegsChance", 20}});
    ASSERT_NE(fighter, nullptr);
    const CombatManager& manager = fighter->GetCombatManager();
    EXPECT_EQ(manager.GetRegionChanceTotal(), 100u);
    ASSERT_EQ(manager.GetRegionTable().size(), 6u);
    // The running sums are 10, 60, 80 and 100, and each bound belongs to its own region: 10 is
    // still the head, 11 the torso. The two regions with weight 0 add nothing to the sum and
    // cannot be picked.
    const std::pair<int, CombatAttributeRegion> cases[] = {{1, Head},   {10, Head}, {11, Torso}, {60, Torso},
                                                           {61, Arms},  {80, Arms}, {81, Legs},  {100, Legs}};
    for (const auto& [roll, region] : cases) {
        FixedRandom rng(static_cast<float>(roll));
        EXPECT_EQ(Peer::Region(manager, rng), region) << roll;
    }
    EXPECT_FLOAT_EQ(fighter->GetCombatRegionChance(Torso), 50.0f);

    // With no weights at all the roll does not matter and the answer is FullyProtected, even for
    // rolls of 0 and 50.
    CombatCharacter* bare = Fighter({});
    ASSERT_NE(bare, nullptr);
    for (int roll : {0, 1, 50}) {
        FixedRandom rng(static_cast<float>(roll));
        EXPECT_EQ(Peer::Region(bare->GetCombatManager(), rng), FullyProtected) << roll;
    }
}

TEST_F(CombatManagerTest, DamageModifierMissesHitsAndPicksUberModifiers)
{
    CombatCharacter* tuned = Fighter(Thresholds());
    CombatCharacter* bare = Fighter({});
    CombatCharacter* normal = Fighter({{"pthThreshold1", 60.0f}, {"normalPTHEquation", std::string("probabilityToHitDV/100")}});
    ASSERT_TRUE(tuned && bare && normal);
    struct Case
    {
        const CombatCharacter* fighter;
        float pth, r, expected;
    };
    // A hit is missed when r times 99 is over pth. The other results fit b as pth times r: 100 and
    // 0.85 give 85, and 150 and 0.99 give 148.5, past the last threshold of 110. A threshold must
    // be exceeded, not just reached.
    const Case cases[] = {
        {tuned, 50, 0.6f, 0.0f},    // 59.4 > 50: a miss
        {tuned, 50, 0.5f, 0.75f},   // below threshold 1, no formula
        {tuned, 100, 0.85f, 2.0f},  // b 85: over 80, not over 90
        {tuned, 100, 0.8f, 1.5f},   // b exactly 80 stays below threshold 3
        {tuned, 100, 0.65f, 1.0f},  // b 65 under threshold 2: modifier 1 is the floor
        {tuned, 150, 0.99f, 3.5f},  // past the ceiling nothing misses
        {bare, 50, 0.1f, 0.0f},     // no thresholds: an uber hit worth 0
        {normal, 50, 0.1f, 0.5f},   // the normal formula reads the to-hit value
    };
    // The cast drops a const that the table added; the fighters themselves were made non-const, so
    // using them this way is well defined.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Peer::DamageModifier(const_cast<CombatCharacter*>(c.fighter)->GetCombatManager(), c.pth, c.r),
                        c.expected)
            << c.pth << " " << c.r;
}

TEST_F(CombatManagerTest, DodgeAndDeflectDrawOnlyWithAChance)
{
    CombatCharacter* fighter = Fighter({});
    ASSERT_NE(fighter, nullptr);
    CombatManager& manager = fighter->GetCombatManager();
    struct Case
    {
        float dodge, deflect, roll;
        bool dodged, deflected;
        int draws;
    };
    // A roll must be under the chance to succeed: 29.9 passes 30, but 30 does not. A chance of
    // zero or less fails without a draw, so the last row draws for the deflection alone.
    const Case cases[] = {
        {0, 0, 0, false, false, 0},
        {-5, -5, 0, false, false, 0},
        {30, 0, 29.9f, true, false, 1},
        {30, 30, 30, false, false, 2},
        {0, 30, 10, false, true, 1},
    };
    for (const Case& c : cases) {
        // Replaces the contributions of the row before; the update after it makes the new chances
        // count.
        fighter->contributions = {{CharAttributeType_DodgePercent, c.dodge, false},
                                  {CharAttributeType_DeflectProjectile, c.deflect, false}};
        fighter->GetCharacterBio().Update(*fighter, 0);
        // One generator serves both rolls, so its counter is the sum of the two.
        FixedRandom rng(c.roll);
        EXPECT_EQ(Peer::Dodge(manager, rng), c.dodged) << c.dodge;
        EXPECT_EQ(Peer::Deflect(manager, rng), c.deflected) << c.deflect;
        EXPECT_EQ(rng.draws, c.draws) << c.dodge << " " << c.deflect;
    }
}

TEST_F(CombatManagerTest, BlockDrawsEvenWithoutAFormula)
{
    CombatCharacter* bare = Fighter({});
    CombatCharacter* blocking =
        Fighter({{"meleeBlockEquation", std::string("blockChanceDV+blockChanceModifierDV")},
                 {"projectileBlockEquation", std::string("blockChanceDV-probabilityToHitDV")}});
    ASSERT_TRUE(bare && blocking);
    FixedRandom roll(40);
    // Without a formula the block fails whatever its chance, yet a number is still drawn. Skipping
    // that draw would shift every later result of a shared generator.
    EXPECT_FALSE(bare->GetCombatManager().DesignerCalculateMeleeBlockChance(90, 10, 50, roll));
    EXPECT_FALSE(bare->GetCombatManager().DesignerCalculateProjectileBlockChance(90, 10, 50, roll));
    EXPECT_EQ(roll.draws, 2);
    EXPECT_TRUE(blocking->GetCombatManager().DesignerCalculateMeleeBlockChance(30, 10, 0, roll));   // 40 >= 40
    EXPECT_FALSE(blocking->GetCombatManager().DesignerCalculateMeleeBlockChance(30, 9, 0, roll));   // 39 < 40
    // The formula gives 60 - 25 = 35, under the roll of 40; the third argument is what it reads as
    // probabilityToHitDV.
    EXPECT_FALSE(blocking->GetCombatManager().DesignerCalculateProjectileBlockChance(60, 0, 25, roll));
}

TEST_F(CombatManagerTest, FormulasReadTheDesignerVariablesAndFallBack)
{
    // The key beginning with "physcial" has to keep this spelling: it is the one under which the
    // formula is found, as the HasFormula check below confirms. The elemental formula uses an
    // operator the parser rejects, to test the fallback.
    CombatCharacter* tuned = Fighter({{"physicalDamageEquation", std::string("physicalDamageDV*2")},
                                      {"pierceDamageEquation", std::string("strengthDV+pierceDamageDV")},
                                      {"elementalDamageEquation", std::string("elementalDamageDV%2")},
                                      {"elementalDurationDamageEquation", std::string("elementalDamageDV+1")},
                                      {"offensiveAbilityEquation", std::string("offensiveAbilityDV+bonusDV")},
                                      {"probabilityToHitEquation", std::string("offensiveAbilityDV-defensiveAbilityDV")},
                                      {"physicalDamageDefenseEquationDGP", std::string("physicalDamageDV-sumProtectionDV")},
                                      {"physcialDamageDefenseEquationDLEP", std::string("physicalDamageDV*sumAbsorptionDV")},
                                      {"shieldDamageReductionEquationDGB", std::string("damageDV-shieldDefenseDV")}});
    CombatCharacter* bare = Fighter({});
    ASSERT_TRUE(tuned && bare);
    tuned->contributions = {{CharAttributeType_Strength, 7, false}, {CharAttributeType_OffensiveAbility, 40, false}};
    // Strength 7 and offensive ability 40 can be read by formulas only after this update: pierce
    // is then 7 + 3 = 10 and the offensive ability 40 + 5 = 45.
    tuned->GetCharacterBio().Update(*tuned, 0);
    const CombatManager& t = tuned->GetCombatManager();
    const CombatManager& b = bare->GetCombatManager();
    EXPECT_FALSE(t.HasFormula(CombatManager::FormulaElementalDamage));  // did not parse
    EXPECT_TRUE(t.HasFormula(CombatManager::FormulaPhysicalDefenseLessOrEqual));

    struct Case
    {
        const char* name;
        float tuned, bare;
    };
    const Case cases[] = {
        {"physical", t.DesignerCalculatePhysicalDamage(10), b.DesignerCalculatePhysicalDamage(10)},
        {"pierce", t.DesignerCalculatePierceDamage(3), b.DesignerCalculatePierceDamage(3)},
        {"elemental", t.DesignerCalculateElementalDamage(8), b.DesignerCalculateElementalDamage(8)},
        {"duration", t.DesignerCalculateElementalDurationDamage(8), b.DesignerCalculateElementalDurationDamage(8)},
        {"offensive", t.DesignerCalculateOffensiveAbility(5), b.DesignerCalculateOffensiveAbility(5)},
        {"defensive", t.DesignerCalculateDefensiveAbility(5), b.DesignerCalculateDefensiveAbility(5)},
        {"to hit", t.DesignerCalculateProbabilityToHit(70, 20), b.DesignerCalculateProbabilityToHit(70, 20)},
        // Armour: 100 against protection 40 (absorption 20 of it: 0.5)
        {"armour over", t.DesignerCalculatePhysicalDamageDefense(100, 40, 20, 0),
         b.DesignerCalculatePhysicalDamageDefense(100, 40, 20, 0)},
        {"armour under", t.DesignerCalculatePhysicalDamageDefense(30, 40, 20, 0),
         b.DesignerCalculatePhysicalDamageDefense(30, 40, 20, 0)},
        {"bonus raises armour", t.DesignerCalculatePhysicalDamageDefense(100, 40, 20, 1), 100},
        {"no protection", t.DesignerCalculatePhysicalDamageDefense(100, 0, 20, 0), 100},
        {"shield over", t.DesignerCalculateShieldBlockDamageReduction(50, 20, 0),
         b.DesignerCalculateShieldBlockDamageReduction(50, 20, 0)},
        {"shield under, no formula", t.DesignerCalculateShieldBlockDamageReduction(10, 20, 0), 10},
    };
    // Both lists follow the order of the cases, so a new case needs a value at the same place in
    // each. Damage without a formula comes back unchanged, while abilities and the chance to hit
    // fall back to 0. A bonus of 1 doubles the armour: 100 - 80 = 20. Damage under the armour uses
    // the absorption share instead: 30 * 0.5 = 15.
    const float expectedTuned[] = {20, 10, 8, 9, 45, 0, 50, 60, 15, 20, 100, 30, 10};
    const float expectedBare[] = {10, 3, 8, 8, 0, 0, 0, 100, 30, 100, 100, 50, 10};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FLOAT_EQ(cases[i].tuned, expectedTuned[i]) << cases[i].name;
        EXPECT_FLOAT_EQ(cases[i].bare, expectedBare[i]) << cases[i].name;
    }

    // A value no variable holds here, to show that a failed lookup leaves the output alone. Names
    // are case-sensitive.
    float value = -1.0f;
    EXPECT_FALSE(tuned->GetCombatManager().GetDesignerVariable("strengthdv", value));
    EXPECT_FLOAT_EQ(value, -1.0f);
    EXPECT_TRUE(tuned->GetCombatManager().GetDesignerVariable("strengthDV", value));
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(CombatManagerTest, ApplyDamageFiltersThroughRacialPoolAndFilters)
{
    CombatCharacter* fighter = Fighter({});
    ASSERT_NE(fighter, nullptr);
    MakeGameEngine();
    CombatManager& manager = fighter->GetCombatManager();
    // The rules book damage under this attacker id, which the checks of GetDamageByAttacker use.
    manager.SetAttacker(77);

    // Zero and negative damage report true but touch neither life nor the statistics, so a
    // negative amount cannot heal.
    EXPECT_TRUE(manager.ApplyDamage(0, {1, CombatAttributeType_Fire}, CombatAttributeType_Fire));
    EXPECT_TRUE(manager.ApplyDamage(-5, {1, CombatAttributeType_Fire}, CombatAttributeType_Fire));
    EXPECT_FLOAT_EQ(fighter->GetCurrentLife(), 100);
    EXPECT_FLOAT_EQ(fighter->GetPlayStats().GetDamageReceived(), 0);

    // The racial pool absorbs across calls until it is spent.
    manager.SetRacialDefense(0, 30);
    // The pool of 30 swallows the first 20, and false says that nothing got through. The remaining
    // 10 halve the next hit, so life falls from 100 to 90.
    EXPECT_FALSE(manager.ApplyDamage(20, {1, CombatAttributeType_Fire}, CombatAttributeType_Fire));
    EXPECT_TRUE(manager.ApplyDamage(20, {1, CombatAttributeType_Fire}, CombatAttributeType_Fire));
    EXPECT_FLOAT_EQ(fighter->GetCurrentLife(), 90);
    EXPECT_FLOAT_EQ(manager.GetRacialDefenseAbsolute(), 0);
    EXPECT_FLOAT_EQ(rules->GetDamageByAttacker(77, fighter->GetObjectId()), 10);

    CountingFilter half(0.5f);
    CountingFilter stop(0.0f);
    CountingFilter later(1.0f);
    manager.AddCombatFilter(&half);
    // Adding the same filter again has no effect. Run twice, it would turn 20 into 5 and leave 85
    // life instead of 80.
    manager.AddCombatFilter(&half);
    EXPECT_EQ(manager.GetCombatFilters().size(), 1u);
    EXPECT_TRUE(manager.ApplyDamage(20, {1, CombatAttributeType_Physical}, CombatAttributeType_Physical));
    EXPECT_FLOAT_EQ(fighter->GetCurrentLife(), 80);
    manager.AddCombatFilter(&stop);
    manager.AddCombatFilter(&later);
    // Filters run in the order of adding, and the chain ends once the damage is 0, so the one
    // added after the stopping filter is not called.
    EXPECT_FALSE(manager.ApplyDamage(20, {1, CombatAttributeType_Physical}, CombatAttributeType_Physical));
    EXPECT_EQ(later.calls, 0);
    EXPECT_FLOAT_EQ(fighter->GetCurrentLife(), 80);
    manager.RemoveCombatFilter(&stop);
    EXPECT_EQ(manager.GetCombatFilters().size(), 2u);
    // The two hits that reached life, 10 and 10, make up the 20; absorbed and filtered damage is
    // not credited to the attacker.
    EXPECT_FLOAT_EQ(rules->GetDamageByAttacker(77, fighter->GetObjectId()), 20);
}

// A combat record that cannot be found still gives a usable manager: six regions with a total
// weight of 0 and no formulas. The hand damage is kept because it stands in the character's own
// record.
TEST_F(CombatManagerTest, MissingRecordGivesAnEmptyTable)
{
    records.Record("Records/Test/Loner.dbr", {{"Class", CombatCharacter::RecordClass()},
                                             {"combatManagerRecord", std::string("Records/Test/Nowhere.dbr")},
                                             {"handHitDamageMin", 2.0f},
                                             {"handHitDamageMax", 6.0f}});
    Character* loner = MakeCharacter("Records/Test/Loner.dbr");
    ASSERT_NE(loner, nullptr);
    const CombatManager& manager = loner->GetCombatManager();
    EXPECT_EQ(manager.GetRegionChanceTotal(), 0u);
    EXPECT_EQ(manager.GetRegionTable().size(), 6u);
    for (int i = 0; i < CombatManager::kFormulaCount; ++i)
        EXPECT_FALSE(manager.HasFormula(static_cast<CombatManager::Formula>(i))) << i;
    float min = 0;
    float max = 0;
    manager.GetHandHitDamage(min, max);
    EXPECT_FLOAT_EQ(min, 2);
    EXPECT_FLOAT_EQ(max, 6);
    EXPECT_EQ(manager.GetCombatState(), 0);
}

} // namespace
} // namespace GAME
