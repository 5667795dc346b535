#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/PatrolPoint.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {
namespace {

// Monsters on the move; patrol routes are instance groups as levels hold them.
class MonsterMovingTest : public MonsterStateSceneTest
{
protected:
    void TearDown() override
    {
        InstanceGroupManager::Destroy();
        MonsterStateSceneTest::TearDown();
    }

    WorldCoords CoordsAt(float x, float z) const
    {
        return WorldCoords(At(x, z), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    }

    Entity* PlacePatrolPoint(float x, float z)
    {
        auto* point = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("PatrolPoint"));
        if (point == nullptr || !world.AddEntity(point, CoordsAt(x, z), true))
            return nullptr;
        point->EnsureUniqueID(true);
        return point;
    }

    // The monster patrols the points in order, as its level's groups say.
    void GiveRoute(Monster& monster, const std::vector<Entity*>& points)
    {
        InstanceGroupManager* groups = InstanceGroupManager::Get();
        groups->AddGroupAffiliation("Patrollers", &Monster::GetStaticClassInfo());
        groups->AddGroupAffiliation("Patrol Points", &PatrolPoint::GetStaticClassInfo());
        monster.EnsureUniqueID(true);
        InstanceGroup* patrollers = groups->CreateNewGroup();
        patrollers->SetType("Patrollers");
        patrollers->AddEntity(&monster);
        InstanceGroup* route = groups->CreateNewGroup();
        route->SetType("Patrol Points");
        for (Entity* point : points)
            route->AddEntity(point);
        patrollers->AddChild(*route);
        ControllerOf(monster)->PostParentAttached();
    }

    static float FlatDistance(const WorldVec3& a, const Vec3& b)
    {
        const Vec3& p = a.GetRegionPosition();
        return std::hypot(p.x - b.x, p.z - b.z);
    }
};

// The nearest patrol point lies at the monster's feet: it walks to the next
// one, but the index stays on the first, so after arriving it goes on to
// the point after that. "ChanceToIdleOnPatrol" 100 with idle times of 0
// never pauses.
TEST_F(MonsterMovingTest, APatrolSkipsThePointAtItsFeetButKeepsTheIndex)
{
    CommandLogMonster* monster = SpawnMonster(
        Vec3(4, 0, 10), {{"ViewDistance", 1.0f}, {"ChanceToIdleOnPatrol", 100}, {"MinPatrolIdleTime", 0}, {"MaxPatrolIdleTime", 0}});
    ASSERT_NE(monster, nullptr);
    Entity* feet = PlacePatrolPoint(4.2f, 10);
    Entity* second = PlacePatrolPoint(10, 10);
    Entity* third = PlacePatrolPoint(10, 16);
    ASSERT_TRUE(feet && second && third);
    GiveRoute(*monster, {feet, second, third});
    ControllerMonster* controller = ControllerOf(*monster);
    ASSERT_EQ(controller->GetPatrolPoints().size(), 3u);

    Enter(*monster, "Patrol");
    EXPECT_EQ(controller->GetCurrentPatrolPoint(), 0);
    EXPECT_EQ(monster->GetActionState(), Character_ActionStateWalk);
    EXPECT_LT(FlatDistance(Goal(*monster), Vec3(10, 0, 10)), 0.5f);

    StepUntil([&] { return FlatDistance(monster->GetPathPosition(), Vec3(10, 0, 10)) < 0.6f; }, 200);
    StepFrames(2, 50);
    EXPECT_EQ(StateOf(*monster), "Patrol");
    EXPECT_EQ(controller->GetCurrentPatrolPoint(), 1);
    EXPECT_EQ(monster->GetActionState(), Character_ActionStateWalk) << "no pause";
    EXPECT_LT(FlatDistance(Goal(*monster), Vec3(10, 0, 16)), 0.5f);
}

// "Return" with "MaxPursuitDistance" 30: from 40 away it runs home and
// forgets its anger though the enemy is still hated; from 20 away it takes
// up the pursuit of the most hated enemy.
TEST_F(MonsterMovingTest, ReturningPastTheLeashRunsHomeElseResumesTheMostHated)
{
    ClearFloor();
    ASSERT_TRUE(LayOpenPathFloor(*region));
    struct Case
    {
        float away;
        const char* state;
        bool angry;
    };
    const Case cases[] = {{40.0f, "Return", false}, {20.0f, "Pursue", true}};
    float z = -20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        CommandLogMonster* monster = SpawnMonster(Vec3(0, 0, z), {{"MaxPursuitDistance", 30.0f}, {"ViewDistance", 1.0f}});
        Character* hero = SpawnHero(Vec3(25, 0, z + 3));
        ASSERT_TRUE(monster && hero);
        monster->SetSpawnPoint(CoordsAt(0, z));
        ControllerMonster* controller = ControllerOf(*monster);
        controller->GetAngerManager().AddAnger(hero->GetObjectId(), 50.0f, false);
        monster->SetPathPosition(At(c.away, z));
        Enter(*monster, "Return");
        EXPECT_EQ(StateOf(*monster), c.state);
        EXPECT_EQ(controller->GetAngerManager().GetAnger(hero->GetObjectId()) > 0.0f, c.angry);
        if (c.angry) {
            EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
        } else {
            EXPECT_EQ(monster->GetActionState(), Character_ActionStateMove) << "runs";
            EXPECT_LT(FlatDistance(Goal(*monster), Vec3(0, 0, z)), 0.5f);
        }
        z += 20.0f;
    }
}

