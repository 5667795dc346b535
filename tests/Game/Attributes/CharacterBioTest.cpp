/*
 * Exercises the life and mana bookkeeping of a character: regeneration, costs, storage pools,
 * limits, bonuses, saving and replicas. The fixture writes database records, makes a hero from
 * them and brings its bio to a computed state; each test then changes that bio and reads the
 * result, most of them after stepping time in milliseconds through Update. The records must be in
 * place before the character is made from them. A step of 0 ms plays a special part, because it
 * forces the limits to be recomputed at once.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {
namespace {

// A character of life 100 and mana 50 whose regeneration is its attribute
// per second; mana costs drain in 2 s, slow pools feed in 1 s and hold half
// a total.
class CharacterBioTest : public CharacterWorldTest
{
protected:
    // The rules record and the hero's record.
    void Write(std::vector<GameRecordWriter::Field> fields = {}, bool withRules = true)
    {
        // Without rules, the life formula is one that cannot be parsed and the rates and storage
        // limits are left out, which gives the tests a bio that has nothing to regenerate or store
        // with.
        if (withRules)
            records.Record(CharacterBio::kRegenRecord, {Text("lifeRegenEquation", "lifeRegen*elapsedTime"),
                                                        Text("manaRegenEquation", "manaRegen*elapsedTime"),
                                                        {"manaDrainRate", 2.0f},
                                                        {"healthFeedRate", 1.0f},
                                                        {"manaFeedRate", 1.0f},
                                                        {"healthOverStorageLimit", 0.5f},
                                                        {"manaOverStorageLimit", 0.5f}});
        else
            records.Record(CharacterBio::kRegenRecord, {Text("lifeRegenEquation", "(((")});
        // These go in after the fields of the test, which should therefore name other keys, such
        // as regeneration or intelligence.
        fields.push_back({"Class", CombatCharacter::RecordClass()});
        fields.push_back({"characterLife", 100.0f});
        fields.push_back({"characterMana", 50.0f});
        fields.push_back({"characterStrength", 10.0f});
        records.Record("Records/Test/Hero.dbr", fields);
    }

    // The hero after its first update.
    CharacterBio& Create()
    {
        hero = static_cast<CombatCharacter*>(MakeCharacter("Records/Test/Hero.dbr"));
        EXPECT_NE(hero, nullptr);
        CharacterBio& bio = hero->GetCharacterBio();
        // InitialUpdate sets the countdown to the next recomputation. The zero step after it
        // forces one straight away, so that a test starts with valid limits instead of waiting for
        // the countdown to run out.
        bio.InitialUpdate(*hero);
        bio.Update(*hero, 0);
        return bio;
    }

    // Joins Write and Create for tests that need nothing in between. A test that must set
    // something up after the records exist but before the hero does calls the two halves itself.
    CharacterBio& Make(std::vector<GameRecordWriter::Field> fields = {}, bool withRules = true)
    {
        Write(std::move(fields), withRules);
        return Create();
    }

    // Set by Create and null before it, so a test may use it only after Make or Create.
    CombatCharacter* hero = nullptr;
};

// Regeneration of -5 a second over five steps of 1000 ms would take 25 life, yet nothing moves: a
// full bio that nobody has changed is not run through regeneration.
TEST_F(CharacterBioTest, AnUntaintedBioStaysFull)
{
    CharacterBio& bio = Make({{"characterLifeRegen", -5.0f}});
    EXPECT_FLOAT_EQ(bio.GetLifeLimit(), 100);
    EXPECT_FLOAT_EQ(bio.GetManaLimit(), 50);
    for (int frame = 0; frame < 5; ++frame)
    {
        bio.Update(*hero, 1000);
        EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 100);
        EXPECT_FLOAT_EQ(bio.GetCurrentMana(), 50);
    }
    // Once updated, a bio can be tainted from outside.
    bio.BioIsTainted();
    EXPECT_TRUE(bio.GetTaintedBio());
}

// Life starts at 1.5. The first second takes 1 and leaves 0.5; the next would reach -0.5, so that
// loss is not applied and life stays where it was rather than being set to 0.
TEST_F(CharacterBioTest, NegativeRegenerationNeverKills)
{
    CharacterBio& bio = Make({{"characterLifeRegen", -1.0f}});
    bio.SubtractLife(98.5f);
    const float expected[] = {0.5f, 0.5f, 0.5f};
    for (float life : expected)
    {
        bio.Update(*hero, 1000);
        EXPECT_FLOAT_EQ(bio.GetCurrentLife(), life);
    }
}

// The rate is 10 percent of the life limit, so 10 a second. The step right after the damage gives
// nothing and leaves 50; the second one gives 10, which is also what the play statistics count as
// life gained.
TEST_F(CharacterBioTest, DamageSuppressesAcceleratedRegenerationForOneStep)
{
    CharacterBio& bio = Make({{"acceleratedLifeRegenPercent", 10.0f}});
    bio.SetAcceleratedLifeRegen(true);
    bio.SubtractLife(50);
    bio.Update(*hero, 1000);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 50);
    bio.Update(*hero, 1000);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 60);
    EXPECT_FLOAT_EQ(hero->GetPlayStats().GetLifeGained(), 10);
}

TEST_F(CharacterBioTest, ManaCostsDrainOverTime)
{
    CharacterBio& bio = Make();
    // The cost is not taken here but put into a drain that Update works off, which is why the mana
    // read after the first step is 47.5 and not 30.
    bio.SubtractMana(20);
    // 50 / 2000 ms: 2.5 a step of 100 ms until the 20 are gone.
    const float expected[] = {47.5f, 45, 42.5f, 40, 37.5f, 35, 32.5f, 30, 30};
    for (float mana : expected)
    {
        bio.Update(*hero, 100);
        EXPECT_FLOAT_EQ(bio.GetCurrentMana(), mana);
    }
    // The ninth step finds the drain empty, so mana stays at 30 and no remainder is carried on.
    EXPECT_FLOAT_EQ(bio.GetManaDrain(), 0);
}

// Life is 20 after the damage. Storage takes half the limit, 50 of the 70 offered, and the
// potential is the sum, 20 + 50 = 70.
TEST_F(CharacterBioTest, SlowPoolsFeedInAndAreCapped)
{
    CharacterBio& bio = Make();
    bio.SubtractLife(80);
    bio.AddLifeSlow(70);
    EXPECT_FLOAT_EQ(bio.GetLifeStorage(), 50);
    EXPECT_FLOAT_EQ(bio.GetLifePotential(), 70);
    // The feed is measured by the limit and not by what is stored: 100 life over 1000 ms gives 10
    // in 100 ms, moved from storage to life.
    bio.Update(*hero, 100);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 30);
    EXPECT_FLOAT_EQ(bio.GetLifeStorage(), 40);
    // A fast gain skips the storage and is cut at the limit, so 30 + 500 ends at 100.
    bio.AddLifeFast(500);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 100);
}

TEST_F(CharacterBioTest, ModifiersKeepTheFractionFlatGainsKeepTheLife)
{
    CharacterBio& bio = Make();
    bio.SubtractLife(50);
    // The flag true marks a percentage and false a flat amount. Raising the limit by 100 percent
    // takes it from 100 to 200, and 50 of 100 becomes 100 of 200.
    hero->contributions = {{CharAttributeType_Life, 100, true}};
    EXPECT_TRUE(bio.Update(*hero, 0));
    EXPECT_FLOAT_EQ(bio.GetLifeLimit(), 200);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 100);

    // The flat part is added before the percentage: (100 + 100) * 2 = 400. Life stays at 100
    // although the limit doubled again, so it is now a quarter full.
    hero->contributions.push_back({CharAttributeType_Life, 100, false});
    bio.Update(*hero, 0);
    EXPECT_FLOAT_EQ(bio.GetLifeLimit(), 400);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 100);
}

// Update returns true when it recomputed. That happens when the countdown runs out or when the
// step is 0, and the two set the next countdown differently.
TEST_F(CharacterBioTest, RecomputationsAreSpreadAndForcedByAZeroStep)
{
    Write();
    GameEngine& rules = MakeGameEngine();
    CharacterBio& bio = Create();
    // A second generator with the same seed foretells the draws. Both must be seeded alike and
    // drawn from in the same order for the comparison to hold.
    RandomUniform reference;
    reference.Seed(4711);
    const int first = reference.IGenerate(50, 250);
    const int forced = reference.IGenerate(50, 250);
    // Seeded only after Create, whose own InitialUpdate and zero step would otherwise have used up
    // the first draws.
    rules.GetRandomGen().Seed(4711);
    bio.InitialUpdate(*hero);
    EXPECT_EQ(bio.GetCountdown(), first);

    EXPECT_FALSE(bio.Update(*hero, first - 1));
    // One step short of the countdown does nothing, and this last millisecond completes it. The
    // new countdown is the fixed 250 and takes no draw, otherwise the forced one below would not
    // match the second value of the reference.
    EXPECT_TRUE(bio.Update(*hero, 1));
    EXPECT_EQ(bio.GetCountdown(), 250);
    EXPECT_FALSE(bio.Update(*hero, 10));
    EXPECT_TRUE(bio.Update(*hero, 0));
    EXPECT_EQ(bio.GetCountdown(), forced);
}

// These are the names a formula can refer to. The elapsed time is given in seconds, so the 500 ms
// step reads as 0.5, and the life total is the limit, unchanged by the point of damage.
TEST_F(CharacterBioTest, DesignerVariables)
{
    CharacterBio& bio = Make({{"characterLifeRegen", 3.0f}, {"characterIntelligence", 7.0f}});
    hero->SetCharLevel(4);
    // The zero step picks up the new level; the point of damage then gives the timed step a bio
    // that is no longer full.
    bio.Update(*hero, 0);
    bio.SubtractLife(1);
    bio.Update(*hero, 500);
    const std::pair<const char*, float> cases[] = {{"elapsedTime", 0.5f}, {"lifeRegen", 3},  {"lifeRegenMod", 0},
                                                   {"lifeTotal", 100},    {"manaTotal", 50}, {"intelligence", 7},
                                                   {"charLevel", 4},      {"manaRegen", 0}};
    for (const auto& [name, value] : cases)
    {
        // Starts at -1 so that a lookup which reports success without writing is caught even where
        // the expected value is 0.
        float read = -1.0f;
        EXPECT_TRUE(bio.GetDesignerVariable(name, read)) << name;
        EXPECT_FLOAT_EQ(read, value) << name;
    }
    float untouched = 9.0f;
    // Names are case sensitive, and an unknown one returns false without touching the output.
    EXPECT_FALSE(bio.GetDesignerVariable("LifeTotal", untouched));
    EXPECT_FLOAT_EQ(untouched, 9);
}

TEST_F(CharacterBioTest, BonusesGiveLifeAndMana)
{
    CharacterBio& bio = Make();
    bio.SubtractLife(60);
    bio.SubtractMana(0);
    // A negative fast gain lowers mana at once from 50 to 10, whereas a cost through SubtractMana
    // would wait for the next updates.
    bio.AddManaFast(-40);
    Bonus bonus;
    bonus.lifePercent = 10;
    bonus.lifePoints = 20;
    bonus.manaPercent = 20;
    bonus.manaPoints = 5;
    // Percentages are taken of the limit and not of the current value: 10 percent of 100 plus 20
    // points is 30, so life goes from 40 to 70. Mana gets 10 + 5 and goes from 10 to 25.
    EXPECT_FLOAT_EQ(bio.GetBonusLifeAmount(bonus), 30);
    bio.TakeBonus(bonus, false);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 70);
    EXPECT_FLOAT_EQ(bio.GetCurrentMana(), 25);
}

TEST_F(CharacterBioTest, SavedBaseValuesRoundTripAndZeroKeepsTheRecord)
{
    CharacterBio& bio = Make();
    bio.IncrementBaseAttribute(CharAttributeType_Strength, 5);
    bio.IncrementBaseAttribute(CharAttributeType_Dexterity, 3);
    char start[16] = {};
    IOStreamWrite writer(start, IOStream::IOStreamTypeMemory, sizeof start);
    bio.StreamProperties(writer);
    // The bytes are taken from the buffer of the writer and not from the small starting array, and
    // copied so that the reader has storage of its own.
    const std::vector<uint8_t> bytes(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());

    // Life and intelligence differ from the hero's on purpose, so the result shows for each value
    // whether the save or the record won.
    records.Record("Records/Test/Other.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 70.0f},
                                              {"characterIntelligence", 8.0f}});
    auto* other = static_cast<CombatCharacter*>(MakeCharacter("Records/Test/Other.dbr"));
    ASSERT_NE(other, nullptr);
    IOStreamRead reader(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    CharacterBio& restored = other->GetCharacterBio();
    restored.StreamProperties(reader);
    // Strength, dexterity and life come from the save; the saved 0 of
    // intelligence keeps the record's 8.
    const std::pair<CharAttributeType, float> cases[] = {{CharAttributeType_Strength, 15},
                                                         {CharAttributeType_Dexterity, 3},
                                                         {CharAttributeType_Intelligence, 8},
                                                         {CharAttributeType_Life, 100},
                                                         {CharAttributeType_Mana, 50}};
    for (const auto& [type, value] : cases)
        EXPECT_FLOAT_EQ(restored.GetStore().GetBaseValue(type), value) << type;
}

// A replica carries whole numbers, so 59.3 life travels as 59. While the hold is on, a restored
// bio keeps what it was given; releasing it lets updates run on the restored base values.
TEST_F(CharacterBioTest, ReplicasRoundTripAndATaintedOneHoldsUntilReleased)
{
    CharacterBio& bio = Make();
    bio.SubtractLife(40.7f);
    CharacterBioReplicaInfo info;
    bio.GetCurrentBioStats(info);
    const CharacterBioReplicaInfo expected{59, 50, true, 100, 50, 10, 0, 0};
    EXPECT_EQ(info, expected);

    BinaryWriter writer(64u);
    info.Write(writer);
    EXPECT_EQ(writer.GetSize(), 32u);
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    CharacterBioReplicaInfo read;
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(read, info);
    // With 20 of the 32 bytes, reading fails and leaves the target as it was constructed instead
    // of half filled.
    BinaryReader cut(writer.GetBuffer(), 20);
    CharacterBioReplicaInfo partial;
    EXPECT_FALSE(partial.Read(cut));
    EXPECT_EQ(partial, CharacterBioReplicaInfo{});

    records.Record("Records/Test/Copy.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 10.0f}});
    auto* copy = static_cast<CombatCharacter*>(MakeCharacter("Records/Test/Copy.dbr"));
    ASSERT_NE(copy, nullptr);
    CharacterBio& replica = copy->GetCharacterBio();
    replica.RestoreCurrentBioStats(read, true);
    EXPECT_TRUE(replica.IsRestorationHeld());
    // A step of 1000 ms would outlast a countdown of at most 250, so the false comes from the
    // hold. Life stays at 59 although the record of this character allows only 10.
    EXPECT_FALSE(replica.Update(*copy, 1000));
    EXPECT_FLOAT_EQ(replica.GetCurrentLife(), 59);
    replica.InitialUpdate(*copy);
    EXPECT_FLOAT_EQ(replica.GetCurrentLife(), 59);

    replica.ClearRestorationHold(*copy);
    // The limit is now the restored 100 and no longer the 10 of the record, so the next step has
    // no reason to cut the 59.
    EXPECT_FLOAT_EQ(replica.GetLifeLimit(), 100);
    replica.Update(*copy, 100);
    EXPECT_FLOAT_EQ(replica.GetCurrentLife(), 59);
    EXPECT_FLOAT_EQ(replica.GetStore().GetBaseValue(CharAttributeType_Strength), 10);
}

// With no drain time the 30 mana are gone after one step, and with no storage limit the slow gain
// is lost. The 5 a second of regeneration add nothing either, as life is exactly 90 and not 90.5.
TEST_F(CharacterBioTest, WithoutRegenerationRulesCostsLeaveAtOnce)
{
    // A formula that does not parse and no times: storage holds nothing.
    CharacterBio& bio = Make({{"characterLifeRegen", 5.0f}}, false);
    bio.SubtractLife(10);
    bio.SubtractMana(30);
    bio.AddLifeSlow(40);
    EXPECT_FLOAT_EQ(bio.GetLifeStorage(), 0);
    bio.Update(*hero, 100);
    EXPECT_FLOAT_EQ(bio.GetCurrentLife(), 90);
    EXPECT_FLOAT_EQ(bio.GetCurrentMana(), 20);
}

TEST_F(CharacterBioTest, TheCharacterRecordGivesInnateResistances)
{
    // The record holds a value per level, and the innate resistance is the first, 10. The
    // accumulator receives 13 entries although only fire is named.
    CharacterBio& bio = Make({{"defensiveFire", std::vector<float>{10, 20}}});
    CombatAttributeAccumulator accumulator;
    bio.GetDefenseAttributes(accumulator);
    EXPECT_EQ(accumulator.GetDefense().size(), 13u);
    EXPECT_FLOAT_EQ(accumulator.GetTotalDefenseType(CombatAttributeType_Fire), 10);
}

} // namespace
} // namespace GAME
