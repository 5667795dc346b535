// Resistances held in a table must act exactly as the same resistances one
// packet each: same merges, same totals, same damage to the last bit.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {
namespace {

// What one step calls on an accumulator. Resistance and Restricted are the two kinds that reach
// the two accumulators by different routes; the other kinds are added in the same way to both, to
// see how a table behaves next to ordinary packets and modifiers.
enum class TableStepKind
{
    Resistance, // AddResistance, or AddDefense of the packet it stands for
    Restricted,
    Packet, // a resistance packet, either way
    RestrictedPacket,
    Duration,
    AbsoluteModifier,
};

struct TableStep
{
    TableStepKind kind;
    CombatAttributeType type;
    float value;
};

// One scenario: the steps run in order on both accumulators, then percent, reductionPercent and
// reductionAbsolute go to ProcessDefense. The cap is written to the defender instead, because
// ProcessDefense takes it from there and has no argument for it.
struct TableCase
{
    std::string name;
    std::vector<TableStep> steps;
    float percent, reductionPercent, reductionAbsolute, cap;
};

// Replays one step on one of the two accumulators under comparison. viaTable matters for
// Resistance and Restricted alone: true sends type and value to AddResistance, with its last
// argument telling restricted from plain, and false builds the packet that call stands for.
// Packets are handed over with new and not deleted here.
void AddTableStep(CombatAttributeAccumulator& accumulator, const TableStep& step, bool viaTable)
{
    switch (step.kind)
    {
    case TableStepKind::Resistance:
        if (viaTable)
            accumulator.AddResistance(step.type, step.value, false);
        else
            accumulator.AddDefense(new CombatAttributeAbsDefense(step.type, step.value));
        break;
    case TableStepKind::Restricted:
        if (viaTable)
            accumulator.AddResistance(step.type, step.value, true);
        else
            accumulator.AddDefense(new CombatAttributeAbsDefenseRestricted(step.type, step.value));
        break;
    case TableStepKind::Packet:
        accumulator.AddDefense(new CombatAttributeAbsDefense(step.type, step.value));
        break;
    case TableStepKind::RestrictedPacket:
        accumulator.AddDefense(new CombatAttributeAbsDefenseRestricted(step.type, step.value));
        break;
    // A different packet class from the two above, so a Duration step of a type the table already
    // holds checks that the two are kept apart.
    case TableStepKind::Duration:
        accumulator.AddDefense(new CombatAttributeDurDefense(step.type, step.value));
        break;
    case TableStepKind::AbsoluteModifier:
        accumulator.AddDefenseModifier(new CombatAttributeAbsDefenseMod(step.type, step.value));
        break;
    }
}

// One of every damage kind that answers resistances, odd amounts included.
void AddEveryDamageKind(CombatAttributeAccumulator& accumulator)
{
    // Both accumulators get these packets in this same order, which matters because the results
    // are later compared position by position.
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 100.3f));
    // Below 0: any resistance's step takes it to 0.
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Cold, -5.0f));
    accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, 77.7f, 0.0f, false));
    accumulator.AddDamage(new CombatAttributeAbsDamage_PercentLife(CombatAttributeType_PercentCurrentLife, 12.0f));
    accumulator.AddDamage(new CombatAttributeAbsDamage_ManaBurn(CombatAttributeType_ManaBurn, 30.0f, 80.0f));
    accumulator.AddDamage(new CombatAttributeDurDamage(CombatAttributeType_Fire, 10.1f, 4.0f));
    accumulator.AddDamage(new CombatAttributeDamage_BonusPhysical(CombatAttributeType_Physical, -3.0f));
    // Gives the restricted Stun steps of the cases below a damage packet of their own type to act
    // on.
    accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Stun, 2.5f));
}