// A monster that can reach neither its spawn point nor stands there takes
// the place where it stands as its new spawn point and idles.
TEST_F(MonsterMovingTest, AMonsterThatCannotGoHomeMakesItsPlaceItsHome)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(6, 0, 6), {{"ViewDistance", 1.0f}});
    ASSERT_NE(monster, nullptr);
    monster->SetSpawnPoint(CoordsAt(45, 6));
    Enter(*monster, "Return");
    EXPECT_EQ(StateOf(*monster), "Idle");
    EXPECT_LT(FlatDistance(monster->GetSpawnPoint().GetOrigin(), Vec3(6, 0, 6)), 0.01f);
}

// A follower far from its leader is teleported to its side; one whose
// leader dies leaves it and goes home.
TEST_F(MonsterMovingTest, FollowersKeepToTheirLeaderAndGoHomeWhenItDies)
{
    CommandLogMonster* leader = SpawnMonster(Vec3(16, 0, 10), {{"ViewDistance", 1.0f}});
    CommandLogMonster* follower =
        SpawnMonster(Vec3(2, 0, 10), {{"ViewDistance", 1.0f}, {"TeleportToLeaderDistance", 6.0f}});
    ASSERT_TRUE(leader && follower);
    follower->SetLeader(leader->GetObjectId());
    Enter(*follower, "FollowLeader", 0, leader->GetObjectId());
    StepFrames(2, 50);
    EXPECT_LT(FlatDistance(follower->GetPathPosition(), Vec3(16, 0, 10)), 4.0f) << "teleported";

    follower->SetSpawnPoint(CoordsAt(2, 3));
    Enter(*follower, "FollowLeader", 0, leader->GetObjectId());
    leader->SubtractLife(leader->GetCurrentLife(), PlayStatsDamageType{}, true);
    StepFrames(1, 50);
    ASSERT_FALSE(leader->IsAlive());
    ControllerOf(*follower)->GetExecutingState()->AllyDied(leader->GetObjectId());
    EXPECT_EQ(follower->GetLeader(), 0u);
    EXPECT_EQ(StateOf(*follower), "Return");
    EXPECT_LT(FlatDistance(Goal(*follower), Vec3(2, 0, 3)), 0.5f);
}

// A pausing follower whose leader is farther than "WanderDistance" returns
// at once, and returning means following the leader; a wanderer without a
// leader idles.
TEST_F(MonsterMovingTest, AWanderingFollowerTooFarFromItsLeaderGoesBackToIt)
{
    CommandLogMonster* leader = SpawnMonster(Vec3(16, 0, 10), {{"ViewDistance", 1.0f}});
    CommandLogMonster* follower =
        SpawnMonster(Vec3(4, 0, 10), {{"ViewDistance", 1.0f}, {"WanderDistance", 5.0f}, {"TeleportToLeaderDistance", 0.0f}});
    CommandLogMonster* loner = SpawnMonster(Vec3(4, 0, 16), {{"ViewDistance", 1.0f}});
    ASSERT_TRUE(leader && follower && loner);
    follower->SetLeader(leader->GetObjectId());
    Enter(*follower, "WanderPause");
    Enter(*loner, "Wander");
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*follower), "FollowLeader");
    EXPECT_EQ(ControllerOf(*follower)->GetCurrentAlly(), leader->GetObjectId());
    EXPECT_EQ(follower->GetActionState(), Character_ActionStateMove);
    EXPECT_EQ(StateOf(*loner), "Idle");
}

