/*
 * Tests the monster controller from its record up to its behaviour in a running scene. The first
 * tests write controller records, load them and compare every tuning value with a table. The later
 * ones spawn monsters and heroes, then either call one update with a chosen time or step whole
 * frames, and read the result from the controller, its anger manager or the monster. Timers and
 * anger build up between calls, so several tests first bring a countdown to 0 or clear the anger
 * to get a known start. Rates that would disturb a result are set to 0 in the spawn fields.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {
namespace {

using TuningGetter = std::function<float(const ControllerMonster&)>;

// One key of the controller record: the value it has when the controller
// is only constructed, when the record leaves the key out, and when the
// record gives `value`.
struct TuningKey
{
    const char* key;
    // Each getter casts its result to float, so that times, flags, enum values and distances can
    // all be compared by one loop.
    TuningGetter get;
    float constructed;
    // Kept apart from the constructed value because loading a record without the key can still
    // change it: MaxPursuitDistance is 20 when constructed, but 0 after an empty record.
    float absent;
    GameRecordWriter::Value value;
    // Can differ from the number written: petAngerTransference is given as 25 and read back as
    // 0.25, and a behaviour text is read back as its enum number.
    float loaded;
};

// Holds the keys that fit one float. DistressResponseGroup is a text and LeadChance a list, so the
// test that uses the table checks those two by hand. A new key needs a row here and a new count in
// that test.
const std::vector<TuningKey>& TuningKeys()
{
    using C = const ControllerMonster&;
    static const std::vector<TuningKey> keys = {
            {"FleeTime", [](C c) { return float(c.GetFleeTime()); }, 3000, 3000, 4100, 4100},
            {"maxFleeCount", [](C c) { return float(c.GetMaxFleeCount()); }, 3, 3, 1, 1},
            {"fleeDistance", [](C c) { return c.GetFleeDistance(); }, 5, 5, 7.5f, 7.5f},
            {"ClearAngerWhenFleeing", [](C c) { return float(c.GetClearAngerWhenFleeing()); }, 0, 0, true, 1},
            {"ResetOriginAfterFleeing", [](C c) { return float(c.GetResetOriginAfterFleeing()); }, 0, 0, true, 1},
            {"FleeBehavior", [](C c) { return float(c.GetFleeBehavior()); }, 0, 0, std::string("FleeOnDamage"), 2},
            {"FleeTarget", [](C c) { return float(c.GetFleeTarget()); }, 0, 0, std::string("TowardsHome"), 2},
            {"FleeDelay", [](C c) { return float(c.GetFleeDelay()); }, 2000, 2000, 900, 900},
            {"FleeChance", [](C c) { return float(c.GetFleeChance()); }, 100, 100, 35, 35},
            {"InnerViewDistance", [](C c) { return c.GetInnerViewDistance(); }, 5, 5, 3.5f, 3.5f},
            {"MaxYViewDistance", [](C c) { return c.GetMaxYViewDistance(); }, 0, 0, 3.0f, 3},
            {"PursuitTime", [](C c) { return float(c.GetPursuitTime()); }, 10000, 10000, 2500, 2500},
            {"MaxPursuitDistance", [](C c) { return c.GetMaxPursuitDistance(); }, 20, 0, 30.0f, 30},
            {"RoamBehavior", [](C c) { return float(c.GetRoamBehavior()); }, 0, 0, std::string("Roam"), 1},
            {"MinRoamDistance", [](C c) { return c.GetMinRoamDistance(); }, 2, 2, 1.5f, 1.5f},
            {"RoamDistance", [](C c) { return c.GetRoamDistance(); }, 10, 10, 12.0f, 12},
            {"MinTimeBeforeRoam", [](C c) { return float(c.GetMinTimeBeforeRoam()); }, 3000, 3000, 100, 100},
            {"MaxTimeBeforeRoam", [](C c) { return float(c.GetMaxTimeBeforeRoam()); }, 10000, 10000, 200, 200},
            {"MinWanderDistance", [](C c) { return c.GetMinWanderDistance(); }, 5, 2, 1.0f, 1},
            {"WanderDistance", [](C c) { return c.GetWanderDistance(); }, 5, 5, 6.0f, 6},
            {"TeleportToLeaderDistance", [](C c) { return c.GetTeleportToLeaderDistance(); }, 15, 20, 25.0f, 25},
            {"BuffSelfBehavior", [](C c) { return float(c.GetBuffSelfBehavior()); }, 2, 0,
             std::string("WheneverPossible"), 3},
            {"BuffAllyBehavior", [](C c) { return float(c.GetBuffAllyBehavior()); }, 2, 0, std::string("WhenIdle"), 1},
            {"BuffAllyTargeting", [](C c) { return float(c.GetBuffAllyTargeting()); }, 0, 0,
             std::string("BuffWeakest"), 2},
            {"DebuffEnemyBehavior", [](C c) { return float(c.GetDebuffEnemyBehavior()); }, 0, 0,
             std::string("WhenEnemyIsSeen"), 2},
            {"ChanceToRespondToDistressCall", [](C c) { return float(c.GetChanceToRespondToDistressCall()); }, 100,
             100, 40, 40},
            {"DistressResponseBehavior", [](C c) { return float(c.GetDistressResponseBehavior()); }, 2, 2,
             std::string("RespondToSameGroup"), 1},
            {"LeaderBehavior", [](C c) { return float(c.GetLeaderBehavior()); }, 0, 0, std::string("LeadOnDamage"), 3},
            {"LeaderDistance", [](C c) { return c.GetLeaderDistance(); }, 2, 5, 6.0f, 6},
            {"MaxFollowers", [](C c) { return float(c.GetMaxFollowers()); }, 4, 4, 2, 2},
            {"healLeaderHealthPercentage", [](C c) { return float(c.GetHealLeaderHealthPercentage()); }, 0, 0, 30, 30},
            {"healAllyHealthPercentage", [](C c) { return float(c.GetHealAllyHealthPercentage()); }, 0, 0, 20, 20},
            {"ChanceToIdleOnPatrol", [](C c) { return float(c.GetChanceToIdleOnPatrol()); }, 20, 20, 100, 100},
            {"MinPatrolIdleTime", [](C c) { return float(c.GetMinPatrolIdleTime()); }, 2000, 2000, 7, 7},
            {"MaxPatrolIdleTime", [](C c) { return float(c.GetMaxPatrolIdleTime()); }, 5000, 5000, 10, 10},
            {"AngerTolerance", [](C c) { return c.GetAngerTolerance(); }, 10, 10, 4.0f, 4},
            {"AttackedAnger", [](C c) { return c.GetAttackedAnger(); }, 100, 100, 60.0f, 60},
            {"AllyAttackedAnger", [](C c) { return c.GetAllyAttackedAnger(); }, 40, 40, 15.0f, 15},
            {"SightAngerRate", [](C c) { return c.GetSightAngerRate(); }, 20, 20, 7.0f, 7},
            {"InnerSightAngerRate", [](C c) { return c.GetInnerSightAngerRate(); }, 50, 20, 9.0f, 9},
            {"ProjectileAnger", [](C c) { return c.GetProjectileAnger(); }, 20, 20, 3.0f, 3},
            {"ForgiveRate", [](C c) { return c.GetForgiveRate(); }, 50, 50, 11.0f, 11},
            {"enemyTooClose", [](C c) { return c.GetEnemyTooCloseDistance(); }, 0, 5, 2.5f, 2.5f},
            {"RandomAngerChance", [](C c) { return float(c.GetRandomAngerChance()); }, 0, 0, 60, 60},
            {"RandomAngerEvaluationTime", [](C c) { return float(c.GetRandomAngerEvaluationTime()); }, 3000, 3000,
             700, 700},
            {"DodgeDelay", [](C c) { return float(c.GetDodgeDelay()); }, 0, 5000, 1200, 1200},
            {"DodgeDistance", [](C c) { return c.GetDodgeDistance(); }, 4, 4, 3.0f, 3},
            {"DodgeChance", [](C c) { return c.GetDodgeChance(); }, 0, 0, 45, 45},
            {"MinDodgeDistance", [](C c) { return c.GetMinDodgeDistance(); }, 2, 0, 1.25f, 1.25f},
            {"RepositionChance", [](C c) { return float(c.GetRepositionChance()); }, 0, 0, 15, 15},
            {"randomRepositionChance", [](C c) { return float(c.GetRandomRepositionChance()); }, 0, 0, 25, 25},
            {"ignoreSleepingEnemies", [](C c) { return float(c.IgnoreSleepingEnemies()); }, 0, 0, true, 1},
            {"randomEmoteChance", [](C c) { return float(c.GetRandomEmoteChance()); }, 100, 100, 5, 5},
            {"randomEmoteMinTime", [](C c) { return float(c.GetRandomEmoteMinTime()); }, 5000, 5000, 1000, 1000},
            {"randomEmoteMaxTime", [](C c) { return float(c.GetRandomEmoteMaxTime()); }, 10000, 10000, 2000, 2000},
            {"ignorePetsChance", [](C c) { return float(c.GetIgnorePetChance()); }, 0, 0, 50, 50},
            {"ignorePetsInterval", [](C c) { return float(c.GetIgnorePetInterval()); }, 5000, 5000, 800, 800},
            {"petAngerTransference", [](C c) { return c.GetPetAngerTransference(); }, 0, 0, 25, 0.25f},
            {"petTargetLevelRange", [](C c) { return float(c.GetPetTargetLevelRange()); }, 1000, 1000, 5, 5},
            {"petTargetLeastAttacked", [](C c) { return float(c.GetPetTargetLeastAttacked()); }, 0, 0, true, 1},
            {"petTargetGreatestHealth", [](C c) { return float(c.GetPetTargetGreatestHealth()); }, 0, 0, true, 1},
    };
    return keys;
}

// Adds controllers loaded straight from a record, with no monster around them, to the scene in
// which monsters and heroes are spawned.
class ControllerMonsterTest : public MonsterStateSceneTest
{
protected:
    // Writes the record, mounts it and only then creates the object from its path, so the new
    // record is there to be found. Each call in a test needs its own name, since the name makes up
    // the path. The result can be null, so callers assert on it before use.
    ControllerMonster* FromRecord(const std::string& name, const Fields& fields)
    {
        const std::string path = "Records/Controllers/Monster/" + name + ".dbr";
        controllerRecords.Controller(path, "ControllerMonster", fields);
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<ControllerMonster>(path);
    }
    // Gives 0 for a null character, so a failed spawn can be caught by checking the id alone.
    uint32_t Id(const Character* character) const { return character != nullptr ? character->GetObjectId() : 0; }
};

TEST_F(ControllerMonsterTest, EveryTuningKeyHasItsConstructedDefaultAndLoadedValue)
{
    // Collects every row's value into one record, so all keys are loaded together and a key that
    // wrote into another's field would show up as a wrong value in that row.
    Fields all;
    for (const TuningKey& row : TuningKeys())
        all.emplace_back(row.key, row.value);
    all.emplace_back("DistressResponseGroup", std::string("Wolves"));
    all.emplace_back("LeadChance", std::vector<int32_t>{10, 50});
    // Never sees a record, so it shows the values the constructor alone sets.
    const ControllerMonster constructed;
    const ControllerMonster* absent = FromRecord("Empty", {});
    const ControllerMonster* loaded = FromRecord("Full", all);
    ASSERT_NE(absent, nullptr);
    ASSERT_NE(loaded, nullptr);
    // With the distress group and the lead chances, the record's 63 keys.
    ASSERT_EQ(TuningKeys().size(), 61u);

    for (const TuningKey& row : TuningKeys()) {
        // Names the key in a failure message, as the three checks below are the same lines for
        // every row.
        SCOPED_TRACE(row.key);
        EXPECT_FLOAT_EQ(row.get(constructed), row.constructed);
        EXPECT_FLOAT_EQ(row.get(*absent), row.absent);
        EXPECT_FLOAT_EQ(row.get(*loaded), row.loaded);
    }
    EXPECT_EQ(loaded->GetDistressResponseGroup(), "Wolves");
    EXPECT_EQ(absent->GetDistressResponseGroup(), "");
    // The percentages 10 and 50 become 0.1 and 0.5. The list has two entries for three
    // difficulties, so the last one also serves difficulty 2.
    const float lead[] = {0.1f, 0.5f, 0.5f};
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        EXPECT_FLOAT_EQ(loaded->GetLeadChance(difficulty), lead[difficulty]);
        EXPECT_FLOAT_EQ(absent->GetLeadChance(difficulty), 0.0f);
    }
}

TEST_F(ControllerMonsterTest, UnknownBehaviourTextsKeepTheValueTheyHad)
{
    // Gives texts that the keys do not accept next to some that they do. "WheneverPossible" is a
    // valid text for BuffSelfBehavior, but not for DebuffEnemyBehavior, so each key has its own
    // set of texts.
    const ControllerMonster* odd = FromRecord(
            "Odd", {{"FleeBehavior", std::string("Sometimes")},
                    {"BuffSelfBehavior", std::string("neverUseSkill")},
                    {"DebuffEnemyBehavior", std::string("WheneverPossible")},
                    {"DistressResponseBehavior", std::string("RespondToSameType")},
                    {"LeadChance", std::vector<int32_t>{30}}});
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetFleeBehavior(), ControllerMonster::NeverFlee);
    // The value kept is the constructed one, 2, and not the 0 that a record without the key would
    // give. An unknown text is therefore not the same as a missing key.
    EXPECT_EQ(odd->GetBuffSelfBehavior(), ControllerMonster::WhenEnemyIsSeen) << "texts match with their case";
    EXPECT_EQ(odd->GetDebuffEnemyBehavior(), ControllerMonster::NeverUseSkill);
    EXPECT_EQ(odd->GetDistressResponseBehavior(), ControllerMonster::RespondToSameType);
    // A list with one entry serves every difficulty: 30 becomes 0.3 for all three.
    for (int difficulty = 0; difficulty < 3; ++difficulty)
        EXPECT_FLOAT_EQ(odd->GetLeadChance(difficulty), 0.3f);
}

// One long frame makes up the ticks it spans: three 200 ms ticks of sight
// anger in 450 ms, one decay over 600 ms, and 150 ms left to the next tick.
TEST_F(ControllerMonsterTest, ALongFrameMakesUpItsMissedAngerTicks)
{
    // The hero will stand 2 units away, inside the inner view distance of 5, so the inner rate of
    // 50 is the one that applies.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f),
                                    {{"InnerSightAngerRate", 50.0f}, {"InnerViewDistance", 5.0f},
                                     {"ForgiveRate", 10.0f}, {"ViewDistance", 15.0f}});
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    const uint32_t hero = Id(SpawnHero(Vec3(12.0f, 0.0f, 10.0f)));
    ASSERT_NE(hero, 0u);
    // Uses up exactly the time left on the countdown. Reaching 0 does not yet run a tick, which
    // the two assertions confirm, so the next update starts with a tick that is due and no anger
    // stored.
    controller->AngerUpdate(static_cast<int>(controller->GetAngerCountdown()));
    ASSERT_FLOAT_EQ(controller->GetAngerCountdown(), 0.0f);
    ASSERT_FLOAT_EQ(controller->GetAngerManager().GetAnger(hero), 0.0f);

    // Ticks fall due at 0, 200 and 400 ms of this frame. The next would come at 600 ms, and 600 -
    // 450 leaves the 150 ms checked below.
    controller->AngerUpdate(450);
    // 3 x 50/s x 0.2 s of sight, less 10/s over 0.6 s.
    EXPECT_NEAR(controller->GetAngerManager().GetAnger(hero), 30.0f - 6.0f, 0.001f);
    // The difference covers the decay alone, -6, and not the net gain of 24 over the frame.
    EXPECT_NEAR(controller->GetAngerManager().GetAngerDiff(hero), -6.0f, 0.001f);
    EXPECT_FLOAT_EQ(controller->GetAngerCountdown(), 150.0f);
}

TEST_F(ControllerMonsterTest, TheEnemySearchRunsAtMostTwiceAFrame)
{
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    // Pairs the length of a frame with the countdown it must leave behind.
    struct Case
    {
        int ms;
        int countdown;
    };
    // From a countdown at 0: one pass leaves the rest of its 200 ms; a frame
    // that would need more than two passes starts the period afresh.
    for (const Case& c : {Case{150, 50}, Case{350, 50}, Case{1000, 200}}) {
        SCOPED_TRACE(c.ms);
        // The previous case leaves 50 or 200 ms on the countdown, so it is run down to 0 again
        // before each case.
        controller->FindEnemyUpdate(controller->GetSearchCountdown());
        ASSERT_EQ(controller->GetSearchCountdown(), 0);
        controller->FindEnemyUpdate(c.ms);
        // After 150 ms one pass leaves 200 - 150 = 50, and after 350 ms two passes leave 400 - 350
        // = 50. A frame of 1000 ms would need more than two, so a full 200 is set.
        EXPECT_EQ(controller->GetSearchCountdown(), c.countdown);
    }
}

TEST_F(ControllerMonsterTest, ASpecialAttackTimeoutCountsOnlyOnceAnEnemyWasSeen)
{
    // With both sight rates at 0 the hero raises no anger by standing in view, so the test itself
    // decides when he becomes an enemy.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f), {{"SightAngerRate", 0.0f}, {"InnerSightAngerRate", 0.0f}});
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    // Borrows the monster's default skill as the special attack, which saves setting up a second
    // skill. It must be read before the default slot is cleared below.
    const uint32_t special = controller->GetDefaultSkillId();
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(special);
    ASSERT_NE(skill, nullptr);
    ASSERT_TRUE(skill->IsSkillEnabled());
    // With no default skill to fall back on, a result of 0 means that the special attack was not
    // ready.
    controller->SetDefaultAttackSkill(0);
    SpecialAttackSkill entry;
    entry.skillId = special;
    entry.timeout = 5000;
    // A full chance takes luck out of the choice, so only the timeout of 5000 ms can hold the
    // skill back.
    entry.chance = 100;
    controller->SetSpecialAttackSkill(0, entry);
    const uint32_t hero = Id(SpawnHero(Vec3(11.5f, 0.0f, 10.0f)));

    // 120 frames of 50 ms make 6000 ms, longer than the timeout, so a timer that ran without an
    // enemy would already offer the skill.
    StepFrames(120, 50);
    EXPECT_FALSE(controller->HasSeenEnemy());
    EXPECT_EQ(controller->ChooseBestSkill(hero, false), 0u) << "six seconds without an enemy count for nothing";

    // Anger given by hand turns the hero into an enemy. The frames that follow let the controller
    // notice him, and the timeout counts from there.
    controller->GetAngerManager().AddAnger(hero, 100.0f, true);
    StepUntil([&] { return controller->HasSeenEnemy(); }, 10);
    ASSERT_TRUE(controller->HasSeenEnemy());
    // The two steps lie on either side of the timeout: 96 x 50 = 4800 ms is short of 5000, and 8
    // more frames bring it to 5200 ms.
    StepFrames(96, 50);
    EXPECT_EQ(controller->ChooseBestSkill(hero, false), 0u) << "4.8 s after the enemy";
    StepFrames(8, 50);
    EXPECT_EQ(controller->ChooseBestSkill(hero, false), special) << "5.2 s after the enemy";

    // The special attack was ready a moment ago, so a result of 0 now comes from the switch alone.
    controller->EnableSkills(false);
    EXPECT_EQ(controller->ChooseBestSkill(hero, false), 0u);
}

TEST_F(ControllerMonsterTest, APetsAttackSharesItsAngerWithItsMaster)
{
    // A transference of 25 loads as 0.25, which splits the 100 anger of one attack into 75 for the
    // pet and 25 for its master.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f), {{"petAngerTransference", 25}});
    Character* master = SpawnHero(Vec3(14.0f, 0.0f, 10.0f));
    Monster* pet = SpawnMonster(Vec3(12.0f, 0.0f, 10.0f));
    ASSERT_TRUE(monster != nullptr && master != nullptr && pet != nullptr);
    // The pet is spawned like any other monster. The player team, the client ownership and the
    // leader id together make it the hero's pet in this scene.
    pet->SetTeam(TeamManager::DefaultPlayerTeam());
    pet->SetOwnedByClient(true);
    pet->SetLeader(master->GetObjectId());
    ControllerMonster* controller = ControllerOf(*monster);
    // Drops whatever the spawns may have stirred up, so the sums below start from 0.
    controller->ClearAnger();

    controller->UnderAttack(pet->GetObjectId());
    // 75 for the pet, then the master's 25 takes 25 / 2 x 0.7 from it.
    EXPECT_NEAR(controller->GetAngerManager().GetAnger(pet->GetObjectId()), 75.0f - 8.75f, 0.001f);
    EXPECT_NEAR(controller->GetAngerManager().GetAnger(master->GetObjectId()), 25.0f, 0.001f);

    // A pet no client owns is its own receiver: both shares go to it.
    pet->SetOwnedByClient(false);
    // Without this the 66.25 and 25 from the first attack would be added to the second result.
    controller->ClearAnger();
    controller->UnderAttack(pet->GetObjectId());
    // 75 and 25 land on the same id and add up to 100. No share goes to another character, so
    // nothing is taken off as it was in the first case.
    EXPECT_NEAR(controller->GetAngerManager().GetAnger(pet->GetObjectId()), 100.0f, 0.001f);
    EXPECT_FLOAT_EQ(controller->GetAngerManager().GetAnger(master->GetObjectId()), 0.0f);
}

TEST_F(ControllerMonsterTest, TheHeightLimitHidesCharactersFarAboveFromSightAndPursuit)
{
    // The level hero is accepted below even with a pursuit distance of 0, so that value does not
    // shut him out and the height limit of 3 is what separates the two heroes.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f), {{"MaxYViewDistance", 3.0f}, {"MaxPursuitDistance", 0.0f}});
    Character* level = SpawnHero(Vec3(12.0f, 0.0f, 10.0f));
    Character* above = SpawnHero(Vec3(10.0f, 0.0f, 12.0f));
    ASSERT_TRUE(monster != nullptr && level != nullptr && above != nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    WorldVec3 raised = above->GetPathPosition();
    // Lifts a copy of the position by 4, one more than the limit, and then writes it back. The
    // assertion that follows makes sure the height has really taken hold.
    raised.TranslateInRegion(Vec3(0.0f, 4.0f, 0.0f));
    above->SetPathPositionNotCoords(raised);
    ASSERT_NEAR((above->GetPathPosition() - monster->GetPathPosition()).y, 4.0f, 0.01f);

    EXPECT_TRUE(controller->InPursuitRange(level->GetObjectId()));
    EXPECT_FALSE(controller->InPursuitRange(above->GetObjectId()));
    std::vector<Character*> foes;
    // The raised hero is 2 units away on the ground and 4 up, about 4.5 in all and well within the
    // radius of 15. Only his height can keep him out of the list.
    controller->GetFoesAround(foes, 15.0f);
    EXPECT_EQ(foes, std::vector<Character*>{level});
}

TEST_F(ControllerMonsterTest, PatrolPointsComeFromThePatrollersGroups)
{
    // One monster is put into a group of its own, while the other two stay outside every group and
    // can get points only through a proxy id.
    Monster* placed = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    Monster* spawned = SpawnMonster(Vec3(12.0f, 0.0f, 10.0f));
    Monster* placedLate = SpawnMonster(Vec3(12.0f, 0.0f, 12.0f));
    Character* proxy = SpawnHero(Vec3(14.0f, 0.0f, 14.0f));
    std::vector<Character*> marks;
    for (int i = 0; i < 4; ++i)
        marks.push_back(SpawnHero(Vec3(4.0f + 2.0f * static_cast<float>(i), 0.0f, 4.0f)));
    ASSERT_TRUE(placed != nullptr && spawned != nullptr && proxy != nullptr);

    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // Ties each group type to the class of its members. Heroes stand in for the proxy and the
    // patrol marks, so those types are registered for Character, while the patrollers are
    // Monsters.
    groups->AddGroupAffiliation("Patrollers", &Monster::GetStaticClassInfo());
    for (const char* type : {"ProxyPatrollers", "Patrol Points", "Other"})
        groups->AddGroupAffiliation(type, &Character::GetStaticClassInfo());
    // Makes a group of the given type with its members and returns it, so that it can be hung
    // below another group as a child.
    const auto group = [&](const char* type, std::vector<Character*> members) {
        InstanceGroup* made = groups->CreateNewGroup();
        made->SetType(type);
        for (Character* member : members)
            made->AddEntity(member);
        return made;
    };
    InstanceGroup* patrollers = group("Patrollers", {placed});
    patrollers->AddChild(*group("Patrol Points", {marks[0], marks[1]}));
    // The group of type "Other" is a decoy: marks[3] must not turn up in the patrol, since only
    // children of type "Patrol Points" count.
    patrollers->AddChild(*group("Other", {marks[3]}));
    InstanceGroup* proxyPatrollers = group("ProxyPatrollers", {proxy});
    proxyPatrollers->AddChild(*group("Patrol Points", {marks[2]}));

    ControllerMonster* own = ControllerOf(*placed);
    // Called by hand because the groups were built after the monster was spawned. The points are
    // expected in the order in which they joined their group.
    own->PostParentAttached();
    EXPECT_EQ(own->GetPatrolPoints(),
              (std::vector<UniqueId>{marks[0]->GetUniqueID(), marks[1]->GetUniqueID()}));

    ControllerMonster* fromProxy = ControllerOf(*spawned);
    // The proxy id is set before the attach step here, so the search goes through the group that
    // holds the proxy and finds marks[2].
    fromProxy->SetProxyId(proxy->GetUniqueID());
    fromProxy->PostParentAttached();
    EXPECT_EQ(fromProxy->GetPatrolPoints(), std::vector<UniqueId>{marks[2]->GetUniqueID()});
    EXPECT_EQ(spawned->GetPatrolPoints(), fromProxy->GetPatrolPoints()) << "handed to the monster";

    // A proxy id that arrives after the controller was attached still brings the round.
    ControllerMonster* late = ControllerOf(*placedLate);
    late->PostParentAttached();
    // With neither a group nor a proxy id the attach step finds nothing. This makes sure that the
    // points checked below come from SetProxyId.
    ASSERT_TRUE(late->GetPatrolPoints().empty());
    late->SetProxyId(proxy->GetUniqueID());
    EXPECT_EQ(late->GetPatrolPoints(), std::vector<UniqueId>{marks[2]->GetUniqueID()});
    EXPECT_EQ(placedLate->GetPatrolPoints(), late->GetPatrolPoints()) << "handed to the monster";
    // The manager is reached through a static Get, so its groups would otherwise outlive this test
    // and its characters.
    InstanceGroupManager::Destroy();
}

TEST_F(ControllerMonsterTest, ALifetimeEndsInTheMonstersDeath)
{
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(monster, nullptr);
    // The lifetime is in milliseconds: 5 frames of 50 make 250 and the monster still lives, and 2
    // more make 350, past the 300.
    monster->SetLifetime(300);
    StepFrames(5, 50);
    EXPECT_TRUE(monster->IsAlive());
    StepFrames(2, 50);
    EXPECT_FALSE(monster->IsAlive());
}

TEST_F(ControllerMonsterTest, RandomAngerPicksAFoeInViewOnce)
{
    // The sight rates are 0, so anger can come only from the random pick, and a ForgiveRate of 0
    // keeps it from decaying before it is read. A chance of 100 makes the pick certain once it is
    // evaluated.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f),
                                    {{"RandomAngerChance", 100}, {"RandomAngerEvaluationTime", 100},
                                     {"SightAngerRate", 0.0f}, {"InnerSightAngerRate", 0.0f}, {"ForgiveRate", 0.0f}});
    const uint32_t hero = Id(SpawnHero(Vec3(13.0f, 0.0f, 10.0f)));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    StepUntil([&] { return controller->GetAngerManager().GetAnger(hero) > 0.0f; }, 80);
    EXPECT_FLOAT_EQ(controller->GetAngerManager().GetAnger(hero), 100.0f);
    controller->ClearAnger();
    // 40 frames of 50 ms span 2000 ms, twenty evaluation periods of 100 ms, so a second pick would
    // have had ample time to happen.
    StepFrames(40, 50);
    EXPECT_FLOAT_EQ(controller->GetAngerManager().GetAnger(hero), 0.0f) << "once per monster";
}

TEST_F(ControllerMonsterTest, MiscLootIsRolledThroughTheLootTablesOfTheRecord)
{
    records.Record("Records/Items/Misc/Bone.dbr", {Text("Class", "ArmorMisc_Clothing")});
    // Both places name the same item and differ only in their chance, 100 against 0. A single
    // result therefore shows that the chance of a place is respected, and not just that the item
    // could be found.
    const Fields loot = {{"chanceToEquipMisc1", 100.0f},
                         {"chanceToEquipMisc1Item1", 1},
                         {"lootMisc1Item1", std::vector<std::string>{"Records/Items/Misc/Bone.dbr"}},
                         {"chanceToEquipMisc2", 0.0f},
                         {"chanceToEquipMisc2Item1", 1},
                         {"lootMisc2Item1", std::vector<std::string>{"Records/Items/Misc/Bone.dbr"}}};
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f), {}, loot);
    Monster* plain = SpawnMonster(Vec3(12.0f, 0.0f, 10.0f));
    ASSERT_TRUE(monster != nullptr && plain != nullptr);

    std::vector<ItemReplicaInfo> items;
    ControllerOf(*monster)->GetDropMiscItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].baseName, "Records/Items/Misc/Bone.dbr");
    // The list is shared by both calls, so it is emptied first. Otherwise the bone would still be
    // in it when the plain monster is checked.
    items.clear();
    ControllerOf(*plain)->GetDropMiscItems(items);
    EXPECT_TRUE(items.empty());
}

// A common monster whose record names one item for each of two misc places at a full chance, as
// the demo's satyr names its ring and its potion (plain record values, not arrays), drops exactly
// those two, in place order, whatever the game's generator holds: the full chance is never missed,
// a single entry is always picked, and no broken or other item takes its place.
TEST_F(ControllerMonsterTest, AFullChanceMiscDropYieldsItsOneItemForEverySeed)
{
    // Two different item classes are used, so the names in the result show which place each item
    // came from.
    records.Record("Records/Items/Ring.dbr", {Text("Class", "ArmorJewelry_Ring")});
    records.Record("Records/Items/HealthPotion.dbr", {Text("Class", "OneShot_Potion")});
    const Fields loot = {{"monsterClassification", std::string("Common")},
                         {"chanceToEquipMisc1", 100.0f},
                         {"chanceToEquipMisc1Item1", 1},
                         {"lootMisc1Item1", std::string("Records/Items/Ring.dbr")},
                         {"chanceToEquipMisc2", 100.0f},
                         {"chanceToEquipMisc2Item1", 1},
                         {"lootMisc2Item1", std::string("Records/Items/HealthPotion.dbr")}};
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f), {}, loot);
    ASSERT_NE(monster, nullptr);
    const std::vector<std::string> expected = {"Records/Items/Ring.dbr", "Records/Items/HealthPotion.dbr"};
    // Seeds spread over the generator's range, its ends included.
    std::vector<uint32_t> seeds = {1u, 2u, 0x7FFFFFFEu};
    // The product wraps around at 32 bits, which is well defined for unsigned values, and the
    // remainder keeps every seed below 0x7FFFFFFF. Starting at 7, the next value is 7 x 69069 + 1
    // = 483484. The loop stops at 500 seeds, the three fixed ones included, and gives the same
    // list on every run.
    for (uint32_t seed = 7; seeds.size() < 500; seed = seed * 69069u + 1u)
        seeds.push_back(seed % 0x7FFFFFFFu);
    for (uint32_t seed : seeds) {
        // Seeded anew before each drop, so a failure can be repeated from the seed in its message
        // alone.
        rules->GetRandomGen().Seed(seed);
        std::vector<ItemReplicaInfo> items;
        ControllerOf(*monster)->GetDropMiscItems(items);
        std::vector<std::string> names;
        for (const ItemReplicaInfo& item : items) {
            names.push_back(item.baseName);
            // Checked apart from the names, because baseName would look right even if an item had
            // been given a prefix or a suffix.
            EXPECT_TRUE(item.prefixName.empty() && item.suffixName.empty()) << "seed " << seed;
        }
        // Comparing whole lists catches a missing item, an extra one and a wrong order alike. The
        // assertion ends the test at the first bad seed, so one fault does not fill the log with
        // hundreds of messages.
        ASSERT_EQ(names, expected) << "seed " << seed;
    }
}

} // namespace
} // namespace GAME