// Every number a damage packet holds, in a fixed order.
std::vector<float> DamageFigures(const CombatAttributeAccumulator& accumulator)
{
    // Each packet adds its two totals first, then the figures of every class below that it belongs
    // to. The casts are separate ifs, so one packet may match several. A packet of another class
    // usually changes the length of the list as well as its values, so comparing two lists also
    // catches packets that differ in kind.
    std::vector<float> figures;
    for (const CombatAttribute* packet : accumulator.GetDamage())
    {
        // Zeroed for each packet, so a total that a packet leaves untouched is listed as 0 and not
        // as an indeterminate value.
        float absolute = 0.0f;
        float overTime = 0.0f;
        packet->GetTotalDamage(absolute, overTime);
        figures.push_back(absolute);
        figures.push_back(overTime);
        if (const auto* physical = dynamic_cast<const CombatAttributeDamage_BasePhysical*>(packet))
            figures.insert(figures.end(), {physical->GetPhysical(), physical->GetPierce(),
                                           physical->GetProtectionSum(), physical->GetProtectionAbsorptionSum()});
        if (const auto* instant = dynamic_cast<const CombatAttributeInstantDamage*>(packet))
            figures.push_back(instant->GetDamage());
        if (const auto* burn = dynamic_cast<const CombatAttributeAbsDamage_ManaBurn*>(packet))
            figures.push_back(burn->GetRatio());
        if (const auto* overTimeDamage = dynamic_cast<const CombatAttributeDurDamage*>(packet))
            figures.insert(figures.end(), {overTimeDamage->GetDamagePerSecond(), overTimeDamage->GetDuration()});
    }
    return figures;
}

// A defense packet reduced to what can be compared between two accumulators that hold different
// objects. The defaulted equality compares the float exactly, with no tolerance, as the test
// demands.
struct DefenseShape
{
    std::string kind;
    CombatAttributeType type;
    float value;
    bool operator==(const DefenseShape&) const = default;
};

// Lets a failed comparison print the kind, type and value of each packet in readable form.
std::ostream& operator<<(std::ostream& out, const DefenseShape& shape)
{
    return out << shape.kind << " " << shape.type << " " << shape.value;
}

// Lists the defense packets in the order held, so equality also covers their order. Dereferencing
// the packet in typeid yields its actual class, not the base; the name's text depends on the
// compiler, so it serves for comparison within one run and not as a fixed string.
std::vector<DefenseShape> DefenseShapes(CombatAttributeAccumulator& accumulator)
{
    std::vector<DefenseShape> shapes;
    for (const CombatAttribute* packet : accumulator.GetDefense())
        shapes.push_back({typeid(*packet).name(), packet->GetType(), packet->GetDefense()});
    return shapes;
}

class ResistanceTableTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The record must exist before MakeCharacter asks for it. Its Class entry is what makes
        // the unchecked static_cast below valid: with another class there, defender would point to
        // the wrong type.
        records.Record("Records/Test/Resisting.dbr", {{"Class", CombatCharacter::RecordClass()}});
        defender = static_cast<CombatCharacter*>(MakeCharacter("Records/Test/Resisting.dbr"));
        ASSERT_NE(defender, nullptr);
    }

    CombatCharacter* defender = nullptr;
};