// A leader's move order and a dodge both run to their point and ignore new
// enemies on the way; at the end of the path the monster idles (the dodge
// through "Return", already home). A point out of reach ends them at once.
TEST_F(MonsterMovingTest, MoveOrdersAndDodgesRunToTheirPointIgnoringNewEnemies)
{
    struct Case
    {
        const char* state;
        float x;
        bool reachable;
    };
    const Case cases[] = {{"Move", 12.0f, true}, {"DodgeAttack", 12.0f, true}, {"Move", 45.0f, false},
                          {"DodgeAttack", 45.0f, false}};
    Character* hero = SpawnHero(Vec3(18, 0, 19));
    ASSERT_NE(hero, nullptr);
    float z = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.reachable ? " reachable" : " out of reach"));
        CommandLogMonster* monster = SpawnMonster(Vec3(6, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_NE(monster, nullptr);
        ControllerMonster* controller = ControllerOf(*monster);
        controller->SetMovePoint(At(c.x, z));
        Enter(*monster, c.state, 0, 0, 0, At(c.x, z));
        z += 4.0f;
        if (!c.reachable) {
            EXPECT_EQ(StateOf(*monster), "Idle");
            continue;
        }
        EXPECT_EQ(StateOf(*monster), c.state);
        EXPECT_EQ(monster->GetActionState(), Character_ActionStateMove);
        ASSERT_TRUE(controller->GetExecutingState()->ShouldFindEnemy());
        controller->GetExecutingState()->EnemyFound(hero->GetObjectId());
        EXPECT_EQ(StateOf(*monster), c.state) << "a new enemy changes nothing";
        controller->GetExecutingState()->EndOfPathReached();
        EXPECT_EQ(StateOf(*monster), "Idle");
    }
}

// A quest move to a point the monster cannot reach puts it there at once;
// the end of the quest state reports the move with its tag.
TEST_F(MonsterMovingTest, AnUnreachableQuestMoveIsMadeAtOnceAndReported)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(6, 0, 6), {{"ViewDistance", 1.0f}});
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    controller->SetMovePoint(At(30, 6));
    controller->SetNextQuestMoveTag("gate");
    Enter(*monster, "QuestMove");
    EXPECT_EQ(StateOf(*monster), "Idle");
    EXPECT_LT(FlatDistance(monster->GetPathPosition(), Vec3(30, 0, 6)), 0.01f);
    const auto reports = monster->Commands<QuestMoveCompletedConfigCmd>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->tag, "gate");
    EXPECT_EQ(controller->GetCurrentQuestMoveTag(), "gate");
}

// A quest animation that loops is not ended by its own "End" events; the
// completion goes out when another state is set. One that does not loop
// ends at its "End".
TEST_F(MonsterMovingTest, AQuestAnimationReportsWhenItsStateEnds)
{
    struct Case
    {
        bool looping;
        size_t reportsAfterEnd;
    };
    const Case cases[] = {{true, 0}, {false, 1}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looping);
        CommandLogMonster* monster = SpawnMonster(Vec3(6, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_NE(monster, nullptr);
        z += 8.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        controller->SetQuestAnimation(AnimationSet_TypeEmote, c.looping);
        controller->SetQuestAnimationTag("bow");
        Enter(*monster, "QuestPlayAnimation");
        EndAnimation(*monster);
        EXPECT_EQ(monster->Commands<QuestAnimationCompletedConfigCmd>().size(), c.reportsAfterEnd);
        Enter(*monster, "Idle");
        const auto reports = monster->Commands<QuestAnimationCompletedConfigCmd>();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0]->tag, "bow");
    }
}

} // namespace
} // namespace GAME
