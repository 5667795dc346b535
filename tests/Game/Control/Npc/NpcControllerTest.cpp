/*
 * Drives NPCs through their controller: idling and wandering between points, watching an
 * attractor, quest orders, chatting with a player, and the herd controllers. A scene is built in a
 * fixed order: spawn the NPC, place and group its wander points, then attach the controller with
 * Drive. After that the tests step frames of 50 ms or send events, and read the state name, the
 * end of the current path and the commands the NPC has logged. Tests that run several cases
 * rebuild the scene between them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/Npc/ControllerNpc2.h"
#include "Game/Control/Npc/ControllerNpcHerd.h"
#include "Game/Control/Npc/ControllerNpcStates.h"
#include "Game/Creatures/NpcWanderPoint.h"
#include "Support/Game/NpcScene.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

using Fields = std::vector<GameRecordWriter::Field>;

// Controller fields for the idle time. Equal bounds leave nothing to the draw, so the tests can
// count exact frames.
Fields IdleTimes(float min, float max)
{
    return {{"npcIdleTimeMin", min}, {"npcIdleTimeMax", max}};
}

// Holds the helpers and the wander points that the NPC tests share. Wanderer builds the usual
// scene; tests that need other groups build theirs by hand.
class NpcControllerTest : public NpcSceneTest
{
protected:
    // The end of the current path tells where the NPC is heading without waiting for it to arrive.
    // Without a path the result is a default position.
    static WorldVec3 Goal(const Character& character)
    {
        const Path* path = character.GetPath();
        return path != nullptr ? path->GetEnd() : WorldVec3();
    }
    // Ignores the height and compares positions local to a region, so both must refer to the same
    // region.
    static float FlatDistance(const WorldVec3& a, const Vec3& b)
    {
        const Vec3 d = a.GetRegionPosition() - b;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    // Finds the state by name whether or not it is running. The result is null if the controller
    // has no such state or it is of another class.
    ControllerNpcStateWander* Wander(const Npc& npc)
    {
        return dynamic_cast<ControllerNpcStateWander*>(ControllerOf(npc)->GetState("Wander"));
    }
    // An NPC at (5, 5) with three wander points along x, grouped.
    CommandLogNpc* Wanderer(const Fields& npcFields = {}, const Fields& controllerFields = IdleTimes(0, 0))
    {
        // The default idle times of 0 send the NPC wandering at once; tests that want it to stay
        // idle pass long times instead.
        CommandLogNpc* npc = SpawnNpc(Vec3(5.0f, 0.0f, 5.0f), npcFields);
        if (npc == nullptr)
            return nullptr;
        // Kept in the fixture so that a test can get at a single point. The indices 0, 1 and 2
        // stand for x = 6, 12 and 18, with index 0 closest to the NPC at x = 5.
        points = {PlaceWanderPoint(Vec3(6.0f, 0.0f, 5.0f)), PlaceWanderPoint(Vec3(12.0f, 0.0f, 5.0f)),
                  PlaceWanderPoint(Vec3(18.0f, 0.0f, 5.0f))};
        // The groups must exist before the controller is attached. A failed Drive returns null,
        // which the ASSERT in the calling test catches.
        GroupWanderers({npc}, points);
        return Drive(*npc, controllerFields) != nullptr ? npc : nullptr;
    }

    // Seeded once for each test, when the fixture is constructed; calling TearDown and SetUp by
    // hand does not seed it again.
    ScopedRand15Seed seed{7};
    std::vector<NpcWanderPoint*> points;
};

// An idle time of 1 s lasts 20 frames of 50 ms. With a time of 0 the NPC must be wandering before
// the first frame is stepped.
TEST_F(NpcControllerTest, IdleWaitsItsDrawnTimeThenWandersToTheClosestPoint)
{
    struct Case
    {
        float seconds;
        int framesStillIdle;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 20}}) {
        SCOPED_TRACE(c.seconds);
        CommandLogNpc* npc = Wanderer({}, IdleTimes(c.seconds, c.seconds));
        ASSERT_NE(npc, nullptr);
        // The state is checked before each step, so "Idle" is seen from 0 to 950 ms, and the
        // twentieth step reaches 1000 ms and ends it.
        for (int frame = 0; frame < c.framesStillIdle; ++frame) {
            EXPECT_EQ(StateOf(*npc), "Idle") << frame;
            StepFrames(1, 50);
        }
        EXPECT_EQ(StateOf(*npc), "Wander");
        EXPECT_EQ(ControllerOf(*npc)->GetCurrentWanderPoint(), 0u);
        EXPECT_LT(FlatDistance(Goal(*npc), Vec3(6.0f, 0.0f, 5.0f)), 0.5f);
        // Gives the next case a new scene. SetUp has to come last, because the test framework
        // calls TearDown once more when the test is over.
        TearDown();
        SetUp();
    }
}

// The idle time runs out at once, but with no point to go to the NPC remains in "Idle" and does
// not move, here for 500 ms.
TEST_F(NpcControllerTest, WithoutWanderPointsTheNpcStaysIdleWhereItIs)
{
    CommandLogNpc* npc = SpawnNpc(Vec3(5.0f, 0.0f, 5.0f));
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(Drive(*npc, IdleTimes(0, 0)), nullptr);
    StepFrames(10, 50);
    EXPECT_EQ(StateOf(*npc), "Idle");
    EXPECT_FALSE(npc->IsMoving());
}

TEST_F(NpcControllerTest, WanderPointsComeOnlyFromWanderPointGroupsUnderTheNpcsWandererGroup)
{
    CommandLogNpc* npc = SpawnNpc(Vec3(5.0f, 0.0f, 5.0f));
    ASSERT_NE(npc, nullptr);
    NpcWanderPoint* a = PlaceWanderPoint(Vec3(6.0f, 0.0f, 5.0f));
    NpcWanderPoint* b = PlaceWanderPoint(Vec3(8.0f, 0.0f, 5.0f));
    NpcWanderPoint* elsewhere = PlaceWanderPoint(Vec3(9.0f, 0.0f, 5.0f));
    GroupWanderers({npc}, {a, b});
    // Points of a group no wanderer group of this NPC holds are not its own.
    InstanceGroup* loose = InstanceGroupManager::Get()->CreateNewGroup();
    // The loose group has the same type as the NPC's own, so the type alone must not be enough for
    // its point to be taken.
    loose->SetType("Wander Points");
    loose->AddEntity(elsewhere);
    // The idle time of 5 s keeps the NPC from setting off before its points are compared.
    ControllerNpc2* controller = Drive(*npc, IdleTimes(5, 5));
    ASSERT_NE(controller, nullptr);
    // The controller keeps ids, not pointers, and in the order of the group.
    EXPECT_EQ(controller->GetWanderPoints(), (std::vector<UniqueId>{a->GetUniqueID(), b->GetUniqueID()}));
}

// The index moves one step at a time, while the goal skips to the next point that can be found, so
// the two may differ for a while.
TEST_F(NpcControllerTest, AnUnresolvablePointIsSkippedButTheIndexStays)
{
    CommandLogNpc* npc = Wanderer();
    ASSERT_NE(npc, nullptr);
    ASSERT_EQ(StateOf(*npc), "Wander");
    // The middle point's level is gone.
    UniqueIdMap::Get()->RemoveEntity(points[1]->GetUniqueID());
    ControllerNpcStateWander* wander = Wander(*npc);
    ASSERT_NE(wander, nullptr);

    // From index 0 the step goes to 1. That point cannot be resolved, so the NPC heads for the one
    // at x = 18 while the index stays at 1.
    wander->MoveToNextWanderPoint();
    EXPECT_EQ(ControllerOf(*npc)->GetCurrentWanderPoint(), 1u);
    EXPECT_LT(FlatDistance(Goal(*npc), Vec3(18.0f, 0.0f, 5.0f)), 0.5f);
    // The next step starts from the kept index: the last point again.
    wander->MoveToNextWanderPoint();
    EXPECT_EQ(ControllerOf(*npc)->GetCurrentWanderPoint(), 2u);
    EXPECT_LT(FlatDistance(Goal(*npc), Vec3(18.0f, 0.0f, 5.0f)), 0.5f);
    // After index 2, the last of three points, the count starts again at 0.
    wander->MoveToNextWanderPoint();
    EXPECT_EQ(ControllerOf(*npc)->GetCurrentWanderPoint(), 0u);
    EXPECT_LT(FlatDistance(Goal(*npc), Vec3(6.0f, 0.0f, 5.0f)), 0.5f);
}

// Calls the end of the path directly instead of letting the NPC walk there, once with the pause
// between points and once without.
TEST_F(NpcControllerTest, AtAPointTheNpcWalksOnOrPausesInItsLongIdleUntilTheEnd)
{
    for (bool pause : {true, false}) {
        SCOPED_TRACE(pause);
        CommandLogNpc* npc = Wanderer({{"idleBetweenWaypoints", pause}});
        ASSERT_NE(npc, nullptr);
        ControllerNpcStateWander* wander = Wander(*npc);
        ASSERT_NE(wander, nullptr);
        EXPECT_EQ(npc->IdleBetweenWaypoints(), pause);
        EXPECT_EQ(StateOf(*npc), "Wander");
        // With the pause the NPC waits and keeps index 0 until "End" arrives; without it the next
        // point, index 1, is taken right here.
        wander->EndOfPathReached();
        EXPECT_EQ(wander->IsWaitingAtPoint(), pause);
        EXPECT_EQ(ControllerOf(*npc)->GetCurrentWanderPoint(), pause ? 0u : 1u);
        // Both cases must finish at index 1: the waiting NPC moves on now, the walking one must
        // not advance a second time.
        SendEvent(*npc, "End");
        EXPECT_FALSE(wander->IsWaitingAtPoint());
        // Without the pause the End of some animation is no reason to move on.
        EXPECT_EQ(ControllerOf(*npc)->GetCurrentWanderPoint(), 1u);
        EXPECT_LT(FlatDistance(Goal(*npc), Vec3(12.0f, 0.0f, 5.0f)), 0.5f);
        TearDown();
        SetUp();
    }
}

// The search for an attractor measures from where the wanderer was spawned, not from where it has
// walked to in the meantime.
TEST_F(NpcControllerTest, AWandererWatchesAnAttractorNearItsSpawnPointForTheAttractionTime)
{
    struct Case
    {
        const char* name;
        float attractorX;
        bool canBeAttracted;
        bool watches;
    };
    // Seen from the spawn point (5, 5), the attractor at (9, 8) is 4 and 3 away along the axes,
    // exactly 5, which still counts. At x = 11 the distance is about 6.7, too far.
    for (const Case& c : {Case{"near", 9.0f, true, true}, Case{"beyond 5", 11.0f, true, false},
                          Case{"not attractable", 9.0f, false, false}}) {
        SCOPED_TRACE(c.name);
        // Both bounds of the attraction time are 2, so the watching lasts 2 s for certain.
        CommandLogNpc* attractor = SpawnNpc(Vec3(c.attractorX, 0.0f, 8.0f),
                                            {{"isNpcAttractor", true}, {"attractionTimeMin", 2}, {"attractionTimeMax", 2}});
        ASSERT_NE(attractor, nullptr);
        CommandLogNpc* npc = Wanderer({{"canBeAttracted", c.canBeAttracted}});
        ASSERT_NE(npc, nullptr);
        ASSERT_EQ(StateOf(*npc), "Wander");
        // The first search comes after 10 s of wandering.
        StepFrames(190, 50);
        EXPECT_EQ(Wander(*npc)->GetAttractionTarget(), 0u);
        int frames = 0;
        // Allows another 20 s for the search and the walk. The cases that must not watch use up
        // all of it.
        for (; frames < 400 && StateOf(*npc) != "WatchAttraction"; ++frames)
            StepFrames(1, 50);
        if (!c.watches) {
            EXPECT_NE(StateOf(*npc), "WatchAttraction");
        } else {
            ASSERT_EQ(StateOf(*npc), "WatchAttraction");
            EXPECT_EQ(ControllerOf(*npc)->GetCurrentAlly(), attractor->GetObjectId());
            // Watched from a place around the attractor.
            EXPECT_LT(FlatDistance(npc->GetPathPosition(), Vec3(c.attractorX, 0.0f, 8.0f)), 4.0f);
            // 39 frames make 1.95 s, still within the 2 s; two more make 2.05 s and the NPC has
            // gone back to "Idle".
            StepFrames(39, 50);
            EXPECT_EQ(StateOf(*npc), "WatchAttraction");
            StepFrames(2, 50);
            EXPECT_EQ(StateOf(*npc), "Idle");
        }
        TearDown();
        SetUp();
    }
}

// The tag identifies a quest move. An order under the current tag is taken as a repetition, one
// under another tag ends the move in progress.
TEST_F(NpcControllerTest, AQuestMoveUnderTheSameTagGoesOnAndADifferentTagReportsTheOldOne)
{
    // Idle times of 50 s keep the NPC from wandering off by itself, so that any movement comes
    // from the orders.
    CommandLogNpc* npc = Wanderer({}, IdleTimes(50, 50));
    ASSERT_NE(npc, nullptr);
    ControllerNpc2* controller = ControllerOf(*npc);
    controller->QuestCommandMove("first", 0, At(20.0f, 5.0f), false);
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*npc), "QuestMove");
    EXPECT_TRUE(npc->IsQuestCommanded());
    // Same tag but another place: the goal must remain at (20, 5), and nothing is reported as
    // completed.
    controller->QuestCommandMove("first", 0, At(15.0f, 15.0f), false);
    StepFrames(1, 50);
    EXPECT_TRUE(npc->Commands<QuestMoveCompletedConfigCmd>().empty());
    EXPECT_LT(FlatDistance(Goal(*npc), Vec3(20.0f, 0.0f, 5.0f)), 0.5f);

    controller->QuestCommandMove("second", 0, At(15.0f, 15.0f), false);
    StepFrames(1, 50);
    // The log keeps growing through the test, so this first report is still at index 0 when the
    // second one is counted below.
    auto done = npc->Commands<QuestMoveCompletedConfigCmd>();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]->tag, "first");
    EXPECT_EQ(StateOf(*npc), "QuestMove");
    EXPECT_EQ(controller->GetCurrentQuestMoveTag(), "second");
    EXPECT_LT(FlatDistance(Goal(*npc), Vec3(15.0f, 0.0f, 15.0f)), 0.5f);

    // Writing the level state unloads the controller: the move ends and reports.
    BinaryWriter writer(64u);
    npc->SaveState(writer);
    done = npc->Commands<QuestMoveCompletedConfigCmd>();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1]->tag, "second");
    EXPECT_EQ(StateOf(*npc), "Idle");
}

// First a walk and a move to a place no path leads to, then quest animations under the same and
// under a new tag.
TEST_F(NpcControllerTest, QuestOrdersOutOfReachAndRepeatedAnimations)
{
    CommandLogNpc* npc = Wanderer({}, IdleTimes(50, 50));
    ASSERT_NE(npc, nullptr);
    ControllerNpc2* controller = ControllerOf(*npc);
    const WorldVec3 away = At(45.0f, 80.0f);
    // A walk out of reach is ignored; a move out of reach puts the NPC there and reports.
    controller->QuestCommandWalk(0, away, false);
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*npc), "Idle");
    controller->QuestCommandMove("far", 0, away, false);
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*npc), "Idle");
    EXPECT_LT(FlatDistance(npc->GetPathPosition(), Vec3(45.0f, 0.0f, 80.0f)), 0.01f);
    // A single report for both orders: the move gives one even though the NPC was put there, the
    // ignored walk gives none.
    ASSERT_EQ(npc->Commands<QuestMoveCompletedConfigCmd>().size(), 1u);

    controller->QuestCommandPlayAnimation("wave", AnimationSet_TypeSpecial, true, false);
    StepFrames(1, 50);
    // The repeated "wave" is not a new order, so the animation under way is not reported as
    // completed.
    controller->QuestCommandPlayAnimation("wave", AnimationSet_TypeSpecial, true, false);
    StepFrames(1, 50);
    EXPECT_TRUE(npc->Commands<QuestAnimationCompletedConfigCmd>().empty());
    // A new tag displaces the animation in progress, which is reported under its old tag.
    controller->QuestCommandPlayAnimation("bow", AnimationSet_TypeSpecial, false, false);
    StepFrames(1, 50);
    auto done = npc->Commands<QuestAnimationCompletedConfigCmd>();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]->tag, "wave");
    // The end of the animation completes "bow" and brings the NPC back to "Idle".
    SendEvent(*npc, "End");
    EXPECT_EQ(StateOf(*npc), "Idle");
    done = npc->Commands<QuestAnimationCompletedConfigCmd>();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1]->tag, "bow");
}

// Puts the NPC into each state by hand and then gives it a player to talk to.
TEST_F(NpcControllerTest, APlayerTalkingTurnsOnlyTheWaitingStatesToChat)
{
    struct Case
    {
        const char* state;
        bool chats;
    };
    for (const Case& c : {Case{"Idle", true}, Case{"LongIdle", true}, Case{"QuestPlayAnimation", true},
                          Case{"QuestOrient", true}, Case{"Wander", false}, Case{"QuestMove", false}}) {
        SCOPED_TRACE(c.state);
        CommandLogNpc* npc = Wanderer({}, IdleTimes(50, 50));
        ASSERT_NE(npc, nullptr);
        Character* hero = Spawn(kHero, Vec3(4.0f, 0.0f, 7.0f));
        ASSERT_NE(hero, nullptr);
        ControllerNpc2* controller = ControllerOf(*npc);
        // The animation, the move point and the target are set for every case, before the state is
        // entered, so that a state which needs one of them finds it.
        controller->SetQuestAnimation(AnimationSet_TypeSpecial, true);
        controller->SetMovePoint(At(20.0f, 5.0f));
        controller->SetTarget(hero->GetObjectId());
        controller->SetState(c.state, ControllerAIStateData());
        // The state must hold before the player is added; otherwise a case that expects no chat
        // could pass for the wrong reason.
        ASSERT_EQ(StateOf(*npc), c.state);
        // A player in conversation is the NPC's social target.
        npc->AddSocialTarget(hero->GetObjectId());
        StepFrames(1, 50);
        EXPECT_EQ(StateOf(*npc) == "Chat", c.chats);
        if (c.chats) {
            EXPECT_EQ(controller->GetCurrentAlly(), hero->GetObjectId());
            // After the talk the NPC goes to "Idle", whichever state the chat interrupted.
            npc->OnConversationEnd(hero->GetObjectId());
            StepFrames(1, 50);
            EXPECT_EQ(StateOf(*npc), "Idle");
        }
        TearDown();
        SetUp();
    }
}

// The herd controllers remain in their own state and do not act on quest orders, yet a temporary
// state still runs on top.
TEST_F(NpcControllerTest, HerdControllersHoldStillAndIgnoreQuestOrders)
{
    CommandLogNpc* animal = SpawnNpc(Vec3(5.0f, 0.0f, 5.0f));
    CommandLogNpc* herder = SpawnNpc(Vec3(8.0f, 0.0f, 5.0f));
    ASSERT_NE(animal, nullptr);
    ASSERT_NE(herder, nullptr);
    auto* follow = AttachAs<ControllerNpcHerdAnimal>(*animal, "ControllerNpcHerdAnimal");
    auto* direct = AttachAs<ControllerNpcHerder>(*herder, "ControllerNpcHerder");
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(direct, nullptr);
    direct->SetHerdName("Sheep");
    StepFrames(1, 50);
    // One order of each kind, to a place well away from both. Had the animal accepted the move, it
    // would be walking or have logged a completion.
    follow->QuestCommandMove("go", 0, At(20.0f, 5.0f), false);
    direct->QuestCommandWalk(0, At(20.0f, 5.0f), false);
    follow->AddTemporaryState("Wiggle", ControllerAIStateData());
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*animal), "Wiggle");
    // Ends the "Wiggle", after which "FollowHerd" shows again from beneath it.
    SendEvent(*animal, "End");
    // A full second, enough for an accepted order to show as movement.
    StepFrames(20, 50);
    EXPECT_EQ(StateOf(*animal), "FollowHerd");
    EXPECT_EQ(StateOf(*herder), "DirectHerd");
    EXPECT_EQ(direct->GetHerdName(), "Sheep");
    EXPECT_FALSE(animal->IsMoving());
    EXPECT_FALSE(herder->IsMoving());
    EXPECT_LT(FlatDistance(animal->GetPathPosition(), Vec3(5.0f, 0.0f, 5.0f)), 0.01f);
    EXPECT_TRUE(animal->Commands<QuestMoveCompletedConfigCmd>().empty());
}

} // namespace
} // namespace GAME
