/*
 * Checks when a self buff pays its mana, when its cooldown starts and when a running mana cost
 * stops it. The buff is made from a record and bound to a scripted manager, whose mana field is
 * the pool that the costs are taken from. The tests call the cost methods directly with chosen
 * milliseconds, so no frames are stepped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ScriptedSkillManager.h"

namespace GAME {

// A self buff that notes when it is stopped.
class StoppingBuffSelf : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(StoppingBuffSelf)

public:
    // Only counts and leaves the base class's StopSkill out, so a test can go on calling the buff
    // after a stop.
    void StopSkill(Character& /*character*/) override { ++stops; }
    int stops = 0;
};

GAME_REGISTER_CLASS(StoppingBuffSelf, SkillActivatedBuffSelf)

namespace {

using Field = GameRecordWriter::Field;

class SkillActivatedBuffSelfTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        owner.controlling = true;
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so the global pointer does not outlast the
        // world it points to.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // Takes the fields by value because it adds the class and the maximum level to them. Records
    // are written before Mount, and the engine is made once though a test may call this
    // repeatedly. The caster is replaced on each call; a null skill is returned for the caller to
    // assert on.
    StoppingBuffSelf* Make(std::vector<Field> fields)
    {
        const std::string path = "Records/Skills/Ward" + std::to_string(made++) + ".dbr";
        fields.insert(fields.begin(), Field{"Class", std::string("StoppingBuffSelf")});
        fields.push_back({"skillMaxLevel", 1});
        records.Record(path, fields);
        records.Record("Records/Test/Caster.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
        Mount();
        if (rules == nullptr)
            MakeGameEngine();
        caster = PlaceCharacter("Records/Test/Caster.dbr", Vec3(0.0f, 0.0f, 0.0f));
        auto* skill = ObjectManager::Get()->CreateObjectFromFile<StoppingBuffSelf>(path);
        if (skill != nullptr) {
            skill->SetManager(&owner);
            skill->SetSkillLevel(1);
        }
        return skill;
    }

    int made = 0;
    ScriptedSkillManager owner;
    Character* caster = nullptr;
};

TEST_F(SkillActivatedBuffSelfTest, AToggledBuffCoolsDownWhenSwitchedOffADurationBuffWhenCast)
{
    const struct
    {
        bool cooldownAtEnd;
        bool coolingAfterCast;
        bool coolingAfterEnd;
    } cases[] = {{true, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        StoppingBuffSelf* buff =
            Make({{"skillCooldownTime", std::vector<float>{4.0f}}, {"skillManaCost", std::vector<float>{10.0f}}});
        ASSERT_NE(buff, nullptr);
        buff->SetCooldownAtEnd(c.cooldownAtEnd);
        owner.mana = 50.0f;
        buff->ApplyCost(true);
        EXPECT_FLOAT_EQ(owner.mana, 40.0f) << "the mana is paid at the switch on";
        EXPECT_EQ(buff->GetCooldownRemaining() > 0, c.coolingAfterCast) << "toggled " << c.cooldownAtEnd;
        // No time passes between the two calls, so a cooldown of 4 s begun at the cast is still
        // running here.
        buff->ApplyCost(false);
        EXPECT_EQ(buff->GetCooldownRemaining() > 0, c.coolingAfterEnd) << "toggled " << c.cooldownAtEnd;
        EXPECT_FLOAT_EQ(owner.mana, 40.0f) << "switching off costs nothing";
    }
}

TEST_F(SkillActivatedBuffSelfTest, AManaDrainStopsTheBuffOnTheUpdateThatEmptiesTheMana)
{
    StoppingBuffSelf* buff = Make({{"skillActiveManaCost", std::vector<float>{10.0f}}});
    ASSERT_NE(buff, nullptr);
    ASSERT_NE(caster, nullptr);
    owner.mana = 12.0f;
    // The cost is per second and scaled by the time given: 1000 ms take 10 of the 12, then 100 ms
    // take 1 each. The pool goes 12, 2, 1, 0, and only the last step stops the buff.
    buff->ApplyActiveCosts(*caster, 1000);
    EXPECT_FLOAT_EQ(owner.mana, 2.0f);
    EXPECT_EQ(buff->stops, 0);
    buff->ApplyActiveCosts(*caster, 100);
    EXPECT_EQ(buff->stops, 0) << "one point left";
    buff->ApplyActiveCosts(*caster, 100);
    EXPECT_EQ(buff->stops, 1);
}

// A buff without a running mana cost is not stopped by an empty mana pool.
TEST_F(SkillActivatedBuffSelfTest, ABuffWithoutARunningManaCostIsNotStoppedByEmptyMana)
{
    StoppingBuffSelf* buff = Make({});
    ASSERT_NE(buff, nullptr);
    owner.mana = 0.0f;
    buff->ApplyActiveCosts(*caster, 1000);
    EXPECT_EQ(buff->stops, 0);
}

} // namespace
} // namespace GAME
