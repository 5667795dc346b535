#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateWaitToAttack.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Items/Utility.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

using MonsterPursuitTest = MonsterStateSceneTest;
using MonsterAttackTest = MonsterStateSceneTest;

// With "PursuitTime" 0 a slow monster keeps pursuing; with 10000 it gives
// up after ten seconds though the enemy is still valid.
TEST_F(MonsterPursuitTest, PursuitGivesUpAfterItsTimeUnlessTheTimeIsZero)
{
    struct Case
    {
        int pursuitTime;
        bool stillPursuing;
    };
    const Case cases[] = {{0, true}, {10000, false}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pursuitTime);
        // It sees nothing, so no anger sends it back after giving up.
        CommandLogMonster* monster = SpawnMonster(Vec3(1, 0, z), {{"PursuitTime", c.pursuitTime}, {"ViewDistance", 1.0f}},
                                                  {}, 0.5f);
        Character* hero = SpawnHero(Vec3(19, 0, z));
        ASSERT_TRUE(monster && hero);
        z += 8.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        Enter(*monster, "Pursue", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
        ASSERT_EQ(StateOf(*monster), "Pursue");
        StepFrames(196, 50);
        EXPECT_EQ(StateOf(*monster), "Pursue") << "9.8 s";
        StepFrames(24, 50);
        EXPECT_EQ(StateOf(*monster) == "Pursue", c.stillPursuing) << "11 s";
    }
}

// A skill that may be interrupted while pursuing is checked against the best
// skill every 200 ms, not every frame: the better special attack takes over
// at the first check past 200 ms.
TEST_F(MonsterPursuitTest, ThePursuitReconsidersItsSkillEveryTwoHundredMilliseconds)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(1, 0, 10), {{"ViewDistance", 1.0f}}, {}, 0.5f);
    Character* hero = SpawnHero(Vec3(19, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    auto* plain = DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName("Skill"));
    ASSERT_NE(plain, nullptr);
    SpecialAttackSkill special;
    special.skillId = controller->GetDefaultSkillId();
    special.chance = 100;
    controller->SetSpecialAttackSkill(0, special);
    ASSERT_EQ(controller->ChooseBestSkill(hero->GetObjectId(), false), special.skillId);

    Enter(*monster, "Pursue", hero->GetObjectId(), 0, plain->GetObjectId());
    ASSERT_EQ(StateOf(*monster), "Pursue");
    StepFrames(4, 50);
    EXPECT_EQ(controller->GetCurrentSkillID(), plain->GetObjectId()) << "200 ms";
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*monster), "Pursue");
    EXPECT_EQ(controller->GetCurrentSkillID(), special.skillId) << "250 ms";
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    ObjectManager::Get()->DestroyObjectEx(plain, __FILE__, __LINE__);
}

// A hostile barrier between the monster and its enemy becomes the most
// hated target; once an attack leaves it no longer in the way, the monster
// drops it and takes up the enemy its anger names.
TEST_F(MonsterPursuitTest, ABarrierInTheWayIsAttackedUntilItNoLongerBlocks)
{
    records.Record("Records/Creatures/Barrier.dbr",
                   {Text("Class", "DynamicBarrier"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 1.0f}});
    CommandLogMonster* monster = SpawnMonster(Vec3(2, 0, 10), {{"ViewDistance", 1.0f}});
    Character* hero = SpawnHero(Vec3(18, 0, 10));
    ASSERT_TRUE(monster && hero);
    Mount();
    auto* barrier = DynamicCast<DynamicBarrier>(PlaceCharacter("Records/Creatures/Barrier.dbr", Vec3(10, 0, 10)));
    ASSERT_NE(barrier, nullptr);
    barrier->SetTeam(TeamManager::DefaultPlayerTeam());
    Frame(1);
    ControllerMonster* controller = ControllerOf(*monster);
    controller->GetAngerManager().AddAnger(hero->GetObjectId(), 50.0f, false);
    const uint32_t skill = controller->GetDefaultSkillId();
    Enter(*monster, "Pursue", hero->GetObjectId(), 0, skill);
    StepFrames(1, 50);
    EXPECT_EQ(controller->GetCurrentEnemy(), barrier->GetObjectId());
    EXPECT_EQ(controller->GetMostHatedEnemy(), barrier->GetObjectId());

    // The barrier falls; the attack on it ends.
    barrier->SubtractLife(barrier->GetCurrentLife(), PlayStatsDamageType{}, true);
    Frame(1);
    Enter(*monster, "Attack", barrier->GetObjectId(), 0, skill);
    EndAnimation(*monster);
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    EXPECT_EQ(StateOf(*monster), "Pursue");
}