TEST_F(ResistanceTableTest, ATableActsAsItsPacketsWould)
{
    using K = TableStepKind;
    // Twenty steps of twenty different types, so no step can merge into another. Types 0, 3, 6 and
    // so on to 18 are restricted, seven in all; values run from 0.7 for type 0 to 57.7 for type
    // 19.
    std::vector<TableStep> many;
    for (int type = 0; type < 20; ++type)
        many.push_back({type % 3 == 0 ? K::Restricted : K::Resistance, static_cast<CombatAttributeType>(type),
                        3.0f * static_cast<float>(type) + 0.7f});
    // The first case mixes zeros, a value above 100 and a negative one. Amounts such as 10.1 and
    // 20.2 have no exact float form, so adding them in another order could change the last bit and
    // show up in the exact comparisons. The step order matters too: in the second case the Fire
    // packet is there before the table entry, in the third the table entry comes first.
    const TableCase cases[] = {
        {"a character's thirteen",
         {{K::Resistance, CombatAttributeType_Physical, 10.3f}, {K::Resistance, CombatAttributeType_Pierce, 0.0f},
          {K::Resistance, CombatAttributeType_Bleeding, 5.0f}, {K::Resistance, CombatAttributeType_Fire, 33.3f},
          {K::Resistance, CombatAttributeType_Cold, 150.0f}, {K::Resistance, CombatAttributeType_Lightning, -20.0f},
          {K::Resistance, CombatAttributeType_Poison, 1.0f}, {K::Resistance, CombatAttributeType_Life, 7.0f},
          {K::Restricted, CombatAttributeType_Sleep, 0.0f}, {K::Restricted, CombatAttributeType_Stun, 45.0f},
          {K::Restricted, CombatAttributeType_Trap, 0.0f}, {K::Restricted, CombatAttributeType_Freeze, 0.0f},
          {K::Restricted, CombatAttributeType_Petrify, 0.0f}},
         0, 0, 0, 0},
        {"an earlier packet takes the merge",
         {{K::Packet, CombatAttributeType_Fire, 10.1f},
          {K::Resistance, CombatAttributeType_Fire, 20.2f},
          {K::Resistance, CombatAttributeType_Cold, 5.0f},
          {K::Restricted, CombatAttributeType_Fire, 3.0f}},
         0, 0, 0, 0},
        {"later packets merge into the table, other kinds stay apart",
         {{K::Resistance, CombatAttributeType_Fire, 20.0f},
          {K::Restricted, CombatAttributeType_Stun, 30.0f},
          {K::Packet, CombatAttributeType_Fire, 15.5f},
          {K::RestrictedPacket, CombatAttributeType_Stun, 5.0f},
          {K::RestrictedPacket, CombatAttributeType_Fire, 7.0f},
          {K::Duration, CombatAttributeType_Fire, 40.0f},
          {K::Resistance, CombatAttributeType_Cold, 9.0f}},
         0, 0, 0, 0},
        {"more than one table holds", many, 0, 0, 0, 0},
        {"modifiers, percent, reductions and the cap",
         {{K::Resistance, CombatAttributeType_Fire, 50.0f},
          {K::Restricted, CombatAttributeType_Stun, 50.0f},
          {K::Resistance, CombatAttributeType_Physical, 95.0f},
          {K::AbsoluteModifier, CombatAttributeType_Fire, 20.0f},
          {K::AbsoluteModifier, CombatAttributeType_Stun, -50.0f},
          {K::AbsoluteModifier, CombatAttributeType_Fire, 3.3f}},
         80, 10, 5, 60},
    };
    for (const TableCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set in every case, zero included, because all cases share one defender and would
        // otherwise inherit the previous cap. It has to be in place before ProcessDefense receives
        // the defender.
        defender->defenseCap = c.cap;
        CombatAttributeAccumulator packets;
        CombatAttributeAccumulator table;
        for (const TableStep& step : c.steps)
        {
            AddTableStep(packets, step, false);
            AddTableStep(table, step, true);
        }
        AddEveryDamageKind(packets);
        AddEveryDamageKind(table);

        // Compared before ProcessDefense, so this checks the plain merged sums. The range also
        // covers types that no step added, where both sides must still give the same answer.
        for (int type = 0; type <= 48; ++type)
            EXPECT_EQ(table.GetTotalDefenseType(static_cast<CombatAttributeType>(type)),
                      packets.GetTotalDefenseType(static_cast<CombatAttributeType>(type)))
                << type;
        packets.ProcessDefense(*defender, c.percent, 0, c.reductionPercent, c.reductionAbsolute);
        table.ProcessDefense(*defender, c.percent, 0, c.reductionPercent, c.reductionAbsolute);
        // GetDefense is called on a copy, so whatever it does to a non-const accumulator cannot
        // touch the table that ExecuteDefense runs on below. It also checks that assignment
        // carries the processed resistances across.
        CombatAttributeAccumulator tableCopy;
        tableCopy = table;
        EXPECT_EQ(DefenseShapes(tableCopy), DefenseShapes(packets));

        // Runs after ProcessDefense, so the damage is worked out from the processed defenses. The
        // figures read next are the damage packets as this call leaves them.
        packets.ExecuteDefense();
        table.ExecuteDefense();
        EXPECT_EQ(DamageFigures(table), DamageFigures(packets));
    }
}

