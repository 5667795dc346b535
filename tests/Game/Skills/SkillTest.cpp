/*
 * Checks the shared behaviour of a skill: its base answers, level and cooldown arithmetic, mana
 * cost, weapon and target checks, rag doll data, combat parameters and sounds. A test writes a
 * record, creates a skill from it and gives the skill a scripted manager. The skill asks that
 * manager for mana, weapons and attributes and reports its level changes to it, so the tests both
 * steer and observe the skill through one object. Characters are placed in the fixture's world
 * where a test needs positions, teams or races.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttribute.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/ScriptedSkillManager.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

// Skills made from records under the game rules, owned by a manager whose
// answers each test sets.
class SkillTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The target searches ask the current world.
        World::SetCurrent(&world);
    }
    void TearDown() override
    {
        // The current world is cleared before the base fixture tears down, so that nothing finds a
        // world that is going away.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // A skill of the class from a record with these fields after "Class".
    Skill* MakeSkill(const std::string& path, std::vector<Field> fields, const char* className = "Skill")
    {
        // The list is taken by value, so this insertion leaves the caller's own list as it was and
        // one list can serve several skills.
        fields.insert(fields.begin(), Field{"Class", std::string(className)});
        records.Record(path, fields);
        Ready();
        // If creation gives null, no manager is set and null is returned; the ASSERT_NE in each
        // test then reports it.
        Skill* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(path);
        if (skill != nullptr)
            skill->SetManager(&owner);
        return skill;
    }

    // Mounts what has been recorded so far, and makes the game engine only while there is none.
    // MakeSkill and Place call it after each new record, which is why a test can add records
    // between its other steps.
    void Ready()
    {
        Mount();
        if (rules == nullptr)
            MakeGameEngine();
    }

    // Writes a combat character's record with 100 life plus the extra fields, then places the
    // character at the given point. The name decides the record's path, so characters of one test
    // that differ in their fields need different names.
    Character* Place(const std::string& name, const Vec3& where, std::vector<Field> extra = {})
    {
        const std::string path = "Records/Test/" + name + ".dbr";
        std::vector<Field> fields = {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}};
        fields.insert(fields.end(), extra.begin(), extra.end());
        records.Record(path, fields);
        Ready();
        return PlaceCharacter(path, where);
    }

    // Shared by all skills of a test, so a change to its mana or attributes reaches each of them
    // at once.
    ScriptedSkillManager owner;
};

// Every kind inherits these answers unless it says otherwise.
TEST_F(SkillTest, TheBaseAnswersOfTheOperationTable)
{
    Skill* skill = MakeSkill("Records/Skills/Plain.dbr", {});
    ASSERT_NE(skill, nullptr);
    // Asked through a const reference, so these queries have to be callable without changing the
    // skill.
    const Skill& base = *skill;
    EXPECT_EQ(base.GetChanceWeight(false), 0);
    EXPECT_FALSE(base.IsSkillOnHitActive());
    EXPECT_FALSE(base.IsTrackable(1));
    EXPECT_FALSE(base.IsTempTrackable(1));
    EXPECT_FALSE(base.HasIconDisplay(1));
    EXPECT_FALSE(base.TrackableTimed(1));
    EXPECT_EQ(base.TrackableRemainingTime(1), 1);
    EXPECT_EQ(base.TrackableTotalTime(1), 1);
    EXPECT_EQ(base.GetRangeProfile(), Skill_RangeProfileMelee);
    EXPECT_TRUE(base.IsRepeatable());
    EXPECT_TRUE(base.ShouldMonsterSkillBeInterruptedWhilePursuing());
    EXPECT_TRUE(base.IsValidTarget(7));
    EXPECT_FALSE(base.GetWarmUpWasActive());
    EXPECT_TRUE(base.ShouldWpUseParentResources());
    EXPECT_EQ(base.GetReason(), Skill_UseQueryUsable);
    EXPECT_EQ(base.GetCooldownCompletion(), 1.0f);

    Character* any = Place("Any", Vec3(1, 0, 1));
    ASSERT_NE(any, nullptr);
    // Starts from a nonzero id, because the call returns true and still overwrites the id with 0,
    // which a start value of 0 would not show.
    uint32_t target = 9;
    EXPECT_TRUE(skill->GetValidTarget(*any, target, WorldVec3(), false, 1.0f));
    EXPECT_EQ(target, 0u) << "the base takes no target";

    skill->IncHitIteration();
    skill->IncHitIteration();
    EXPECT_EQ(skill->GetHitIteration(), 2);
    skill->ClearHitIteration();
    EXPECT_EQ(skill->GetHitIteration(), 0);
}

TEST_F(SkillTest, TheDistanceProfileTakesOnlyTheFiveNames)
{
    // The names are matched by exact case: "long" falls back to melee just as the unknown "Far"
    // does, and melee is also the answer when the record has no profile.
    const struct
    {
        const char* value;
        Skill_RangeProfile expected;
    } cases[] = {{"Melee", Skill_RangeProfileMelee},     {"Short", Skill_RangeProfileShort},
                 {"Moderate", Skill_RangeProfileModerate}, {"Long", Skill_RangeProfileLong},
                 {"Maximum", Skill_RangeProfileMaximum},   {"long", Skill_RangeProfileMelee},
                 {"Far", Skill_RangeProfileMelee}};
    // The rows differ in their fields, so each one needs a record path of its own.
    int n = 0;
    for (const auto& c : cases) {
        Skill* skill = MakeSkill("Records/Skills/Range" + std::to_string(n++) + ".dbr",
                                 {{"distanceProfile", std::string(c.value)}});
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->GetRangeProfile(), c.expected) << c.value;
    }
}

TEST_F(SkillTest, TheCurrentLevelAddsAugmentsUpToTheUltimateLevel)
{
    // The sum of 3 and 5 is 8 and is cut to the ultimate level 6. With 0 stored, augments add
    // nothing, so an unlearned skill stays at 0. The sum of 3 and 1 gives 4, which passes the
    // maximum of 3, since that bounds only the levels added to the stored one.
    const struct
    {
        unsigned stored;
        unsigned augments;
        int ultimate;
        unsigned expected;
    } cases[] = {{3, 5, 6, 6}, {0, 5, 6, 0}, {3, 1, 6, 4}, {2, 0, 6, 2}};
    int n = 0;
    for (const auto& c : cases) {
        Skill* skill = MakeSkill("Records/Skills/Level" + std::to_string(n++) + ".dbr",
                                 {{"skillMaxLevel", 3}, {"skillUltimateLevel", c.ultimate}});
        ASSERT_NE(skill, nullptr);
        skill->SetSkillLevel(c.stored);
        skill->IncrementAugmentedSkillLevel(c.augments);
        EXPECT_EQ(skill->GetCurrentLevel(), c.expected) << c.stored << " + " << c.augments;
        EXPECT_EQ(skill->GetSkillLevel(), static_cast<int>(c.stored)) << "the stored level leaves out augments";
    }
}

TEST_F(SkillTest, AddingLevelsClampsToTheMaximumAndSendsEachChange)
{
    owner.controlling = true;
    Skill* skill = MakeSkill("Records/Skills/Clamp.dbr", {{"skillMaxLevel", 5}});
    ASSERT_NE(skill, nullptr);
    const uint32_t id = skill->GetObjectId();

    skill->AddSkillLevel(4);
    skill->AddSkillLevel(3);  // 7 is clamped to 5
    skill->AddSkillLevel(1);  // no change: nothing sent
    skill->AddSkillLevel(-9); // 0
    skill->IncrementSkillLevel(2);
    using Sent = SkillServicesLog::Sent;
    // Five calls leave four entries: 4, then 5 for the clamped 7, then 0 for 5 - 9 = -4, then 2.
    // The flag stays false in each, so a level alone does not enable this skill.
    EXPECT_EQ(owner.services.states, (std::vector<Sent>{{id, SkillState{4, false}},
                                                        {id, SkillState{5, false}},
                                                        {id, SkillState{0, false}},
                                                        {id, SkillState{2, false}}}));
    EXPECT_EQ(skill->GetSkillLevel(), 2);
    // One entry is expected although the level rose more than once, so the skill must not be
    // listed twice.
    EXPECT_EQ(owner.active, std::vector<uint32_t>{id}) << "a level puts the skill on the active list";

    // The level goes 2, 1, 0. The result tells whether a level was taken away, so the third call,
    // made at 0, returns false.
    EXPECT_TRUE(skill->DecrementSkillLevel());
    EXPECT_TRUE(skill->DecrementSkillLevel());
    EXPECT_TRUE(owner.active.empty()) << "level 0 takes it off";
    EXPECT_FALSE(skill->DecrementSkillLevel());
}

TEST_F(SkillTest, AMonsterSkillIsEnabledByItsLevelAndATemporaryOneStaysOffTheActiveList)
{
    owner.monster = true;
    Skill* monsterSkill = MakeSkill("Records/Skills/Claw.dbr", {{"skillMaxLevel", 5}});
    Skill* temporary = MakeSkill("Records/Skills/Gift.dbr", {{"skillMaxLevel", 5}});
    ASSERT_NE(monsterSkill, nullptr);
    ASSERT_NE(temporary, nullptr);
    // Marked before the level is set, because setting a level is the step that would enable the
    // skill and put it on the active list.
    temporary->SetAsTempSkill();
    monsterSkill->SetSkillLevel(2);
    temporary->SetSkillLevel(2);
    EXPECT_TRUE(monsterSkill->IsSkillEnabled());
    EXPECT_FALSE(temporary->IsSkillEnabled());
    EXPECT_EQ(owner.active, std::vector<uint32_t>{monsterSkill->GetObjectId()});
}

// Each row removes one obstacle of the row above, so each reason shows only
// when the ones before it in the order are clear.
TEST_F(SkillTest, AvailabilityNamesTheFirstReasonInOrder)
{
    // Begins with three obstacles at once: a mana cost of 10, a cooldown of one second and a
    // weapon list that holds only the axe.
    Skill* skill = MakeSkill("Records/Skills/Chop.dbr", {{"skillMaxLevel", 5},
                                                         {"skillCooldownTime", std::vector<float>{1.0f}},
                                                         {"skillManaCost", std::vector<float>{10.0f}},
                                                         {"Axe", true}});
    ASSERT_NE(skill, nullptr);
    Character* hero = Place("Hero", Vec3(1, 0, 1));
    ASSERT_NE(hero, nullptr);
    skill->SetSkillLevel(1);
    skill->StartCooldown();
    // A sword does not qualify here. The later axe step fills the left hand and leaves the sword
    // in the right, which is enough because one qualifying hand will do.
    owner.right = Weapon_TypeSword;

    // The rows act on the same skill and manager, so their changes add up and their order matters.
    // "nothing" matches no branch below and tests the starting state, and the last row takes the
    // level away once everything else is clear.
    const struct
    {
        const char* change;
        Skill_UseQuery reason;
    } steps[] = {{"nothing", Skill_UseQueryLowMana},
                 {"mana", Skill_UseQueryCooldown},
                 {"cooldown", Skill_UseQueryConfiguration},
                 {"axe", Skill_UseQueryUsable},
                 {"no level", Skill_UseQueryNoLevel}};
    for (const auto& step : steps) {
        const std::string change = step.change;
        if (change == "mana")
            owner.mana = 10.0f;
        else if (change == "cooldown")
            skill->EndCooldown(0);
        else if (change == "axe")
            owner.left = Weapon_TypeAxe;
        else if (change == "no level")
            skill->SetSkillLevel(0);
        // SetAvailability returns whether the skill can be used and stores the reason, so
        // GetReason has to be read after it.
        EXPECT_EQ(skill->SetAvailability(*hero, false, false), step.reason == Skill_UseQueryUsable) << change;
        EXPECT_EQ(skill->GetReason(), step.reason) << "after " << change;
    }

    // Ignoring mana and cooldown passes over their reasons.
    owner.mana = 0.0f;
    // The last step left the skill at level 0, so it needs a level again. The axe is still in the
    // left hand, so only mana and cooldown stand in the way.
    skill->SetSkillLevel(1);
    skill->StartCooldown();
    EXPECT_TRUE(skill->SetAvailability(*hero, true, true));
    EXPECT_TRUE(skill->UseDefaultWhenUnavailable() == false) << "weapons qualify; no default-when flags";
}

TEST_F(SkillTest, CooldownsAreWholeMillisecondsAndOnlyALongerOneReplacesTheRunningOne)
{
    // The record gives seconds and the skill counts milliseconds. 1.0005 s is 1000.5 ms and counts
    // as 1000; 0.00005 s is 0.05 ms and counts as 0, so that skill is not cooling down at all.
    const struct
    {
        float seconds;
        int ms;
    } cases[] = {{0.0f, 0}, {0.00005f, 0}, {0.25f, 250}, {1.0005f, 1000}};
    int n = 0;
    for (const auto& c : cases) {
        Skill* skill = MakeSkill("Records/Skills/Cool" + std::to_string(n++) + ".dbr",
                                 {{"skillMaxLevel", 1}, {"skillCooldownTime", std::vector<float>{c.seconds}}});
        ASSERT_NE(skill, nullptr);
        skill->SetSkillLevel(1);
        skill->StartCooldown();
        EXPECT_EQ(skill->GetCooldownRemaining(), c.ms) << c.seconds;
        EXPECT_EQ(skill->GetCooldownTotal(), c.ms) << c.seconds;
        EXPECT_EQ(skill->IsCoolingDown(), c.ms > 0) << c.seconds;
    }

    // This record names no cooldown, so the times below come only from ReplaceCooldownTime, which
    // takes milliseconds.
    Skill* skill = MakeSkill("Records/Skills/Cool.dbr", {});
    ASSERT_NE(skill, nullptr);
    skill->ReplaceCooldownTime(250.0f);
    skill->ReplaceCooldownTime(100.0f);
    EXPECT_EQ(skill->GetCooldownRemaining(), 250) << "a shorter time changes nothing";
    skill->EndCooldown(50);
    EXPECT_EQ(skill->GetCooldownRemaining(), 200);
    // Completion is the share that has passed: 250 - 200 = 50 of 250, or 0.2. The total therefore
    // has to stay at 250 while the remaining time falls.
    EXPECT_FLOAT_EQ(skill->GetCooldownCompletion(), 0.2f);
    // 300 is longer than the 200 left and also than the old total of 250, so it starts a new
    // cooldown with its own total.
    skill->ReplaceCooldownTime(300.0f);
    EXPECT_EQ(skill->GetCooldownTotal(), 300);
    skill->EndCooldown(500);
    EXPECT_EQ(skill->GetCooldownRemaining(), 0) << "never below 0";
    skill->ApplyDisruptionCooldownTime(900.0f);
    EXPECT_EQ(skill->GetCooldownRemaining(), 0) << "the base is not subject to disruption";
}

TEST_F(SkillTest, AnItemSkillIgnoresCooldownReductionButNotManaCostReduction)
{
    // Both attributes are percentages. Half of 2 s is 1000 ms for the learned skill, while the
    // granted one keeps its full 2000 ms; the mana cost of 30 drops to 15 for both.
    owner.attributes[SkillAttributeType_CooldownReduction] = 50.0f;
    owner.attributes[SkillAttributeType_ManaCostReduction] = 50.0f;
    const std::vector<Field> fields = {{"skillMaxLevel", 1},
                                       {"skillCooldownTime", std::vector<float>{2.0f}},
                                       {"skillManaCost", std::vector<float>{30.0f}}};
    Skill* learned = MakeSkill("Records/Skills/Learned.dbr", fields);
    Skill* granted = MakeSkill("Records/Skills/Granted.dbr", fields);
    ASSERT_NE(learned, nullptr);
    ASSERT_NE(granted, nullptr);
    // This mark is the only difference that matters between the two skills, since both records
    // hold the same fields.
    granted->SetAsItemSkill();
    for (Skill* skill : {learned, granted})
        skill->SetSkillLevel(1);
    EXPECT_FLOAT_EQ(learned->GetCooldownTime(), 1000.0f);
    EXPECT_FLOAT_EQ(granted->GetCooldownTime(), 2000.0f);
    EXPECT_FLOAT_EQ(learned->GetManaCost(), 15.0f);
    EXPECT_FLOAT_EQ(granted->GetManaCost(), 15.0f);
}

TEST_F(SkillTest, AManaCostReductionAboveAHundredCostsNothing)
{
    Skill* skill = MakeSkill("Records/Skills/Cheap.dbr",
                             {{"skillMaxLevel", 1}, {"skillManaCost", std::vector<float>{40.0f}}});
    ASSERT_NE(skill, nullptr);
    skill->SetSkillLevel(1);
    // A reduction of 25 percent leaves 40 * 0.75 = 30. At 150 percent the formula would give -20,
    // so the cost is held at 0.
    const struct
    {
        float reduction;
        float cost;
    } cases[] = {{0.0f, 40.0f}, {25.0f, 30.0f}, {100.0f, 0.0f}, {150.0f, 0.0f}};
    for (const auto& c : cases) {
        // The manager is asked each time the cost is computed, so one skill can serve all rows
        // without being made again.
        owner.attributes[SkillAttributeType_ManaCostReduction] = c.reduction;
        EXPECT_FLOAT_EQ(skill->GetManaCost(), c.cost) << c.reduction;
    }
    owner.mana = 0.0f;
    EXPECT_TRUE(skill->IsManaAvailable()) << "a cost of 0 is always affordable";
    owner.mana = 5.0f;
    // The reduction of 150 is still in force here. A cost that was not held at 0 would hand out 20
    // mana instead of leaving the 5 alone.
    skill->SubtractManaCost();
    EXPECT_FLOAT_EQ(owner.mana, 5.0f);
}

TEST_F(SkillTest, OneQualifyingHandIsEnough)
{
    using W = Weapon_Type;
    // An empty list accepts any weapons. Otherwise a match in either hand is enough, and the last
    // row fails because neither the axe nor the mace is listed.
    const struct
    {
        std::vector<W> listed;
        W right;
        W left;
        bool qualifies;
    } cases[] = {{{}, Weapon_TypePlain, Weapon_TypePlain, true},
                 {{Weapon_TypeSword}, Weapon_TypeSword, Weapon_TypePlain, true},
                 {{Weapon_TypeSword}, Weapon_TypeAxe, Weapon_TypeSword, true},
                 {{Weapon_TypeSword, Weapon_TypeBow}, Weapon_TypeAxe, Weapon_TypeBow, true},
                 {{Weapon_TypeSword}, Weapon_TypeAxe, Weapon_TypeMace, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Skill::IsQualifyingWeapons(c.right, c.left, c.listed), c.qualifies) << c.right << "/" << c.left;

    // Through the record and the manager's weapons.
    Skill* skill = MakeSkill("Records/Skills/Slash.dbr", {{"Sword", true}, {"Magical", true}});
    ASSERT_NE(skill, nullptr);
    // The right hand is left as it was, so the answer turns on the left one: Magical is listed in
    // the record and Shield is not.
    owner.left = Weapon_TypeMagical;
    EXPECT_TRUE(skill->QualifyingWeapon());
    owner.left = Weapon_TypeShield;
    EXPECT_FALSE(skill->QualifyingWeapon());

    // Two separate conditions are checked. QualifyingHandState turns true with the hand state
    // alone, while the skill still has no level; AllowDualWieldWeapons is refused at level 0 and
    // granted at level 1.
    Skill* twin = MakeSkill("Records/Skills/Twin.dbr", {{"skillMaxLevel", 1}, {"dualWieldOnly", true}});
    ASSERT_NE(twin, nullptr);
    owner.hands = EquipManager_HandStateSingleHanded;
    EXPECT_FALSE(twin->QualifyingHandState());
    EXPECT_FALSE(twin->AllowDualWieldWeapons()) << "no level yet";
    owner.hands = EquipManager_HandStateDualWield;
    EXPECT_TRUE(twin->QualifyingHandState());
    twin->SetSkillLevel(1);
    EXPECT_TRUE(twin->AllowDualWieldWeapons());
}

TEST_F(SkillTest, AFootHitComesFromTheCharactersOwnCoordinates)
{
    Skill* skill = MakeSkill("Records/Skills/Stomp.dbr", {});
    Character* ogre = Place("Ogre", Vec3(4, 0, 3));
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(ogre, nullptr);
    // All three events give the ogre's own origin here, not only the foot hit; the test attaches
    // no item to the ogre.
    for (const char* event : {"FootHit", "Hit", "Swipe"}) {
        const WorldCoords at = skill->GetCoordsFromCallback(*ogre, Name::Create(event));
        EXPECT_EQ(at.GetOrigin().GetRegionPosition(), ogre->GetCoords().GetOrigin().GetRegionPosition()) << event;
    }
}

TEST_F(SkillTest, RangeIsMeasuredBetweenTheTwoExtents)
{
    Skill* skill = MakeSkill("Records/Skills/Reach.dbr", {});
    Character* a = Place("Near", Vec3(1, 0, 1));
    Character* b = Place("Far", Vec3(7, 0, 1));
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The origins lie 7 - 1 = 6 apart, and both extents come off that. The checks stay 0.01 to
    // either side of the gap, so they do not depend on exact float equality at the edge.
    const float gap = 6.0f - a->GetExtents() - b->GetExtents();
    EXPECT_TRUE(skill->IsTargetInRange(*a, b->GetObjectId(), gap + 0.01f));
    EXPECT_FALSE(skill->IsTargetInRange(*a, b->GetObjectId(), gap - 0.01f));
    // A range of 100 would cover the whole scene, so the refusal can come only from the id.
    EXPECT_FALSE(skill->IsTargetInRange(*a, b->GetObjectId() + 1000, 100.0f)) << "an id of nothing";
}

TEST_F(SkillTest, AMeleeTargetThatIsNoLongerAFoeIsClearedWithoutASearch)
{
    Skill* skill = MakeSkill("Records/Skills/Bash.dbr", {});
    Character* hero = Place("Hero", Vec3(1, 0, 1));
    // The wolf stands 1 from the hero and the bear about 1.41, so both are well within the range
    // of 10 used below.
    Character* wolf = Place("Wolf", Vec3(2, 0, 1));
    Character* bear = Place("Bear", Vec3(2, 0, 2));
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(wolf, nullptr);
    ASSERT_NE(bear, nullptr);
    // Teams decide who is a foe, and the test turns the wolf into a friend later just by changing
    // its team.
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    wolf->SetTeam(TeamManager::DefaultMonsterTeam());
    bear->SetTeam(TeamManager::DefaultMonsterTeam());
    Frame(1); // the search takes only characters past their first update

    // The id is passed by reference and carries over from call to call. A living foe's id is kept
    // as it is.
    uint32_t target = wolf->GetObjectId();
    EXPECT_TRUE(skill->GetValidMeleeTarget(*hero, target, WorldVec3(), true, 10.0f, false));
    EXPECT_EQ(target, wolf->GetObjectId());

    wolf->SetTeam(TeamManager::DefaultPlayerTeam());
    EXPECT_FALSE(skill->GetValidMeleeTarget(*hero, target, WorldVec3(), true, 10.0f, false));
    EXPECT_EQ(target, 0u) << "cleared, and the bear standing by is not taken";

    // The call before left the id at 0, which is what lets this one search. The wolf is nearer but
    // now on the hero's team, so the bear is found.
    EXPECT_TRUE(skill->GetValidMeleeTarget(*hero, target, WorldVec3(), true, 10.0f, false));
    EXPECT_EQ(target, bear->GetObjectId()) << "with no id the search runs";

    // The bear is still in reach, so the refusal comes from the last argument being true, which
    // rules out the search that the call above made.
    uint32_t forced = 0;
    EXPECT_FALSE(skill->GetValidMeleeTarget(*hero, forced, WorldVec3(), true, 10.0f, true))
        << "forced, no id is no foe";
}

TEST_F(SkillTest, TheRagDollDirectionIsTheNormalizedSum)
{
    Skill* skill = MakeSkill("Records/Skills/Shove.dbr", {{"skillMaxLevel", 2},
                                                          {"ragDollEffect", std::string("TakeHit")},
                                                          {"ragDollDirection", std::string("Push")},
                                                          {"ragDollElevation", std::string("Upward")},
                                                          {"ragDollAmplification", std::vector<float>{2.0f, 3.0f}}});
    Character* from = Place("From", Vec3(1, 0, 1));
    Character* to = Place("To", Vec3(5, 0, 1));
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // Level 2 picks the second entry of the amplification list, 3.0, which is checked below.
    skill->SetSkillLevel(2);

    CharacterRagDoll::EffectData data;
    skill->InitRagDollData(data, from->GetCoords(), to->GetCoords());
    // The expected value is built with the same helpers the rag doll offers, so this checks how
    // the parts are added and normalized, not the parts themselves.
    const Vec3 sum = CharacterRagDoll::GetDirectionVec("Push", from->GetCoords().GetOrigin(),
                                                       to->GetCoords().GetOrigin()) +
                     CharacterRagDoll::GetElevationVec("Upward");
    const Vec3 expected = sum.Unit();
    EXPECT_NEAR(data.direction.x, expected.x, 1e-5f);
    EXPECT_NEAR(data.direction.y, expected.y, 1e-5f);
    EXPECT_NEAR(data.direction.z, expected.z, 1e-5f);
    EXPECT_NEAR(data.direction.Length(), 1.0f, 1e-5f);
    EXPECT_EQ(data.effect, CharacterRagDoll::TakeHit);
    EXPECT_FLOAT_EQ(data.amplification, 3.0f);

    // Nothing to add gives the zero vector; coordinates outside a region change nothing.
    Skill* still = MakeSkill("Records/Skills/Still.dbr", {});
    ASSERT_NE(still, nullptr);
    CharacterRagDoll::EffectData none;
    still->InitRagDollData(none, from->GetCoords(), to->GetCoords());
    // A sum of zero has to skip the normalization, which would otherwise divide by a length of 0.
    EXPECT_EQ(none.direction.LengthSquared(), 0.0f);
    CharacterRagDoll::EffectData untouched;
    skill->InitRagDollData(untouched, WorldCoords(), to->GetCoords());
    // Compared with a freshly built EffectData, so the check holds whatever the default direction
    // is.
    EXPECT_EQ(untouched.direction.y, CharacterRagDoll::EffectData().direction.y);
}

// The record's texts are told apart once, when the profile is read: each
// direction, push and elevation text adds its own part, a text the rag doll
// does not know adds none, and the effect text picks how the body falls.
TEST_F(SkillTest, EachRagDollTextOfTheRecordAddsItsOwnPart)
{
    struct Case
    {
        const char* direction;
        const char* push;
        const char* elevation;
        const char* effect;
        CharacterRagDoll::Effect kind;
    };
    // The effect text is matched by exact case: "takehit" gives Random, as a missing text does.
    // "Sideways" adds no direction, yet the effect beside it still applies, since the texts are
    // read independently of each other.
    const Case cases[] = {
        {"Pull", "", "", "Crumple", CharacterRagDoll::Crumple},
        {"", "Right", "", "", CharacterRagDoll::Random},
        {"", "Left", "Downward", "TakeHit", CharacterRagDoll::TakeHit},
        {"", "", "Upward", "takehit", CharacterRagDoll::Random},
        {"Push", "Right", "Upward", "Crumple", CharacterRagDoll::Crumple},
        {"Sideways", "", "", "Crumple", CharacterRagDoll::Crumple},
    };
    Character* from = Place("From", Vec3(1, 0, 1));
    // The target is offset along both x and z, so the expected direction has a part on each of
    // these axes.
    Character* to = Place("To", Vec3(5, 0, 3));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + "/" + c.push + "/" + c.elevation + "/" + c.effect);
        std::vector<Field> fields = {{"skillMaxLevel", 1}};
        // A text that is empty in the table is not written, so the record lacks that field
        // altogether.
        for (const auto& [key, text] : {std::pair{"ragDollDirection", c.direction}, std::pair{"ragDollPush", c.push},
                                        std::pair{"ragDollElevation", c.elevation}, std::pair{"ragDollEffect", c.effect}})
            if (*text != '\0')
                fields.push_back({key, std::string(text)});
        Skill* skill = MakeSkill("Records/Skills/Doll" + std::to_string(made++) + ".dbr", fields);
        ASSERT_NE(skill, nullptr);
        skill->SetSkillLevel(1);

        CharacterRagDoll::EffectData data;
        skill->InitRagDollData(data, from->GetCoords(), to->GetCoords());
        Vec3 expected = CharacterRagDoll::GetDirectionVec(c.direction, from->GetCoords().GetOrigin(),
                                                          to->GetCoords().GetOrigin()) +
                        CharacterRagDoll::GetPushVec(c.push, from->GetCoords()) +
                        CharacterRagDoll::GetElevationVec(c.elevation);
        // A squared length up to 0.0001, which is a length of 0.01, counts as no direction. The
        // Sideways row ends here with the zero vector instead of a division by 0.
        expected = expected.LengthSquared() > 0.0001f ? expected.Unit() : Vec3(0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(data.direction.x, expected.x);
        EXPECT_FLOAT_EQ(data.direction.y, expected.y);
        EXPECT_FLOAT_EQ(data.direction.z, expected.z);
        EXPECT_EQ(data.effect, c.kind);
    }
}

TEST_F(SkillTest, CombatParametersTakeTheRacialBonusThenTheProcessedDamage)
{
    // The minimum and maximum damage are both 40, so the roll has a single outcome and the totals
    // below can be given as exact numbers.
    Skill* skill = MakeSkill("Records/Skills/Smite.dbr",
                             {{"skillMaxLevel", 1},
                              {"skillManaCost", std::vector<float>{12.0f}},
                              {"offensivePhysicalMin", std::vector<float>{40.0f}},
                              {"offensivePhysicalMax", std::vector<float>{40.0f}},
                              {"racialBonusRace", std::vector<std::string>{"Undead"}},
                              {"racialBonusPercentDamage", std::vector<float>{50.0f}},
                              {"racialBonusAbsoluteDamage", std::vector<float>{6.0f}}});
    Character* knight = Place("Knight", Vec3(1, 0, 1));
    Character* ghoul = Place("Ghoul", Vec3(2, 0, 1), {{"characterRacialProfile", std::vector<std::string>{"Undead"}}});
    Character* wolf = Place("Beast", Vec3(3, 0, 1), {{"characterRacialProfile", std::vector<std::string>{"Beast"}}});
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(ghoul, nullptr);
    ASSERT_NE(wolf, nullptr);
    skill->SetSkillLevel(1);
    owner.offensiveAbility = 77.0f;

    // Against the undead ghoul, 40 gains 50 percent and becomes 60; with a damage percent of 50
    // passed in, the total is 40. The absolute bonus of 6 is reported in its own field and is not
    // part of the total, which would otherwise be 66. The wolf is of another race and the last row
    // has no target, so neither gets a bonus.
    const struct
    {
        const Character* target;
        float damagePercent;
        float damage;
        float absolute;
    } cases[] = {{ghoul, 0.0f, 60.0f, 6.0f}, {ghoul, 50.0f, 40.0f, 6.0f}, {wolf, 0.0f, 40.0f, 0.0f},
                 {nullptr, 0.0f, 40.0f, 0.0f}};
    for (const auto& c : cases) {
        // Each row gets its own generator with the same seed, so no row depends on the draws of
        // the one before.
        RandomUniform draws;
        draws.Seed(5);
        ParametersCombat params(draws);
        skill->CollectCombatParameters(*knight, c.target, ParametersCombatStyle_Probability, false, 0, params,
                                       c.damagePercent);
        EXPECT_EQ(params.attackerId, knight->GetObjectId());
        EXPECT_EQ(params.style, ParametersCombatStyle_Probability);
        EXPECT_FLOAT_EQ(params.racialBonusDamage, c.absolute);
        EXPECT_FLOAT_EQ(params.offensiveAbility, 77.0f);
        EXPECT_FLOAT_EQ(params.manaCost, 12.0f);
        float total = 0.0f;
        // Immediate damage and damage over time are added up over all packets, so only the sum is
        // checked and not how it is split.
        for (const CombatAttribute* packet : params.accumulator.GetDamage()) {
            float absolute = 0.0f;
            float overTime = 0.0f;
            packet->GetTotalDamage(absolute, overTime);
            total += absolute + overTime;
        }
        EXPECT_NEAR(total, c.damage, 1e-3f) << "percent " << c.damagePercent;
    }
}

TEST_F(SkillTest, SoundsPlayFromTheSkillTheWeaponOrTheArm)
{
    records.Record("Records/Sounds/SkillSwipe.dbr", {Text("Class", "RecordingSoundPak")});
    records.Record("Records/Sounds/SkillHit.dbr", {Text("Class", "RecordingSoundPak")});
    records.Record("Records/Sounds/BladeSwipe.dbr", {Text("Class", "RecordingSoundPak")});
    records.Record("Records/Sounds/Arm.dbr", {Text("Class", "RecordingSoundPak")});
    records.Record("Records/Items/Blade.dbr", {{"Class", TypedWeapon::RecordClass()},
                                               {"testWeaponType", static_cast<int32_t>(Weapon_TypeSword)},
                                               Text("swipeSound", "Records/Sounds/BladeSwipe.dbr")});
    Skill* skill = MakeSkill("Records/Skills/Loud.dbr", {Text("skillSwipeSound", "Records/Sounds/SkillSwipe.dbr"),
                                                         Text("skillHitSound", "Records/Sounds/SkillHit.dbr")});
    Character* hero = Place("Loud", Vec3(1, 0, 1), {Text("swipeSound", "Records/Sounds/Arm.dbr")});
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(hero, nullptr);
    Object* blade = ObjectManager::Get()->CreateObjectFromFile("Records/Items/Blade.dbr");
    ASSERT_NE(blade, nullptr);
    // Only the right hand gets a weapon, so a swipe can find the blade's sound on one side and has
    // to fall back to the arm's sound elsewhere.
    hero->AttachItemAction(blade->GetObjectId(), EquipLocations_RightHand);
    // The list is shared by all recording sound paks, so it is emptied after the setup to hold
    // only the calls below.
    RecordingSoundPak::Played().clear();

    const WorldVec3 here = hero->GetCoords().GetOrigin();
    skill->PlaySwipeSound(here);
    skill->PlayHitSound(here);
    skill->PlaySkillSound1(here); // none named
    // The three weapon swipes together add only two sounds, the blade's first and then the arm's,
    // so one of them has to play nothing.
    skill->PlayWeaponSwipeSound(*hero, Name::Create("SwipeRight"));
    skill->PlayWeaponSwipeSound(*hero, Name::Create("SwipeLeft"));
    skill->PlayWeaponSwipeSound(*hero, Name::Create("Swipe"));
    const std::vector<std::string>& played = RecordingSoundPak::Played();
    // This check is fatal because the loop below uses the number of played sounds to index the
    // four expected names.
    ASSERT_EQ(played.size(), 4u);
    const char* expected[] = {"Records/Sounds/SkillSwipe.dbr", "Records/Sounds/SkillHit.dbr",
                              "Records/Sounds/BladeSwipe.dbr", "Records/Sounds/Arm.dbr"};
    for (std::size_t i = 0; i < played.size(); ++i) {
        std::string wanted = expected[i];
        std::string got = played[i];
        // Both paths are brought to lower case with backslashes, so a different spelling of the
        // same record does not count as a difference. The cast to unsigned char is needed because
        // tolower is undefined for negative values.
        for (std::string* text : {&wanted, &got})
            for (char& ch : *text)
                ch = ch == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(got, wanted) << i;
    }
}

} // namespace
} // namespace GAME
