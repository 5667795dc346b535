/*
 * Levels a hero through experience, bonuses and direct increments, and checks its points, events,
 * life and speeds against small records with round numbers; the last test does the same for skills
 * and masteries. The fixture writes the level, hero and weapon records, and each hero is built
 * from them afresh. Attribute contributions set by a test count only after a speed update, so
 * tests set them, force the update and then read. A log object listens to the event manager while
 * it is in scope, so it is made just before the action whose events matter.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Skills/Skill.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

// Notes the level and skill-point events in the order they come.
class LevelEventLog : public EventHandlerInterface
{
public:
    // Registration lasts exactly as long as the object. The destructor takes back the same two
    // ids, as the event manager would otherwise keep a pointer to a log that is gone.
    LevelEventLog()
    {
        EventManager::Get()->Register(kLevelReachedEventId, this);
        EventManager::Get()->Register(kSkillPointsChangedEventId, this);
    }
    ~LevelEventLog() override
    {
        EventManager::Get()->UnRegister(kLevelReachedEventId, this);
        EventManager::Get()->UnRegister(kSkillPointsChangedEventId, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        // Just two event types are registered, so what is not a level event is a skill-point event
        // and the cast in each branch fits. Tests compare against the numbers 49 and 50 noted
        // here.
        if (event->eventId == kLevelReachedEventId)
            entries.push_back({49, static_cast<const GameEvent_LevelReached*>(event)->objectId});
        else
            entries.push_back({50, static_cast<const GameEvent_SkillPointsChanged*>(event)->objectId});
    }
    const char* GetHandlerTypeName() const override { return "LevelEventLog"; }

    struct Entry
    {
        uint32_t id;
        uint32_t objectId;
        // Compares both fields, so a test can check an event and its sender in one expectation.
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
};

// A hero whose level record asks 100 experience per level (level n needs
// n x 100) up to level 4, and grants 2 attribute and 3 skill points a level.
class CharacterLevelTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // With this equation level 1 ends at 100, level 2 at 200 and level 3 at 300. Level 4 is
        // the top, so 300 is the highest threshold that can be reached.
        records.Record("Records/Test/Levels.dbr", {{"characterModifierPoints", 2},
                                                  {"skillModifierPoints", 3},
                                                  {"strengthIncrement", 4},
                                                  {"maxPlayerLevel", 4},
                                                  {"initialSkillPoints", 5},
                                                  {"experienceLevelEquation", std::string("playerLevel*100")}});
        records.Record("Records/Test/Hero.dbr", {{"Class", CombatCharacter::RecordClass()},
                                                {"levelFileName", std::string("Records/Test/Levels.dbr")},
                                                {"characterLife", 50.0f},
                                                {"characterRunSpeed", 100.0f}});
        // One record for each of the two weapon types; the dual-wielding test needs one of each.
        for (int type : {2, 3})
            records.Record(WeaponRecord(type), {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", type}});
    }

    static std::string WeaponRecord(int type) { return "Records/Test/Weapon" + std::to_string(type) + ".dbr"; }

    // Makes a new hero on each call, with its speeds and attributes already brought up to date.
    // The result is null after a failure that does not end the test, so callers assert on it
    // before use.
    CombatCharacter* Hero()
    {
        auto* hero = DynamicCast<CombatCharacter>(MakeCharacter("Records/Test/Hero.dbr"));
        EXPECT_NE(hero, nullptr);
        if (hero != nullptr)
            hero->ForceSpeedUpdate();
        return hero;
    }
};

TEST_F(CharacterLevelTest, LevelRecordGivesThresholdsAndStartingPoints)
{
    CombatCharacter* hero = Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetCharLevel(), 1u);
    EXPECT_EQ(hero->GetSkillPoints(), 5u);
    EXPECT_EQ(hero->GetLastLevelExperience(), 0u);
    EXPECT_EQ(hero->GetNextLevelExperience(), 100u);
    EXPECT_FALSE(hero->IsMaxLevel());
    // One step adds the record's strengthIncrement of 4 to a base of 0, as the hero record sets no
    // strength.
    hero->IncrementBaseStrength();
    EXPECT_FLOAT_EQ(hero->GetCharacterBio().GetBaseCharAttribute(CharAttributeType_Strength), 4.0f);
}

TEST_F(CharacterLevelTest, ExperienceTakesItsBonusAndLevelsUpAsFarAsTheThresholdsAllow)
{
    // One gain of experience and the state it must leave behind. Skill points include the 5 the
    // hero starts with.
    struct Case
    {
        float increasedExperience;
        unsigned amount;
        unsigned experience;
        unsigned level;
        unsigned modifierPoints;
        unsigned skillPoints;
        // Skill-point events, then the one level event.
        std::vector<uint32_t> events;
    };
    // 250 passes the thresholds 100 and 200 but not 300, so the hero gains two levels: 2 x 2 = 4
    // attribute points and 5 + 2 x 3 = 11 skill points. 10000 gives the three levels there are: 6
    // and 14. A bonus of -100 percent takes away all of the 80.
    const Case cases[] = {
        {10, 25, 28, 1, 0, 5, {}}, // 25 + floor(2.5 + 0.5)
        {0, 25, 25, 1, 0, 5, {}},
        {0, 0, 0, 1, 0, 5, {}},
        {10, 0, 0, 1, 0, 5, {}},
        {0, 250, 250, 3, 4, 11, {50, 50, 49}},
        // At the top the experience goes back to the threshold of the top level.
        {0, 10000, 300, 4, 6, 14, {50, 50, 50, 49}},
        {-100, 80, 0, 1, 0, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.increasedExperience) + " " + std::to_string(c.amount));
        CombatCharacter* hero = Hero();
        ASSERT_NE(hero, nullptr);
        hero->contributions = {{CharAttributeType_IncreasedExperience, c.increasedExperience, false}};
        // Hero() has already updated once, before the contribution was set; without a second
        // update the bonus would not count.
        hero->ForceSpeedUpdate();
        // Made anew for each case and after the hero, so it holds nothing from making the hero or
        // from earlier cases.
        LevelEventLog log;
        hero->ReceiveExperience(c.amount, false);
        EXPECT_EQ(hero->GetExperiencePoints(), c.experience);
        // The statistics keep all that was received, 10000, while the hero's own experience is cut
        // back to 300. Below the top level the two are equal, bonus included.
        EXPECT_EQ(hero->GetPlayStats().GetExperience(), c.level == 4 ? 10000u : c.experience);
        EXPECT_EQ(hero->GetCharLevel(), c.level);
        EXPECT_EQ(hero->GetModifierPoints(), c.modifierPoints);
        EXPECT_EQ(hero->GetSkillPoints(), c.skillPoints);
        // Counts once per gain, even when the gain brings two or three levels.
        EXPECT_EQ(hero->GetPlayStats().GetLevels(), c.level > 1 ? 1 : 0);
        std::vector<uint32_t> ids;
        for (const LevelEventLog::Entry& entry : log.entries) {
            ids.push_back(entry.id);
            EXPECT_EQ(entry.objectId, hero->GetObjectId());
        }
        EXPECT_EQ(ids, c.events);
        EXPECT_EQ(hero->IsMaxLevel(), c.level == 4);
    }
}

// A kill pays its experience as a bonus: it must level the hero by the same rules as any other
// experience, points, level event and the next mastery included.
TEST_F(CharacterLevelTest, ABonusOfExperienceLevelsUpByTheLevelRules)
{
    // The first mastery opens at level 2 and the second at level 4.
    records.Record("Records/Test/Master.dbr", {{"Class", CombatCharacter::RecordClass()},
                                              {"levelFileName", std::string("Records/Test/Levels.dbr")},
                                              {"masteryIncrementLevel", std::vector<int32_t>{2, 4}}});
    auto* hero = DynamicCast<CombatCharacter>(MakeCharacter("Records/Test/Master.dbr"));
    ASSERT_NE(hero, nullptr);
    LevelEventLog log;
    Bonus kill;
    // 120 passes the first threshold of 100 and stays under 200, which makes exactly one level.
    kill.experiencePoints = 120;
    hero->TakeBonus(kill, false, static_cast<PlayStatsLifeType>(0));
    EXPECT_EQ(hero->GetExperiencePoints(), 120u);
    EXPECT_EQ(hero->GetCharLevel(), 2u);
    EXPECT_EQ(hero->GetSkillPoints(), 5u + 3u);
    EXPECT_EQ(hero->GetModifierPoints(), 2u);
    EXPECT_EQ(hero->GetSkillMasteriesAllowed(), 1u);
    ASSERT_EQ(log.entries.size(), 2u);
    // The points are granted, and announced, before the level itself is announced.
    EXPECT_EQ(log.entries[0].id, 50u);
    EXPECT_EQ(log.entries[1].id, 49u);
    EXPECT_EQ(hero->GetPlayStats().GetLevels(), 1);
}

TEST_F(CharacterLevelTest, SilentLevelUpReloadsTheBioAndCountsTheLevel)
{
    CombatCharacter* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // Takes 30 of the 50 life, so that a refill on levelling up can be told from life that was
    // full all along.
    hero->SubtractLife(30, PlayStatsDamageType(), true);
    hero->ForceSpeedUpdate();
    ASSERT_FLOAT_EQ(hero->GetCurrentLife(), 20);
    LevelEventLog log;
    // No experience is received here. The call raises experience to the threshold of the new
    // level, from 0 to 100, so that level and experience still agree.
    hero->IncrementCharLevel();
    EXPECT_EQ(hero->GetCharLevel(), 2u);
    EXPECT_EQ(hero->GetExperiencePoints(), 100u);
    EXPECT_EQ(hero->GetLastLevelExperience(), 100u);
    EXPECT_EQ(hero->GetNextLevelExperience(), 200u);
    EXPECT_EQ(hero->GetPlayStats().GetLevels(), 1);
    EXPECT_EQ(log.entries.back(), (LevelEventLog::Entry{49, hero->GetObjectId()}));
    hero->ForceSpeedUpdate();
    // Life is full again, 50 and not 20, once the update after the level up has run.
    EXPECT_FLOAT_EQ(hero->GetCurrentLife(), 50);

    // At the top nothing more is due.
    for (int i = 0; i < 5; ++i)
        hero->IncrementCharLevel();
    // From level 2, two of the five calls reach level 4 and the other three change nothing,
    // experience included.
    EXPECT_EQ(hero->GetCharLevel(), 4u);
    EXPECT_EQ(hero->GetExperiencePoints(), 300u) << "the threshold of the top level";
}

TEST_F(CharacterLevelTest, UnspentPointsNeverWrap)
{
    constexpr unsigned kMax = std::numeric_limits<unsigned>::max();
    CombatCharacter* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // Both counters are unsigned, so a plain subtraction below 0 would turn into a huge number.
    // They stop at 0 instead: 1 - 3 gives 0.
    hero->DecModifierPoints();
    EXPECT_EQ(hero->GetModifierPoints(), 0u);
    hero->AddToModifierPoints(1);
    hero->AddToModifierPoints(-3);
    EXPECT_EQ(hero->GetModifierPoints(), 0u);
    // One below the maximum, so the next increment lands exactly on it. The three ways of adding
    // that follow must all stay there and not start again from 0.
    hero->AddModifierPoints(kMax - 1);
    hero->IncModifierPoints();
    EXPECT_EQ(hero->GetModifierPoints(), kMax);
    hero->IncModifierPoints();
    hero->AddModifierPoints(7);
    hero->AddToModifierPoints(7);
    EXPECT_EQ(hero->GetModifierPoints(), kMax);

    // The hero starts with 5 skill points, so taking 6 would go one below 0.
    hero->AddToSkillPoints(-6);
    EXPECT_EQ(hero->GetSkillPoints(), 0u);
    hero->SubtractSkillPoint();
    EXPECT_EQ(hero->GetSkillPoints(), 0u);
    hero->AddSkillPoints(kMax);
    hero->AddToSkillPoints(1);
    EXPECT_EQ(hero->GetSkillPoints(), kMax);
}

TEST_F(CharacterLevelTest, LifeAsAWholeNumberShowsAnyLifeLeft)
{
    // The fraction is cut off, not rounded, so 5.9 shows as 5. Life between 0 and 1 shows as 1, so
    // that a living character is not shown with 0; exactly 0 stays 0.
    const std::pair<float, unsigned> cases[] = {{0.2f, 1}, {1.0f, 1}, {5.9f, 5}, {50.0f, 50}, {0.0f, 0}};
    for (const auto& [life, shown] : cases) {
        CombatCharacter* hero = Hero();
        ASSERT_NE(hero, nullptr);
        // Each case takes a fresh hero from its full 50 down to the life wanted, for example 50 -
        // 0.2 = 49.8 taken.
        hero->SubtractLife(50.0f - life, PlayStatsDamageType(), true);
        EXPECT_EQ(hero->GetCurrentLifeInt(), shown) << life;
    }
}

TEST_F(CharacterLevelTest, DualWieldingAddsHalfTheBaseAttackSpeed)
{
    CombatCharacter* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The two contributions add up: 10 + 100 = 110. With a weapon in each hand just half of the
    // base part counts: 10 + 50 = 60.
    hero->contributions = {{CharAttributeType_AttackSpeed, 10, false}, {CharAttributeType_BaseAttackSpeed, 100, false}};
    hero->ForceSpeedUpdate();
    EXPECT_FLOAT_EQ(hero->GetAttackSpeed(), 110);
    Object* sword = ObjectManager::Get()->CreateObjectFromFile(WeaponRecord(3));
    Object* axe = ObjectManager::Get()->CreateObjectFromFile(WeaponRecord(2));
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(axe, nullptr);
    hero->AttachItemAction(sword->GetObjectId(), EquipLocations_RightHand);
    // One weapon alone changes nothing; the halving needs the second hand.
    EXPECT_FLOAT_EQ(hero->GetAttackSpeed(), 110);
    hero->AttachItemAction(axe->GetObjectId(), EquipLocations_LeftHand);
    // Checked first, so that a wrong speed below is not confused with weapons that do not count as
    // a pair.
    ASSERT_TRUE(hero->IsWieldingDualWeapons());
    EXPECT_FLOAT_EQ(hero->GetAttackSpeed(), 60);
}

// An attack at no speed would never end: 0 or less stands for the least speed
// the records allow, here (no caps, no speed of the record's own) the plain pace.
TEST_F(CharacterLevelTest, AnAttackSpeedOfNothingOrLessIsTheLeastSpeed)
{
    struct Case {
        const char* record;
        float attackSpeed;
        float baseAttackSpeed;
        float expected;
    };
    // The sums are 0, -30, -10 and 110. The first three are not above 0 and become 1; the last is
    // an ordinary speed and stays as it is.
    const Case cases[] = {
        {"Records/Test/Hero.dbr", 0.0f, 0.0f, 1.0f},
        {"Records/Test/Hero.dbr", -40.0f, 10.0f, 1.0f},
        {"Records/Test/Hero.dbr", -110.0f, 100.0f, 1.0f},
        {"Records/Test/Hero.dbr", 10.0f, 100.0f, 110.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + std::to_string(c.attackSpeed));
        auto* hero = DynamicCast<CombatCharacter>(MakeCharacter(c.record));
        ASSERT_NE(hero, nullptr);
        hero->contributions = {{CharAttributeType_AttackSpeed, c.attackSpeed, false},
                               {CharAttributeType_BaseAttackSpeed, c.baseAttackSpeed, false}};
        hero->ForceSpeedUpdate();
        EXPECT_FLOAT_EQ(hero->GetAttackSpeed(), c.expected);
        // Reading the speed must not change it, so the second answer has to match the first.
        EXPECT_FLOAT_EQ(hero->GetAttackSpeed(), c.expected) << "asked again";
    }
}

TEST_F(CharacterLevelTest, AbsoluteRunSpeedCapsArePercentagesOfTheBaseRunSpeed)
{
    // The first entry of each list applies to this hero: with the second, the minimum would be 0
    // and a speed of 20 would not be raised. The record has to be there before the game engine is
    // made from it.
    records.Record("Records/ZIrad/Game/GameEngine.dbr", {{"absoluteRunSpeedCapMin", std::vector<float>{50, 0}},
                                                         {"absoluteRunSpeedCapMax", std::vector<float>{150, 150}}});
    MakeGameEngine();
    CombatCharacter* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The base attributes are summed on the first update.
    hero->GetCharacterBio().InitialUpdate(*hero);
    // The base run speed is 100, so the caps are 50 and 150 percent of it: 20 is raised to 50, 120
    // lies between and stays, 300 is lowered to 150.
    const std::pair<float, float> capped[] = {{20, 50}, {120, 120}, {300, 150}};
    for (const auto& [speed, result] : capped)
        EXPECT_FLOAT_EQ(hero->CapAbsoluteRunSpeed(speed), result) << speed;
    // Not warming up: the character's own cap, which keeps the speed.
    EXPECT_FLOAT_EQ(hero->GetRunSpeed(), 100);
    // Ending a warm-up that never began changes nothing.
    hero->SkillWarmUp(0, 1);
    EXPECT_FALSE(hero->IsSkillWarmingUp());
}

TEST_F(CharacterLevelTest, AbsoluteRunSpeedCapsNeedBothBounds)
{
    // With the minimum at 0 the maximum of 150 is not applied either, so 300 passes unchanged just
    // like 20.
    records.Record("Records/ZIrad/Game/GameEngine.dbr", {{"absoluteRunSpeedCapMin", std::vector<float>{0}},
                                                         {"absoluteRunSpeedCapMax", std::vector<float>{150}}});
    MakeGameEngine();
    CombatCharacter* hero = Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->CapAbsoluteRunSpeed(20), 20);
    EXPECT_FLOAT_EQ(hero->CapAbsoluteRunSpeed(300), 300);
}

} // namespace
} // namespace GAME

namespace GAME {

// A skill whose record says how it shows on its character.
class StatusSkill : public Skill
{
    GAME_DECLARE_CLASS(StatusSkill)

public:
    // The base class reads its own fields first, such as the maximum level. A flag the record
    // leaves out is false, so a skill with neither flag does not show at all.
    void Load(const LoadTable& table) override
    {
        Skill::Load(table);
        icon = table.GetBool("testIcon", false);
        temporary = table.GetBool("testTemporary", false);
    }
    // The answer comes from the record alone; the argument makes no difference.
    bool IsTrackable(uint32_t) const override { return icon; }
    bool IsTempTrackable(uint32_t) const override { return temporary; }

private:
    bool icon = false;
    bool temporary = false;
};

// Lets records with the class name "StatusSkill" make this type.
GAME_REGISTER_CLASS(StatusSkill, Skill)

namespace {

TEST_F(CharacterLevelTest, SkillOperationsReachTheSkillManager)
{
    records.Record("Records/Skills/Shown.dbr",
                   {{"Class", std::string("StatusSkill")}, {"testIcon", true}, {"skillMaxLevel", 5}});
    records.Record("Records/Skills/Tracked.dbr",
                   {{"Class", std::string("StatusSkill")}, {"testTemporary", true}, {"skillMaxLevel", 5}});
    records.Record("Records/Skills/Hidden.dbr", {{"Class", std::string("StatusSkill")}, {"skillMaxLevel", 5}});
    records.Record("Records/Test/Master.dbr", {{"Class", CombatCharacter::RecordClass()},
                                              {"levelFileName", std::string("Records/Test/Levels.dbr")},
                                              {"masteryIncrementLevel", std::vector<int32_t>{2, 4}}});
    Mount();
    MakeGameEngine(); // the skills' profiles cap their levels
    auto* hero = DynamicCast<CombatCharacter>(MakeCharacter("Records/Test/Master.dbr"));
    ASSERT_NE(hero, nullptr);
    std::vector<uint32_t> ids;
    // The order matters: a skill's reference number is its position in the order of adding, so
    // Hidden is 0, Shown 1 and Tracked 2.
    for (const char* record : {"Records/Skills/Hidden.dbr", "Records/Skills/Shown.dbr", "Records/Skills/Tracked.dbr"}) {
        Object* skill = ObjectManager::Get()->CreateObjectFromFile(record);
        ASSERT_NE(skill, nullptr);
        ids.push_back(skill->GetObjectId());
        hero->AddSkillId(ids.back());
    }
    EXPECT_EQ(hero->GetSkillId(1), ids[1]);
    // One past the last skill gives id 0.
    EXPECT_EQ(hero->GetSkillId(3), 0u);
    EXPECT_EQ(hero->GetSkillReferenceNumber(ids[2]), 2u);
    // An unknown id cannot be answered with 0, since that is the number of the first skill; the
    // largest unsigned value stands for not found.
    EXPECT_EQ(hero->GetSkillReferenceNumber(12345), 0xffffffffu);

    // Skills are found by record name in whatever case and slashes it is written.
    hero->AddToSkillLevel("records\\skills\\SHOWN.dbr", 3);
    EXPECT_EQ(ObjectManager::Get()->GetObject<Skill>(ids[1])->GetSkillLevel(), 3);
    // Only skills with a level are active.
    hero->AddToSkillLevel("Records/Skills/Tracked.dbr", 1);

    // The names are added to what the list already holds. Shown and Tracked join "kept", which
    // makes 3; Hidden has neither a flag nor a level.
    std::vector<std::string> names{"kept"};
    hero->GetActiveStatusSkills(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(IsSamePath(names[1], "Records/Skills/Shown.dbr"));
    EXPECT_TRUE(IsSamePath(names[2], "Records/Skills/Tracked.dbr"));

    // Both calls add to the same skill, 2 + 1 = 3, since the spelling of the path does not matter.
    // Taking 5 away then stops at 0 and does not wrap.
    hero->SetSkillLevelAugment("Records/Skills/Shown.dbr", 2);
    hero->SetSkillLevelAugment("records\\skills\\shown.DBR", 1);
    hero->RemoveSkillLevelAugment("Records/Skills/Shown.dbr", 5);
    EXPECT_EQ(hero->GetSkillManager().GetSkillLevelAugment("Records/Skills/Shown.dbr"), 0u);
    hero->SetMasteryLevelAugment("Records/Skills/Hidden.dbr", 2);
    EXPECT_EQ(hero->GetSkillManager().GetMasteryAugment("RECORDS/SKILLS/HIDDEN.DBR"), 2u);
    // Giving 4 and taking back 1 under the same name, "ring", leaves 3.
    hero->SetAllSkillLevelAugment(4, "ring");
    hero->RemoveAllSkillLevelAugment(1, "ring");
    EXPECT_EQ(hero->GetSkillManager().GetAllSkillAugment(), 3u);

    // Masteries open at the levels the record lists, one per level up.
    EXPECT_EQ(hero->GetSkillMasteriesAllowed(), 0u);
    // 150 brings level 2, the first in the list. The next 50 make 200 and level 3, which is not in
    // the list, so the number allowed stays at 1.
    hero->ReceiveExperience(150, true);
    EXPECT_EQ(hero->GetSkillMasteriesAllowed(), 1u);
    hero->ReceiveExperience(50, true);
    EXPECT_EQ(hero->GetSkillMasteriesAllowed(), 1u) << "level 3 is not yet 4";
}

} // namespace
} // namespace GAME