TEST_F(ResistanceTableTest, OnlyResistancesThatDrawNothingMakeAFixedTable)
{
    // FixedResistances takes a function that fills an accumulator. A chance of 0 must answer true
    // here and not count as a draw: the Fire line sits behind it, and the count of 2 below holds
    // only if it ran.
    const auto twoResistances = [](CombatAttributeAccumulator& accumulator) {
        if (accumulator.EvaluateChance(0.0f))
            accumulator.AddResistance(CombatAttributeType_Fire, 20.0f, false);
        accumulator.AddResistance(CombatAttributeType_Stun, 10.0f, true);
    };
    const auto fixed = CombatAttributeAccumulator::FixedResistances(twoResistances);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetCount(), 2u);

    struct Case
    {
        std::string name;
        std::function<void(CombatAttributeAccumulator&)> add;
    };
    // Apart from the last, each case pairs a plain Fire resistance with one thing that rules out a
    // fixed table, so the refusal comes from that extra thing. The 30 percent chance must be
    // refused whether or not its branch is taken, and a draw counts even though its result is
    // thrown away. Adding nothing gives null, not an empty table.
    const Case refused[] = {
        {"a chance", [](CombatAttributeAccumulator& a) {
             if (a.EvaluateChance(30.0f))
                 a.AddResistance(CombatAttributeType_Fire, 20.0f, false);
         }},
        {"a draw", [](CombatAttributeAccumulator& a) {
             a.GetRandomGen().IGenerate(0, 100);
             a.AddResistance(CombatAttributeType_Fire, 20.0f, false);
         }},
        {"another defense", [](CombatAttributeAccumulator& a) {
             a.AddResistance(CombatAttributeType_Fire, 20.0f, false);
             a.AddDefense(new CombatAttributeDurDefense(CombatAttributeType_Fire, 5.0f));
         }},
        {"a modifier", [](CombatAttributeAccumulator& a) {
             a.AddResistance(CombatAttributeType_Fire, 20.0f, false);
             a.AddDefenseModifier(new CombatAttributeAbsDefenseMod(CombatAttributeType_Fire, 5.0f));
         }},
        {"nothing", [](CombatAttributeAccumulator&) {}},
    };
    for (const Case& c : refused)
        EXPECT_EQ(CombatAttributeAccumulator::FixedResistances(c.add), nullptr) << c.name;

    // Added whole only where no type of it is held; the display answers
    // chance 0 as an attack does.
    CombatAttributeAccumulator attack;
    EXPECT_TRUE(attack.AddFixedResistances(*fixed));
    EXPECT_EQ(attack.GetTotalDefenseType(CombatAttributeType_Fire), 20.0f);
    CombatDisplayAccumulator display;
    EXPECT_TRUE(display.AddFixedResistances(*fixed));
    CombatAttributeAccumulator holdingFire;
    holdingFire.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, 5.0f));
    // All or nothing: Fire is already held, so Stun is not added either, although no Stun is
    // there. The size of 1 below confirms that the earlier packet is all that remains.
    EXPECT_FALSE(holdingFire.AddFixedResistances(*fixed));
    EXPECT_EQ(holdingFire.GetDefense().size(), 1u);
}

} // namespace
} // namespace GAME
