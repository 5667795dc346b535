/*
 * Tests when a boss driven by ControllerVozodir jumps to its teleport points, and how those points
 * show in play and in the editor. Arrange builds the usual scene: the boss's group has the points'
 * group as its child, which in turn may have the warriors' group. FindTeleportPoints then reads
 * that tree into the controller. From there the tests lower the boss's life, bring a hero close or
 * report an arrival, step frames, and read the next point's index and the ready flag.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Bosses/ControllerTerracotta.h"
#include "Game/Control/Bosses/ControllerVozodir.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Creatures/VozodirTeleportPoint.h"
#include "ScriptedBossScene.h"

namespace GAME {
namespace {

class VozodirTest : public ScriptedBossSceneTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function; the macro makes this
        // one return as well instead of going on without a world.
        ASSERT_NO_FATAL_FAILURE(ScriptedBossSceneTest::SetUp());
        // The group types the game's start-up would declare.
        InstanceGroupManager* groups = InstanceGroupManager::Get();
        // Both types are declared for monsters and for proxies, while the points' type below takes
        // only teleport points.
        for (const char* type : {"Vozodir", "Terracotta Warriors"}) {
            groups->AddGroupAffiliation(type, &Monster::GetStaticClassInfo());
            groups->AddGroupAffiliation(type, &Proxy::GetStaticClassInfo());
        }
        groups->AddGroupAffiliation("Vozodir Teleport Points", &VozodirTeleportPoint::GetStaticClassInfo());
    }
    // The boss with its jump skill, far from every hero so that no close
    // enemy starts a jump unless the test brings one.
    Monster* SpawnVozodir(const Vec3& at)
    {
        // Written before the spawn so that the mount in SpawnBoss includes it. The path depends on
        // the name alone, so a second boss in the same test uses the same skill record.
        jump = BossSkill("VozodirJump");
        // One record serves both as the first skill and as the fifth special attack, which lets a
        // test check the queued skill by either route.
        Monster* boss = SpawnBoss("Monster", "ControllerVozodir", at, {{"ViewDistance", 1.0f}},
                                  {{"skillName1", jump}, {"skillLevel1", std::vector<int32_t>{1}},
                                   {"specialAttack5SkillName", jump}});
        if (boss != nullptr)
            AddAnimation(*boss, AnimationSet_TypeAttack);
        return boss;
    }
    VozodirTeleportPoint* PlacePoint(const Vec3& at)
    {
        auto* point = DynamicCast<VozodirTeleportPoint>(
                ObjectManager::Get()->CreateObjectFromClassName("VozodirTeleportPoint"));
        // A point that was created but could not enter the world also comes back as null, so
        // callers need a single check.
        if (point != nullptr && !world.AddEntity(point, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        return point;
    }
    // An empty member list gives a group that has a type but no members. Children are not linked
    // here; the caller does that on the returned group.
    InstanceGroup* Group(const char* type, const std::vector<Entity*>& members)
    {
        InstanceGroup* group = InstanceGroupManager::Get()->CreateNewGroup();
        group->SetType(type);
        for (Entity* member : members)
            group->AddEntity(member);
        return group;
    }
    static ControllerVozodir* VozodirOf(const Monster& boss) { return DynamicCast<ControllerVozodir>(ControllerOf(boss)); }

    // The boss in its "Vozodir" group with three points whose group holds
    // the warriors (when asked for) as its child.
    struct Setup
    {
        Monster* boss = nullptr;
        std::vector<VozodirTeleportPoint*> points;
        Monster* warrior = nullptr;
    };
    // The warrior is spawned either way; the flag only decides whether its group hangs below the
    // points. Any failure comes back as a null boss, so that is all a caller has to check.
    Setup Arrange(bool warriorsChild, float z = 10.0f)
    {
        Setup setup;
        setup.boss = SpawnVozodir(Vec3(10, 0, z));
        setup.warrior = SpawnBoss("Monster", "ControllerTerracotta", Vec3(18, 0, z - 6.0f), {{"ViewDistance", 1.0f}});
        // Each point has its own x, so a jump's target can be told from x alone.
        for (const float x : {2.0f, 4.0f, 6.0f})
            setup.points.push_back(PlacePoint(Vec3(x, 0, z + 2.0f)));
        if (setup.boss == nullptr || setup.warrior == nullptr || setup.points.size() != 3 ||
            setup.points[0] == nullptr || setup.points[1] == nullptr || setup.points[2] == nullptr) {
            setup.boss = nullptr;
            return setup;
        }
        InstanceGroup* vozodir = Group("Vozodir", {setup.boss});
        InstanceGroup* points = Group("Vozodir Teleport Points", {setup.points[0], setup.points[1], setup.points[2]});
        vozodir->AddChild(*points);
        if (warriorsChild)
            points->AddChild(*Group("Terracotta Warriors", {setup.warrior}));
        // Comes last because the whole group tree has to be linked before the controller searches
        // it.
        VozodirOf(*setup.boss)->FindTeleportPoints();
        return setup;
    }

    // Path of the jump skill's record, set by SpawnVozodir and used to find the skill's id on the
    // boss.
    std::string jump;
};

TEST_F(VozodirTest, PointsAreHiddenInPlayAndFilteredAsTeleportPointsInTheEditor)
{
    VozodirTeleportPoint* inPlay = PlacePoint(Vec3(2, 0, 2));
    ASSERT_NE(inPlay, nullptr);
    EXPECT_FALSE(inPlay->IsVisible());

    // The mode is switched on before the second point is placed, so the two points differ only in
    // the mode they entered the world under.
    gEngine->SetEditorMode(true);
    VozodirTeleportPoint* edited = PlacePoint(Vec3(4, 0, 2));
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->IsVisible());
    // Kept because the filter is asked about this id once more after the point itself is gone.
    const uint32_t id = edited->GetObjectId();
    EditorFilter* filter = EditorFilter::Get();
    filter->SetFilterNone();
    filter->SetFilter(VozodirTeleportPoint::kEditorFilterKind, true);
    StepFrames(11, 50);
    filter->Sync();
    EXPECT_TRUE(filter->IsObjectFiltered(id));
    EXPECT_FALSE(edited->IsVisible());

    ObjectManager::Get()->DestroyObjectEx(edited, __FILE__, __LINE__);
    // Carries out the destruction requested above at once, so the destructor has run before the
    // filter is asked again.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_FALSE(filter->IsObjectFiltered(id)) << "unregistered by its destructor";
    // The editor mode and the filter are global; both are put back so that later tests start in
    // play mode.
    gEngine->SetEditorMode(false);
    EditorFilter::Destroy();
}

// With three points the boss jumps below 75 %, 50 % and 25 % of its
// starting life, once each, and not again before it has arrived; each jump
// sets the warriors of the point's group marching and queues the fifth
// special attack on the point.
TEST_F(VozodirTest, LifeBelowEachQuarterStartsOneJumpToTheNextPoint)
{
    Setup setup = Arrange(true);
    ASSERT_NE(setup.boss, nullptr);
    ControllerVozodir* controller = VozodirOf(*setup.boss);
    ASSERT_EQ(controller->GetTeleportPoints().size(), 3u);
    EXPECT_EQ(controller->GetTeleportPoints()[0], setup.points[0]->GetUniqueID());
    EXPECT_FLOAT_EQ(controller->GetStartingLife(), 100.0f);
    ASSERT_EQ(StateOf(*setup.warrior), "Startup");

    struct Step
    {
        float share;
        bool arrive;  // Teleported before the share is set
        // Index of the next point after the step's frame, which is also the number of jumps so
        // far.
        uint32_t nextPoint;
        bool ready;
    };
    // At 0.74 the first jump starts, and 0.40 starts nothing while the boss is still on its way.
    // Once it has arrived, the same 0.40 is below 50 % and starts the second. 0.30 is still above
    // 25 %, so the boss stays ready; 0.20 starts the third. At 0.01 all three points are used up
    // and it stays ready.
    const Step steps[] = {
            {0.80f, false, 0, true}, {0.74f, false, 1, false}, {0.40f, false, 1, false},
            {0.40f, true, 2, false}, {0.30f, true, 2, true},   {0.20f, false, 3, false},
            {0.01f, true, 3, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.share << (step.arrive ? " after arriving" : ""));
        const uint32_t before = controller->GetNextPoint();
        // The test reports the arrival itself, before the frame runs, so that the same step can
        // already start the next jump.
        if (step.arrive)
            controller->Teleported();
        SetLifeShare(*setup.boss, step.share);
        StepFrames(1, 50);
        EXPECT_EQ(controller->GetNextPoint(), step.nextPoint);
        EXPECT_EQ(controller->IsReadyToTeleport(), step.ready);
        if (step.nextPoint != before) {
            EXPECT_EQ(StateOf(*setup.boss), "UseSkillOnPoint");
            // Special attacks are counted from zero here, so index 4 is the fifth.
            EXPECT_EQ(controller->GetCurrentSkillID(), controller->GetSpecialAttackSkillId(4));
            EXPECT_EQ(controller->GetCurrentSkillID(), setup.boss->FindSkillId(jump));
            const Vec3 aim = controller->GetCurrentPointOfInterest().GetRegionPosition();
            // The index has already moved on, so the point aimed at is the one it named before the
            // frame.
            EXPECT_FLOAT_EQ(aim.x, setup.points[before]->GetCoords().GetOrigin().GetRegionPosition().x);
            EXPECT_EQ(StateOf(*setup.warrior), "AttackMarch");
            // Puts the warrior back to standing; otherwise the march seen after the next jump
            // could be left over from this one.
            setup.warrior->GetMonsterController()->SetState("Startup", ControllerAIStateData());
            EndAnimation(*setup.boss);
            StepFrames(1, 50);
        }
    }
}

// Arriving makes the boss ready again, its arrival its new home, and its
// anger forgotten.
TEST_F(VozodirTest, ArrivingResetsTheHomeAndTheAnger)
{
    Setup setup = Arrange(true);
    ASSERT_NE(setup.boss, nullptr);
    Character* hero = SpawnHero(Vec3(18, 0, 18));
    ASSERT_NE(hero, nullptr);
    ControllerVozodir* controller = VozodirOf(*setup.boss);
    controller->GetAngerManager().AddAnger(hero->GetObjectId(), 100.0f, false);
    // Shows that the anger was really there, so that the zero after arriving means it was
    // forgotten.
    ASSERT_EQ(controller->GetMostHatedEnemy(), hero->GetObjectId());
    // The boss has to be moved first: the new home is taken from where it stands when Teleported
    // is called.
    setup.boss->TeleportToLocation(WorldCoords(region, Coords::FromOrigin(Vec3(3, 0, 17))));
    controller->Teleported();
    EXPECT_TRUE(controller->IsReadyToTeleport());
    EXPECT_EQ(controller->GetMostHatedEnemy(), 0u);
    EXPECT_NEAR(setup.boss->GetSpawnPoint().GetOrigin().GetRegionPosition().x, 3.0f, 0.05f);
    EXPECT_NEAR(setup.boss->GetSpawnPoint().GetOrigin().GetRegionPosition().z, 17.0f, 0.05f);
}

// A close enemy starts a jump whatever the boss's life; a point group
// without warriors starts none and leaves the point ahead.
TEST_F(VozodirTest, ACloseEnemyStartsAJumpWhenThePointHasWarriors)
{
    for (const bool warriors : {true, false}) {
        SCOPED_TRACE(warriors ? "warriors" : "no warriors");
        const float z = warriors ? 10.0f : 16.0f;
        Setup setup = Arrange(warriors, z);
        ASSERT_NE(setup.boss, nullptr);
        ControllerVozodir* controller = VozodirOf(*setup.boss);
        // The hero stands 1.5 beside the boss, which is at x 10.
        Character* hero = SpawnHero(Vec3(11.5f, 0, z));
        ASSERT_NE(hero, nullptr);
        StepFrames(6, 50);
        EXPECT_EQ(controller->GetNextPoint(), warriors ? 1u : 0u);
        EXPECT_EQ(controller->IsReadyToTeleport(), !warriors);
        // Life is still full, so only the close enemy can have started the jump.
        EXPECT_FLOAT_EQ(setup.boss->GetCurrentLife(), 100.0f);
        // A tenth is below every quarter, yet neither pass jumps: with warriors the boss has not
        // arrived from its first jump, and without them it is ready but the point is refused.
        SetLifeShare(*setup.boss, 0.1f);
        StepFrames(1, 50);
        EXPECT_EQ(controller->GetNextPoint(), warriors ? 1u : 0u) << "no second jump; no jump without warriors";
        hero->TeleportToLocation(WorldCoords(region, Coords::FromOrigin(Vec3(1, 0, 1))));
        InstanceGroupManager* groups = InstanceGroupManager::Get();
        // Deleting the first group until none is left keeps this pass's groups out of the next
        // pass's search.
        while (groups->GetNumGroups() > 0)
            groups->DeleteGroup(0);
    }
}

// Without its "Vozodir" group, or without the points child, the boss has no
// points and never jumps.
TEST_F(VozodirTest, ABossWithoutItsGroupsNeverJumps)
{
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group without points" : "no group");
        Monster* boss = SpawnVozodir(Vec3(5, 0, group ? 5.0f : 15.0f));
        ASSERT_NE(boss, nullptr);
        VozodirTeleportPoint* point = PlacePoint(Vec3(2, 0, 2));
        ASSERT_NE(point, nullptr);
        if (group) {
            // Here the boss's group does have a child, but of the wrong type. The points' group
            // exists too but is not linked to it, so a group of points somewhere in the world is
            // not enough.
            Group("Vozodir", {boss})->AddChild(*Group("Terracotta Warriors", {}));
            Group("Vozodir Teleport Points", {point});
        }
        ControllerVozodir* controller = VozodirOf(*boss);
        controller->FindTeleportPoints();
        EXPECT_TRUE(controller->GetTeleportPoints().empty());
        // Low enough for all three thresholds, so only the lack of points holds the boss back.
        SetLifeShare(*boss, 0.1f);
        StepFrames(1, 50);
        EXPECT_EQ(controller->GetNextPoint(), 0u);
        EXPECT_TRUE(controller->IsReadyToTeleport());
    }
}

} // namespace
} // namespace GAME
