/*
 * Exercises a hero's skill point bookkeeping against a small tree whose stored levels are fixed in
 * SetUp. Most tests call Hero, which writes a record, mounts it, places the character and loads
 * the tree; they then change levels, money or bonuses through the SkillManager and read the totals
 * back. The main player test builds its hero directly and reads the engine's counters after
 * running frames. The tests share the fixture's records, game engine and recording UI, so records
 * must be written before Mount and a character placed after it.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/RecordingGameUI.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

// These paths are also the skills' names: the same string writes the record, fills the tree and
// finds the skill, so the spelling must match exactly.
constexpr const char* kPointsMastery = "Records/Skills/Points/Mastery.dbr";
constexpr const char* kPointsStrike = "Records/Skills/Points/Strike.dbr";
constexpr const char* kPointsLeap = "Records/Skills/Points/Leap.dbr";
constexpr const char* kPointsIdle = "Records/Skills/Points/Idle.dbr";
constexpr const char* kPointsTree = "Records/Skills/Points/Tree.dbr";

// The bookkeeping of a hero's points: masteries allowed by level, points
// counted in skills and masteries, points bought back for money, and level
// bonuses spread over the skills.
class SkillPointsTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kPointsMastery, {{"Class", std::string("Skill_Mastery")},
                                        {"MasteryEnumeration", std::string("MasteryStorm")},
                                        {"skillMaxLevel", 32}});
        // Leap is stored at 11, above the maximum of 10 and one below the ultimate 12, so a bonus
        // of 2 is cut short on leap but not on strike.
        for (const char* path : {kPointsStrike, kPointsLeap, kPointsIdle})
            records.Record(path, {{"Class", std::string("Skill_Passive")},
                                  {"skillMaxLevel", 10},
                                  {"skillUltimateLevel", 12}});
        // Levels at the normal difficulty: mastery 3, strike 2, leap 11, idle 0.
        records.Record(kPointsTree, {Text("skillName1", kPointsMastery), {"skillLevel1", std::vector<int32_t>{3}},
                                     Text("skillName2", kPointsStrike), {"skillLevel2", std::vector<int32_t>{2}},
                                     Text("skillName3", kPointsLeap), {"skillLevel3", std::vector<int32_t>{11}},
                                     Text("skillName4", kPointsIdle), {"skillLevel4", std::vector<int32_t>{0}}});
        // The two default attacks, which never count.
        records.Record("Records/Skills/Default/DefaultWeaponAttack.dbr",
                       {{"Class", std::string("Skill_Passive")}, {"skillMaxLevel", 5}});
        records.Record("Records/Skills/Default/DefaultWPBasicAttack.dbr",
                       {{"Class", std::string("Skill_WPAttack")}, {"skillMaxLevel", 5}});
    }
    void TearDown() override
    {
        // The engine holds the address of a fixture member, so it is detached here. A test that
        // stops before making the engine leaves the pointer null.
        if (rules != nullptr)
            rules->SetUI(nullptr);
        CharacterWorldTest::TearDown();
    }

    // A hero of its own record with the fields given, its tree loaded.
    Character* Hero(const std::string& name, std::vector<Field> fields = {})
    {
        // Both inserts go to the front, so the record ends up as Class, characterLife, then the
        // caller's fields.
        fields.insert(fields.begin(), {"characterLife", 100.0f});
        fields.insert(fields.begin(), {"Class", CombatCharacter::RecordClass()});
        // The name becomes the record path, so two heroes in one test need different names to keep
        // separate records.
        const std::string path = "Records/Test/Points/" + name + ".dbr";
        records.Record(path, fields);
        // Repeated on each call because a second hero adds its record after the first mount, while
        // the engine below is made only once.
        Mount();
        if (rules == nullptr) {
            MakeGameEngine();
            rules->SetUI(&ui);
        }
        Character* hero = PlaceCharacter(path, Vec3(1, 0, 1));
        // A failed placement is returned as null without touching the skill manager; callers
        // assert on it before use.
        if (hero != nullptr) {
            hero->GetSkillManager().LoadDefaultSkills();
            hero->GetSkillManager().LoadSkills(kPointsTree, 4);
        }
        return hero;
    }

    // Goes from record name to object id to object, so the result must be checked for null before
    // use.
    static Skill* SkillNamed(Character& hero, const std::string& name)
    {
        return ObjectManager::Get()->GetObject<Skill>(hero.GetSkillManager().FindSkillId(name));
    }

    RecordingGameUI ui;
};

TEST_F(SkillPointsTest, MasteriesAllowedRiseAtTheirLevelsUntilAZeroEntry)
{
    Character* hero = Hero("Masteries", {{"masteryIncrementLevel", std::vector<int32_t>{8, 0, 20}}});
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();

    // One level short of the first entry: nothing is counted and the UI receives no call, so the
    // save below belongs to the increase.
    skills.UpdateMasteriesAllowed(7);
    EXPECT_EQ(skills.GetSkillMasteriesAllowed(), 0u);
    EXPECT_TRUE(ui.calls.empty());
    skills.UpdateMasteriesAllowed(8);
    EXPECT_EQ(skills.GetSkillMasteriesAllowed(), 1u);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"SaveGame"}) << "a new mastery is saved at once";
    // The repeated 8 shows an entry counts once; 20 and 99 reach the third entry, but the 0 before
    // it blocks it.
    for (const uint32_t level : {8u, 20u, 99u})
        skills.UpdateMasteriesAllowed(level);
    EXPECT_EQ(skills.GetSkillMasteriesAllowed(), 1u) << "the 0 entry stops every later increase";

    // Entries added later count after the record's; a 0 is no level.
    Character* other = Hero("Added");
    ASSERT_NE(other, nullptr);
    SkillManager& added = other->GetSkillManager();
    // If this 0 were kept it would stop the list as in the record above, and level 5 would allow
    // no mastery instead of one.
    added.AddMasteryAllowedIncrementLevel(0);
    added.AddMasteryAllowedIncrementLevel(5);
    added.UpdateMasteriesAllowed(5);
    EXPECT_EQ(added.GetSkillMasteriesAllowed(), 1u);
}

TEST_F(SkillPointsTest, PointsAreStoredLevelsOfTheTreeWithoutTheDefaultAttacks)
{
    Character* hero = Hero("Counting");
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    // Both default attacks must really be present, or the totals below would not show that they
    // are left out.
    ASSERT_NE(skills.GetDefaultSkillId(), 0u);
    ASSERT_NE(skills.GetDefaultWPSkillId(), 0u);
    // A bonus raises what the skills can do, not the points spent.
    skills.SetAllSkillAugment(4, "");

    // Counting the bonus of 4 would give strike 6 and leap 12, so 13 shows that stored levels are
    // summed.
    EXPECT_EQ(skills.GetNumRegularSkillPoints(), 13u) << "strike 2 + leap 11";
    EXPECT_EQ(skills.GetNumMasteryPoints(), 3u);
    EXPECT_EQ(skills.GetSkillMasteriesActive(), 1u);
    EXPECT_EQ(skills.GetNumOfNonMasterySkillsWithPoints(), 2u);
    // Starts with an entry of its own to show that the call keeps what the vector already holds.
    std::vector<uint32_t> enumerations{99};
    skills.GetSkillMasteries(enumerations);
    EXPECT_EQ(enumerations, (std::vector<uint32_t>{99, 4})) << "appended: the storm mastery";

    // Idle goes from 0 to 2, which raises the points from 13 to 15 and makes it the third skill
    // with points.
    hero->AddToSkillLevel(kPointsIdle, 2);
    EXPECT_EQ(skills.GetNumRegularSkillPoints(), 15u);
    EXPECT_EQ(skills.GetNumOfNonMasterySkillsWithPoints(), 3u);
}

// A hero made from its record loads its trees itself; while it is the main
// player each frame tells the game engine its points.
TEST_F(SkillPointsTest, TheMainPlayerPublishesItsPointsEveryFrame)
{
    records.Record("Records/Test/Points/Player.dbr",
                   {{"Class", std::string("Player")}, {"characterLife", 100.0f}, Text("skillTree1", kPointsTree)});
    Mount();
    MakeGameEngine();
    auto* hero = DynamicCast<Player>(PlaceCharacter("Records/Test/Points/Player.dbr", Vec3(1, 0, 1)));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetSkillManager().GetDefaultSkillId(), 0u);
    // Held by reference, so each read below sees what the latest frame wrote.
    GameEngine::TutorialCounters& counters = rules->GetTutorialCounters();

    Frame(16);
    EXPECT_EQ(counters.regularSkillPoints, 0) << "not yet the main player";
    rules->SetPlayer(hero);
    Frame(16);
    EXPECT_EQ(counters.regularSkillPoints, 13);
    EXPECT_EQ(counters.masteryPoints, 3);
    // The new level reaches the counters only through the next frame, hence the Frame call before
    // the check.
    hero->AddToSkillLevel(kPointsIdle, 1);
    Frame(16);
    EXPECT_EQ(counters.regularSkillPoints, 14);
    // Takes the hero out of the engine before the fixture tears the world down.
    rules->SetPlayer(nullptr);
}

TEST_F(SkillPointsTest, ThePriceOfAPointIsTheCostOfItsTier)
{
    // The price is read after buying the given number of points, so it is the price of the next
    // one.
    struct Case
    {
        const char* what;
        std::vector<int32_t> tiers;
        std::vector<int32_t> costs;
        int bought;
        unsigned price;
    };
    // The tier is the last one whose start is not above the points bought: 9 stays in the tier at
    // 0, 10 opens the next. A count below the only start, 3 against 5, still pays the first cost.
    // With two costs for three tiers, 25 falls back to the last cost, 200.
    const Case cases[] = {
        {"first tier", {0, 10, 20}, {100, 200, 300}, 0, 100},
        {"last point of the first tier", {0, 10, 20}, {100, 200, 300}, 9, 100},
        {"second tier", {0, 10, 20}, {100, 200, 300}, 10, 200},
        {"past the last tier", {0, 10, 20}, {100, 200, 300}, 25, 300},
        {"fewer costs than tiers: the last cost", {0, 10, 20}, {100, 200}, 25, 200},
        {"one cost for every tier", {0, 10, 20}, {70}, 12, 70},
        {"one tier", {5}, {40, 50}, 3, 40},
        {"no costs", {0, 10}, {}, 3, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Character* hero = Hero("Price" + std::to_string(++index),
                               {{"reclamationPointTiers", c.tiers}, {"reclamationPointCosts", c.costs}});
        ASSERT_NE(hero, nullptr);
        // More than any row needs: the dearest, 25 points, takes 10 x 100 + 10 x 200 + 5 x 300 =
        // 4500, so money never decides the result.
        hero->AddMoney(100000);
        ASSERT_TRUE(hero->GetSkillManager().UseReclamationPoints(c.bought));
        EXPECT_EQ(hero->GetSkillManager().GetSkillReclamationPointsUsed(), static_cast<unsigned>(c.bought));
        EXPECT_EQ(hero->GetSkillManager().GetCurrentSkillReclamationCost(), c.price);
    }
}

TEST_F(SkillPointsTest, PointsAreBoughtAllOrNothingAndGivenBackAtTheirTiersPrice)
{
    Character* hero = Hero("Buying", {{"reclamationPointTiers", std::vector<int32_t>{0, 10, 20}},
                                      {"reclamationPointCosts", std::vector<int32_t>{100, 200, 300}}});
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();

    // Twelve points cross a tier border and cost 1400 in all. One coin less refuses the whole
    // purchase and leaves both count and money as they were, instead of buying the points that
    // could be paid for.
    hero->AddMoney(1399);
    EXPECT_FALSE(skills.UseReclamationPoints(12)) << "10 x 100 + 2 x 200 is one short";
    EXPECT_EQ(skills.GetSkillReclamationPointsUsed(), 0u);
    EXPECT_EQ(hero->GetCurrentMoney(), 1399u);

    hero->AddMoney(1);
    EXPECT_TRUE(skills.UseReclamationPoints(12));
    EXPECT_EQ(skills.GetSkillReclamationPointsUsed(), 12u);
    EXPECT_EQ(hero->GetCurrentMoney(), 0u);

    // Refunds run down from the twelfth point: 12 and 11 return 200 each, 10 returns 100, leaving
    // 9 used.
    EXPECT_TRUE(skills.UseReclamationPoints(-3));
    EXPECT_EQ(skills.GetSkillReclamationPointsUsed(), 9u);
    EXPECT_EQ(hero->GetCurrentMoney(), 500u) << "200 + 200 + 100";

    EXPECT_TRUE(skills.UseReclamationPoints(0));
    EXPECT_EQ(hero->GetCurrentMoney(), 500u);

    // More given back than was bought: only the points used are paid for.
    EXPECT_TRUE(skills.UseReclamationPoints(-50));
    // The remaining 9 points return 900, which with the 500 held restores the full 1400.
    EXPECT_EQ(skills.GetSkillReclamationPointsUsed(), 0u);
    EXPECT_EQ(hero->GetCurrentMoney(), 1400u);
    // INT_MIN has no positive counterpart in an int, so the request cannot simply be negated; with
    // no points used it must still succeed and pay nothing.
    EXPECT_TRUE(skills.UseReclamationPoints(INT_MIN));
    EXPECT_EQ(hero->GetCurrentMoney(), 1400u) << "nothing left to give back";
}

TEST_F(SkillPointsTest, BonusesReachTheNamedSkillsByTheirExactRecordNames)
{
    Character* hero = Hero("Bonuses");
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    Skill* mastery = SkillNamed(*hero, kPointsMastery);
    Skill* strike = SkillNamed(*hero, kPointsStrike);
    Skill* leap = SkillNamed(*hero, kPointsLeap);
    ASSERT_TRUE(mastery != nullptr && strike != nullptr && leap != nullptr);
    // Reads the levels afresh on each call, strike first and leap second, with bonuses included.
    auto levels = [&] {
        return std::vector<unsigned>{strike->GetCurrentLevel(), leap->GetCurrentLevel()};
    };

    skills.SetAllSkillAugment(2, "");
    EXPECT_EQ(levels(), (std::vector<unsigned>{4, 12})) << "leap 11 + 2 stops at its ultimate 12";
    // Leap returns to 11, not 12 - 2 = 10: the ultimate level limits the result, while the full
    // bonus is still taken off.
    skills.RemoveAllSkillAugment(2, "");
    EXPECT_EQ(levels(), (std::vector<unsigned>{2, 11}));

    skills.SetAllSkillAugment(1, kPointsStrike);
    EXPECT_EQ(levels(), (std::vector<unsigned>{2, 12})) << "all but the excepted record";
    // Removal repeats the same amount and exception, so the next step starts again from 2 and 11.
    skills.RemoveAllSkillAugment(1, kPointsStrike);

    // Differs from the record name only in letter case. It changes no level, so there is nothing
    // to remove afterwards.
    skills.SetSkillLevelAugment("records/skills/points/STRIKE.dbr", 3);
    EXPECT_EQ(levels(), (std::vector<unsigned>{2, 11})) << "another spelling names no skill";
    skills.SetSkillLevelAugment(kPointsStrike, 3);
    EXPECT_EQ(levels(), (std::vector<unsigned>{5, 11}));
    skills.RemoveSkillLevelAugment(kPointsStrike, 3);

    // The mastery's record name selects the skills to raise: strike goes from 2 to 3 and leap from
    // 11 to 12, while the mastery stays at its stored 3.
    skills.SetMasteryAugment(kPointsMastery, 1);
    EXPECT_EQ(levels(), (std::vector<unsigned>{3, 12})) << "every skill of the mastery's tree";
    EXPECT_EQ(mastery->GetCurrentLevel(), 3u) << "a mastery takes no bonus itself";
    skills.RemoveMasteryAugment(kPointsMastery, 1);
    EXPECT_EQ(levels(), (std::vector<unsigned>{2, 11}));
}

} // namespace
} // namespace GAME