// Chain behaviour 0: after the chain's first skill the next attack uses the
// chain's next skill on the same enemy.
TEST_F(MonsterAttackTest, AChainedSkillFollowsOnTheSameEnemy)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(9, 0, 10), {{"ViewDistance", 1.0f}});
    Character* hero = SpawnHero(Vec3(10, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    auto* next = DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName("Skill"));
    ASSERT_NE(next, nullptr);
    const uint32_t first = controller->GetDefaultSkillId();
    controller->SetChainInitialSkill(first);
    controller->SetChainNextSkill(next->GetObjectId());
    Enter(*monster, "Attack", hero->GetObjectId(), 0, first);
    ASSERT_EQ(StateOf(*monster), "Attack");
    EndAnimation(*monster);
    EXPECT_EQ(StateOf(*monster), "Attack");
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    EXPECT_EQ(controller->GetCurrentSkillID(), next->GetObjectId());
    ObjectManager::Get()->DestroyObjectEx(next, __FILE__, __LINE__);
}

// With "randomRepositionChance" 100 a monster steps aside between attacks,
// unless it cannot move: then it attacks again from where it stands.
TEST_F(MonsterAttackTest, ARandomRepositionNeedsAMonsterThatCanMove)
{
    struct Case
    {
        const char* name;
        bool held;
        const char* next;
    };
    const Case cases[] = {{"free", false, "RepositionForAttack"}, {"held in place", true, "Attack"}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* monster = SpawnMonster(Vec3(9, 0, z), {{"ViewDistance", 1.0f}, {"randomRepositionChance", 100}});
        Character* hero = SpawnHero(Vec3(10, 0, z));
        ASSERT_TRUE(monster && hero);
        z += 8.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        if (c.held) {
            controller->Immobilize();
            StepFrames(1, 50);
            ASSERT_FALSE(controller->CanMove());
        }
        Enter(*monster, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
        ASSERT_EQ(StateOf(*monster), "Attack");
        EndAnimation(*monster);
        EXPECT_EQ(StateOf(*monster), c.next);
        EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    }
}

// An attack whose animation never reports its end gives up after 5000 ms.
TEST_F(MonsterAttackTest, AnAttackThatNeverEndsReturnsAfterFiveSeconds)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(9, 0, 10), {{"ViewDistance", 1.0f}});
    Character* hero = SpawnHero(Vec3(10, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    Enter(*monster, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
    // Nobody tells the state the animation ended.
    for (int frame = 0; frame < 99; ++frame) {
        controller->GetExecutingState()->OnUpdate(50);
        ASSERT_EQ(StateOf(*monster), "Attack") << frame;
    }
    controller->GetExecutingState()->OnUpdate(51);
    EXPECT_NE(StateOf(*monster), "Attack");
}

// The enemy destroyed in the middle of an attack: the states look it up by
// id and go home; nothing reads the gone character.
TEST_F(MonsterAttackTest, AnEnemyDestroyedInTheMiddleOfAnAttackSendsTheMonsterHome)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(9, 0, 10), {{"ViewDistance", 1.0f}});
    Character* hero = SpawnHero(Vec3(10, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    Enter(*monster, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
    StepFrames(1, 50);
    ASSERT_EQ(StateOf(*monster), "Attack");
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    EndAnimation(*monster);
    StepFrames(3, 50);
    EXPECT_NE(StateOf(*monster), "Attack");
    EXPECT_NE(StateOf(*monster), "Pursue");
}

// "WaitToAttack" walks about a centre chosen once: beyond an enemy closer
// than 4 (at the far side from the monster, radius 2), else about the
// monster's own position with half the distance as radius.
TEST_F(MonsterAttackTest, WaitingToAttackWalksAboutACentreByTheEnemysDistance)
{
    struct Case
    {
        float distance;
        float centreX;
        float radius;
    };
    const Case cases[] = {{2.0f, 12.0f, 2.0f}, {10.0f, 0.0f, 5.0f}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const float monsterX = c.distance < 4.0f ? 8.0f : 4.0f;
        CommandLogMonster* monster = SpawnMonster(Vec3(monsterX, 0, z), {{"ViewDistance", 1.0f}});
        Character* hero = SpawnHero(Vec3(monsterX + c.distance, 0, z));
        ASSERT_TRUE(monster && hero);
        AddAnimation(*monster, AnimationSet_TypeWaiting);
        Enter(*monster, "WaitToAttack", hero->GetObjectId());
        auto* state = dynamic_cast<ControllerMonsterStateWaitToAttack*>(ControllerOf(*monster)->GetExecutingState());
        ASSERT_NE(state, nullptr);
        // The waiting animation's end sends it walking.
        EndAnimation(*monster);
        const float expectedX = c.distance < 4.0f ? c.centreX : monsterX;
        EXPECT_NEAR(state->GetRoamCentre().GetRegionPosition().x, expectedX, 0.01f);
        EXPECT_NEAR(state->GetRoamCentre().GetRegionPosition().z, z, 0.01f);
        EXPECT_FLOAT_EQ(state->GetRoamRadius(), c.radius);
        StepFrames(1, 50);
        const Vec3 goal = Goal(*monster).GetRegionPosition();
        EXPECT_NEAR(std::hypot(goal.x - expectedX, goal.z - z), c.radius, 0.3f);
        z += 8.0f;
    }
}

// The temporary skill uses run until the animation's end, or not at all
// when the skill is not ready; the permanent state goes on afterwards.
TEST_F(MonsterAttackTest, TemporarySkillUsesFinishAtTheEndOrAtOnceWhenNotReady)
{
    struct Case
    {
        const char* name;
        bool cooling;
        bool waitsForTheEnd;
    };
    const Case cases[] = {{"ready", false, true}, {"cooling down", true, false}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* monster = SpawnMonster(Vec3(9, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_NE(monster, nullptr);
        z += 8.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        const uint32_t skillId = controller->GetDefaultSkillId();
        auto* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
        ASSERT_NE(skill, nullptr);
        if (c.cooling) {
            skill->ReplaceCooldownTime(5000.0f);
            skill->SetAvailability(*monster, false, false);
        }
        controller->AddTemporaryState("UseSkillOnAlly",
                                      ControllerAIStateData(0, monster->GetObjectId(), skillId, WorldVec3()));
        controller->Update(10);
        EXPECT_EQ(controller->GetTemporaryQueueLength(), c.waitsForTheEnd ? 1u : 0u);
        EndAnimation(*monster);
        controller->Update(10);
        EXPECT_EQ(controller->GetTemporaryQueueLength(), 0u);
        EXPECT_EQ(StateOf(*monster), "Idle");
    }
}

// Aiming ahead: a standing target is aimed at where it stands; a target
// running straight away faster than the shot gives no point; a crossing
// target is met where the shot's flight time puts it.
TEST_F(MonsterAttackTest, AimingAheadMeetsTheTargetWhereTheShotsFlightPutsIt)
{
    const WorldVec3 shooter(region, Vec3(0, 0, 0));
    const WorldVec3 target(region, Vec3(10, 0, 0));
    struct Case
    {
        const char* name;
        Vec3 velocity;
        float speed;
        float extra;
        bool found;
        Vec3 point;
    };
    const Case cases[] = {
        {"standing", Vec3(0, 0, 0), 20.0f, 0.5f, true, Vec3(10, 0, 0)},
        {"running away faster", Vec3(30, 0, 0), 20.0f, 0.0f, false, Vec3()},
        {"as fast as the shot", Vec3(20, 0, 0), 20.0f, 0.0f, false, Vec3()},
        {"no shot speed", Vec3(0, 0, 5), 0.0f, 0.0f, false, Vec3()},
        // |(10, 0, 7.5t)| = 12.5t: t = 1, and 0.2 extra.
        {"crossing", Vec3(0, 0, 7.5f), 12.5f, 0.2f, true, Vec3(10, 0, 9.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldVec3 aim = CalculateInterceptPoint(target, c.velocity, shooter, c.speed, c.extra);
        ASSERT_EQ(aim.GetRegion() != nullptr, c.found);
        if (c.found) {
            EXPECT_NEAR(aim.GetRegionPosition().x, c.point.x, 0.001f);
            EXPECT_NEAR(aim.GetRegionPosition().z, c.point.z, 0.001f);
        }
    }
    EXPECT_EQ(CalculateInterceptPoint(WorldVec3(), Vec3(1, 0, 0), shooter, 5.0f, 0.0f).GetRegion(), nullptr);
}

} // namespace
} // namespace GAME
