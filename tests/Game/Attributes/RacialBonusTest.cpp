/*
 * Tests bonuses that apply only against characters of certain races, first alone and then in a
 * fight. The first half builds a bonus from record text and checks its values per level, its
 * matching of races and its text lines. The second half places characters in a test world, gives
 * them items and skills whose records carry such bonuses, and reads the summed bonus or the life
 * left after a hit. There the order is fixed: records are written first, then the characters are
 * placed, equipped and taught, and only then are sums asked for or blows struck.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/AttributeRecords.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

using Races = std::vector<std::string>;

// CreateFromTable hands back a raw pointer that the caller owns, or null if the record has no
// racial keys; the unique_ptr covers both.
std::unique_ptr<RacialBonus> BonusOf(const std::string& text)
{
    return std::unique_ptr<RacialBonus>(RacialBonus::CreateFromTable(*MakeRecordText(text)));
}

// No bonus object is made without racial keys or for an empty record name. A race alone is enough
// to make one, and it does not count as empty even though it has no values.
TEST(RacialBonusTest, ARecordWithoutItsKeysMakesNone)
{
    EXPECT_EQ(BonusOf("itemCost,5,\n"), nullptr);
    EXPECT_EQ(RacialBonus::CreateFromRecord(""), nullptr);
    const auto onlyRace = BonusOf("racialBonusRace,Beast,\n");
    ASSERT_NE(onlyRace, nullptr);
    EXPECT_FALSE(onlyRace->IsEmpty());
}

// Level 0 reads 0, levels from 1 up read their own entry, and level 5 of a three-entry list stays
// at 30.
TEST(RacialBonusTest, LevelsReadTheirValueAndPastTheEndTheLast)
{
    const auto bonus = BonusOf("racialBonusRace,Beast,\nracialBonusPercentDamage,10;20;30,\n");
    ASSERT_NE(bonus, nullptr);
    const std::pair<unsigned, float> cases[] = {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {5, 30}};
    for (const auto& [level, value] : cases)
        EXPECT_FLOAT_EQ(bonus->GetPercentDamage(level), value) << level;
    EXPECT_FLOAT_EQ(bonus->GetAbsoluteDefense(3), 0) << "an absent list";
}

// One race in common is enough. Case does not matter, and a slash matches a backslash, so
// "undead/ghost" meets the record's Undead\Ghost. An empty race list matches nothing.
TEST(RacialBonusTest, OnlyASharedRaceAddsToTheSums)
{
    const auto bonus = BonusOf("racialBonusRace,Beast;Undead\\Ghost,\nracialBonusPercentDamage,10,\n"
                               "racialBonusAbsoluteDamage,4,\nracialBonusPercentDefense,25,\n"
                               "racialBonusAbsoluteDefense,6,\n");
    ASSERT_NE(bonus, nullptr);
    const struct
    {
        Races other;
        unsigned level;
        bool adds;
    } cases[] = {
        {{"beast"}, 1, true},
        {{"Plant", "BEAST"}, 1, true},
        {{"undead/ghost"}, 1, true},
        {{"Plant"}, 9, false},
        {{}, 1, false},
        {{"beast"}, 0, false}, // level 0 has no values
    };
    for (const auto& c : cases)
    {
        // The sums grow from what they held.
        RacialBonus_Damage damage{1, 1};
        // Starting at 1 shows adding apart from overwriting: a match makes the percent damage 1+10
        // = 11, and no match leaves 1.
        RacialBonus_Defense defense{1, 1};
        bonus->AddDamage(c.other, damage, c.level);
        bonus->AddDefense(c.other, defense, c.level);
        // Acts as a switch in the sums below: 1 keeps the bonus in the expected value, 0 removes
        // it.
        const float on = c.adds ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(damage.percent, 1 + 10 * on) << c.other.size() << " at " << c.level;
        EXPECT_FLOAT_EQ(damage.absolute, 1 + 4 * on);
        EXPECT_FLOAT_EQ(defense.percent, 1 + 25 * on);
        EXPECT_FLOAT_EQ(defense.absolute, 1 + 6 * on);
    }
}

// Turns the lines into plain strings and on the way checks that each carries the wanted text class
// and has its flag unset. Those checks do not stop the test, so the strings are compared as well.
std::vector<std::string> LinesOf(const std::vector<GameTextLine>& lines, GameTextClass textClass)
{
    std::vector<std::string> out;
    for (const GameTextLine& line : lines)
    {
        EXPECT_EQ(line.textClass, textClass);
        EXPECT_FALSE(line.flag);
        out.push_back(LocalizationManager::Instance()->ToChar(line.text));
    }
    return out;
}

// A line is written for each pair of value and race, with the races grouped under each value.
// Absolute damage is 0 at level 1 and is left out there.
TEST(RacialBonusTest, TextsNameEachRaceForEveryValueThatCounts)
{
    GameEngine rules;
    ScopedGameEngine scoped(rules);
    // "fs" stands for a float and then a string, the string being the race's name, which is itself
    // looked up by tag.
    RecordingLocalization texts{{"RacialBonusPercentDamage", "fs"}, {"RacialBonusAbsoluteDamage", "fs"},
                                {"RacialBonusPercentDefense", "fs"}, {"RacialBonusAbsoluteDefense", "fs"},
                                {"tagRace03P", ""},                  {"tagRace06P", ""}};
    const auto bonus = BonusOf("racialBonusRace,Beast;Undead,\nracialBonusPercentDamage,10;10;10;15,\n"
                               "racialBonusAbsoluteDamage,0;5,\nracialBonusAbsoluteDefense,3,\n");
    ASSERT_NE(bonus, nullptr);

    std::vector<GameTextLine> lines;
    bonus->GetUIDisplayText(1, GameTextClassItemBonuses, lines);
    EXPECT_EQ(LinesOf(lines, GameTextClassItemBonuses),
              (std::vector<std::string>{"RacialBonusPercentDamage(10.0,tagRace03P)",
                                        "RacialBonusPercentDamage(10.0,tagRace06P)",
                                        "RacialBonusAbsoluteDefense(3.0,tagRace03P)",
                                        "RacialBonusAbsoluteDefense(3.0,tagRace06P)"}));

    // From level 3 to 4 only the percent damage changes; from 1 to 2 only
    // the absolute damage.
    const struct
    {
        unsigned level, next;
        std::vector<std::string> expected;
    } nextCases[] = {
        {3, 4, {"RacialBonusPercentDamage(15.0,tagRace03P)", "RacialBonusPercentDamage(15.0,tagRace06P)"}},
        {1, 2, {"RacialBonusAbsoluteDamage(5.0,tagRace03P)", "RacialBonusAbsoluteDamage(5.0,tagRace06P)"}},
        {2, 3, {}},
    };
    for (const auto& c : nextCases)
    {
        lines.clear();
        bonus->GetUIDisplayNextText(c.level, c.next, GameTextClassSkillStatsNext, lines);
        EXPECT_EQ(LinesOf(lines, GameTextClassSkillStatsNext), c.expected) << c.level << " to " << c.next;
    }
}

using Field = GameRecordWriter::Field;

// Characters of given races, with items and skills that carry racial
// bonuses, fighting with fire alone: nothing else stands between the fire
// and the defender's life.
class RacialBonusHitTest : public CharacterWorldTest
{
protected:
    // The base class is set up first, then the records are written, and the game engine comes
    // last, so it is made with the records in place.
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Game/HealthManaRegen.dbr", {});
        // Takes chance out of the blow: the hit equation multiplies its input by 0 and adds 1, so
        // it gives 1 for any input, and the torso region has a chance of 100.
        records.Record("Records/Test/Combat.dbr",
                       {{"combatRegionTorsoChance", 100},
                        {"probabilityToHitEquation", std::string("offensiveAbilityDV*1")},
                        {"normalPTHEquation", std::string("(probabilityToHitDV*0)+1")}});
        records.Record("Records/Test/EmptyPak.dbr", {});
        // The defender's: a ring against beasts and a skill against them.
        records.Record("Records/Test/Ring.dbr", {{"Class", std::string("ItemEquipment")},
                                                 {"racialBonusRace", Races{"beast"}},
                                                 {"racialBonusPercentDefense", std::vector<float>{50}},
                                                 {"racialBonusAbsoluteDefense", std::vector<float>{10}}});
        // The two values are for skill levels 1 and 2, so the level given to Learn decides whether
        // 5 or 15 counts.
        records.Record("Records/Test/Hide.dbr", {{"Class", std::string("Skill_Passive")},
                                                 {"skillMaxLevel", 2},
                                                 {"racialBonusRace", Races{"Beast"}},
                                                 {"racialBonusAbsoluteDefense", std::vector<float>{5, 15}}});
        // The attacker's: an amulet, a weapon and a skill against the undead.
        records.Record("Records/Test/Amulet.dbr", {{"Class", std::string("ItemEquipment")},
                                                   {"racialBonusRace", Races{"Undead"}},
                                                   {"racialBonusAbsoluteDamage", std::vector<float>{7}}});
        records.Record("Records/Test/Sword.dbr", {{"Class", std::string("Weapon")},
                                                  {"racialBonusRace", Races{"undead"}},
                                                  {"racialBonusPercentDamage", std::vector<float>{20}}});
        // Also one value per level; learned at level 2 it adds 10 percent.
        records.Record("Records/Test/Smite.dbr", {{"Class", std::string("Skill_Passive")},
                                                  {"skillMaxLevel", 2},
                                                  {"racialBonusRace", Races{"Undead"}},
                                                  {"racialBonusPercentDamage", std::vector<float>{5, 10}}});
        MakeGameEngine();
    }

    // Writes a record for the character and places it, one unit further along x than the one
    // before, so no two share a spot. Returns null if placing fails, which the callers must check.
    // Every character gets 1000 life, the figure the hit test counts down from.
    Character* Place(const std::string& name, const Races& races)
    {
        const std::string path = "Records/Test/" + name + ".dbr";
        records.Record(path, {{"Class", CombatCharacter::RecordClass()},
                              {"characterLife", 1000.0f},
                              {"combatManagerRecord", std::string("Records/Test/Combat.dbr")},
                              {"attributePakRecord", std::string("Records/Test/EmptyPak.dbr")},
                              {"characterRacialProfile", races}});
        Character* character = PlaceCharacter(path, Vec3(static_cast<float>(next++), 0, 1));
        if (character != nullptr)
            character->GetCharacterBio().Update(*character, 0);
        return character;
    }

    // Returns the item's object id, by which a weapon is named when damage bonuses are summed. On
    // failure it records a test failure and returns 0, the same number the tests use for no
    // weapon.
    unsigned Equip(Character& character, const std::string& record, EquipLocations location)
    {
        Object* item = ObjectManager::Get()->CreateObjectFromFile(record);
        EXPECT_NE(item, nullptr) << record;
        if (item == nullptr)
            return 0;
        character.AttachItemAction(item->GetObjectId(), location);
        return item->GetObjectId();
    }

    // The assertion leaves only this helper, so a test would go on without the skill, though
    // marked as failed.
    void Learn(Character& character, const std::string& record, int level)
    {
        Skill* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(record);
        ASSERT_NE(skill, nullptr) << record;
        // Learned and enabled, as the controlling machine would replicate it.
        skill->ReceiveStateUpdate(SkillState{level, true}, true);
        character.AddSkillId(skill->GetObjectId());
    }

    // Fire 100, straight at the defender.
    void Burn(Character& attacker, Character& defender)
    {
        // A fixed seed keeps any draws in the blow the same from run to run.
        RandomUniform draws;
        draws.Seed(99);
        ParametersCombat params(draws);
        params.style = ParametersCombatStyle_Direct;
        params.attackerId = attacker.GetObjectId();
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, 100));
        // The fire packet must be added before this call, which prepares the attacker's damage,
        // and the attack comes after both.
        params.accumulator.ProcessDamage(attacker, 0, 0, 0, 0);
        EXPECT_TRUE(attacker.AttackTarget(defender, params, false, 0));
    }

    int next = 1;
};

// Adds up the percent and absolute parts from all sources that name the target's race. Against the
// undead the skill gives 10 percent and the sword 20, making 30, while the amulet gives the
// absolute 7.
TEST_F(RacialBonusHitTest, ItemsAndSkillsSumAgainstTheRacesOfTheOtherSide)
{
    Character* knight = Place("Knight", {"Human"});
    ASSERT_NE(knight, nullptr);
    Equip(*knight, "Records/Test/Amulet.dbr", EquipLocations_Neck);
    const unsigned sword = Equip(*knight, "Records/Test/Sword.dbr", EquipLocations_RightHand);
    Learn(*knight, "Records/Test/Smite.dbr", 2);
    Learn(*knight, "Records/Test/Hide.dbr", 0); // no points: counts for nothing

    const struct
    {
        Races target;
        // The id of the weapon used in the blow. Without it the sword's 20 percent drops out
        // although the sword is still equipped, which leaves the skill's 10.
        unsigned weapon;
        float percent, absolute;
    } cases[] = {
        {{"Undead"}, sword, 30, 7}, // amulet, skill at level 2, then the weapon
        {{"Undead"}, 0, 10, 7},     // a weapon not named is left out
        {{"Beast"}, sword, 0, 0},
    };
    for (const auto& c : cases)
    {
        RacialBonus_Damage damage;
        knight->ContributeRacialBonusDamage(c.target, c.weapon, &damage);
        EXPECT_FLOAT_EQ(damage.percent, c.percent) << c.target[0] << " with weapon " << c.weapon;
        EXPECT_FLOAT_EQ(damage.absolute, c.absolute);
    }
    RacialBonus_Defense defense;
    knight->ContributeRacialBonusDefense({"Undead"}, &defense);
    EXPECT_FLOAT_EQ(defense.percent, 0) << "nothing the knight has resists the undead";
}

// Follows the defense bonus into a real hit. The ring and the skill are the ranger's, but they
// count only if the attacker's race is the one they name, so the wolf is resisted and the ghoul is
// not.
TEST_F(RacialBonusHitTest, TheDefenderResistsOnlyAttackersOfItsBonusRaces)
{
    Character* ranger = Place("Ranger", {"Human"});
    Character* wolf = Place("Wolf", {"Beast"});
    Character* ghoul = Place("Ghoul", {"Undead"});
    ASSERT_TRUE(ranger && wolf && ghoul);
    Equip(*ranger, "Records/Test/Ring.dbr", EquipLocations_Finger);
    Learn(*ranger, "Records/Test/Hide.dbr", 2);

    RacialBonus_Defense defense;
    // Asks with the attacker's race and not the defender's own. The ring alone gives the 50
    // percent.
    ranger->ContributeRacialBonusDefense(wolf->GetRace(), &defense);
    EXPECT_FLOAT_EQ(defense.percent, 50);
    EXPECT_FLOAT_EQ(defense.absolute, 25); // the ring's 10 and the skill's 15 at level 2

    // The undead's fire lands whole; the wolf's loses half, then the pool of 25.
    Burn(*ghoul, *ranger);
    EXPECT_FLOAT_EQ(ranger->GetCurrentLife(), 900);
    Burn(*wolf, *ranger);
    // Depends on the blow before it, as life goes on from 900. Of the wolf's 100, half is taken
    // off and then 25, so 25 get through. Taking the 25 off first would let 37.5 through, so the
    // order of the two steps is tested as well.
    EXPECT_FLOAT_EQ(ranger->GetCurrentLife(), 875);
}

} // namespace
} // namespace GAME
