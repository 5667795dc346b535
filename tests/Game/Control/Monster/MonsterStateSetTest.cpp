/*
 * Drives monsters through their controller and reads back the state it lands in. A table of
 * expected rows is checked against the registered states first; the later tests each spawn their
 * own monsters, put them into a starting state and then step frames or call an event handler on
 * the executing state directly. Results are read from the controller: the state name, the queue of
 * temporary states, the current enemy or ally, the forced target. The last tests leave the states
 * aside and check how random points are picked, how skill ranges are measured and how their texts
 * are parsed.
 */
#include <cmath>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/ControllerMonsterStateIdle.h"
#include "Game/Control/Monster/ControllerMonsterStateStartup.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateConfused.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateFlee.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateImmobile.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStatePanic.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateParalyze.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateScared.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateSleep.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateStunned.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateTrapped.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateTrappedAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateDodgeAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateNavigateObstacle.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStatePursue.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateRepositionForAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateWaitToAttack.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateDefendLeader.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateFollowLeader.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateMove.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStatePatrol.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestMove.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestPlayAnimation.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestUseSkill.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestWalk.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateReturnFast.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateRoam.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateWander.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateWanderPause.h"
#include "Game/Control/Monster/MonsterState.h"
#include "Game/Creatures/Monster.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// One expected row for a registered state. The name finds the live state object in the controller,
// and the other members are compared with that object's class and its answers.
struct RegisteredState
{
    // Points to a string literal, so it stays valid for the whole run. It is both the key for
    // GetState and the expected entry in GetStateNames.
    const char* name;
    // A std::type_index rather than a std::type_info, because type_info cannot be copied and so
    // could not be held by value in a vector element.
    std::type_index type;
    // The questions the controller asks before it searches or scares.
    bool findEnemy;
    // Asked apart from findEnemy, since the two differ for some states: "Move", "DodgeAttack" and
    // "Trapped" look for an enemy but not for the closest one.
    bool findClosestEnemy;
    // False in the table for "Dying", "Dead" and the four quest states; the remaining rows answer
    // true, even "Flee" and "Panic".
    bool respondsToFear;
    // True for "Patrol" alone.
    bool pathPositionIsHome;
};

// The common set in registration order; the quest states search only when
// their order allows interruptions (not here).
const std::vector<RegisteredState>& CommonStates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order of the rows is part of the expectation: a state registered at another place
    // must move here too, or the comparison of the names fails.
    static const std::vector<RegisteredState> states = {
            {"Startup", typeid(ControllerMonsterStateStartup), false, false, true, false},
            {"Idle", typeid(ControllerMonsterStateIdle), true, true, true, false},
            {"Pursue", typeid(ControllerMonsterStatePursue), true, true, true, false},
            {"Attack", typeid(ControllerMonsterStateAttack), true, true, true, false},
            {"RepositionForAttack", typeid(ControllerMonsterStateRepositionForAttack), true, true, true, false},
            {"Flee", typeid(ControllerMonsterStateFlee), false, false, true, false},
            {"Roam", typeid(ControllerMonsterStateRoam), true, true, true, false},
            {"Wander", typeid(ControllerMonsterStateWander), true, true, true, false},
            {"WanderPause", typeid(ControllerMonsterStateWanderPause), true, true, true, false},
            {"Return", typeid(ControllerMonsterStateReturnFast), true, true, true, false},
            {"Dying", typeid(ControllerMonsterStateDying), false, false, false, false},
            {"Dead", typeid(ControllerMonsterStateDead), false, false, false, false},
            {"FollowLeader", typeid(ControllerMonsterStateFollowLeader), true, true, true, false},
            {"DefendLeader", typeid(ControllerMonsterStateDefendLeader), true, true, true, false},
            {"NavigateObstacle", typeid(ControllerMonsterStateNavigateObstacle), true, true, true, false},
            {"Move", typeid(ControllerMonsterStateMove), true, false, true, false},
            {"DodgeAttack", typeid(ControllerMonsterStateDodgeAttack), true, false, true, false},
            {"Panic", typeid(ControllerMonsterStatePanic), false, false, true, false},
            {"Paralyze", typeid(ControllerMonsterStateParalyze), false, false, true, false},
            {"Confused", typeid(ControllerMonsterStateConfused), false, false, true, false},
            {"Immobile", typeid(ControllerMonsterStateImmobile), false, false, true, false},
            {"Trapped", typeid(ControllerMonsterStateTrapped), true, false, true, false},
            {"TrappedAttack", typeid(ControllerMonsterStateTrappedAttack), false, false, true, false},
            {"Stunned", typeid(ControllerMonsterStateStunned), false, false, true, false},
            {"Sleeping", typeid(ControllerMonsterStateSleep), false, false, true, false},
            {"Scared", typeid(ControllerMonsterStateScared), false, false, true, false},
            {"Patrol", typeid(ControllerMonsterStatePatrol), true, true, true, true},
            {"WaitToAttack", typeid(ControllerMonsterStateWaitToAttack), true, true, true, false},
            {"QuestMove", typeid(ControllerMonsterStateQuestMove), false, false, false, false},
            {"QuestWalk", typeid(ControllerMonsterStateQuestWalk), false, false, false, false},
            {"QuestPlayAnimation", typeid(ControllerMonsterStateQuestPlayAnimation), false, false, false, false},
            {"QuestUseSkill", typeid(ControllerMonsterStateQuestUseSkill), false, false, false, false},
    };
    return states;
}

// Adds a short way to the state that is running now, on which the tests call event handlers
// without waiting for the game to raise the event.
class MonsterStateSetTest : public MonsterStateSceneTest
{
protected:
    // Fetched anew for each event, because a handler may change the state; a pointer kept from
    // before would still name the state that was left.
    ControllerAIState* Executing(const Monster& monster) { return ControllerOf(monster)->GetExecutingState(); }
};

// Checks the list of names as a whole first, then looks each state up by name and compares its
// class and its four answers with the row.
TEST_F(MonsterStateSetTest, TheCommonStatesAreRegisteredInOrderWithTheirAnswers)
{
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);

    std::vector<std::string> names;
    for (const RegisteredState& row : CommonStates())
        names.emplace_back(row.name);
    // Comparing whole vectors covers count, content and order at once, so a missing, additional or
    // swapped state fails here.
    EXPECT_EQ(ControllerMonster::GetStateNames(), names);
    // The temporary states form a list of their own. While one is queued, StateOf reports its name
    // instead of the common state, as the startup tests below show with "UseSkillOnAlly".
    EXPECT_EQ(ControllerMonster::GetTemporaryStateNames(),
              (std::vector<std::string>{"UseSkillOnAlly", "UseSkillOnPoint", "AlertBeforePursue", "Emote"}));

    for (const RegisteredState& row : CommonStates()) {
        SCOPED_TRACE(row.name);
        ControllerAIState* state = controller->GetState(row.name);
        // An ASSERT, since the lines after it dereference the pointer; an unknown name ends the
        // test here instead of crashing it.
        ASSERT_NE(state, nullptr);
        // typeid on the dereferenced pointer gives the class of the object itself, not
        // ControllerAIState, so a name registered with the wrong class is noticed.
        EXPECT_EQ(std::type_index(typeid(*state)), row.type);
        EXPECT_EQ(state->ShouldFindEnemy(), row.findEnemy);
        EXPECT_EQ(state->ShouldFindClosestEnemy(), row.findClosestEnemy);
        EXPECT_EQ(state->RespondsToFear(), row.respondsToFear);
        EXPECT_EQ(state->UsePathPositionAsHome(), row.pathPositionIsHome);
    }
}

// Runs "Startup" twice on the same monster: once with a spawn animation to wait for, and once with
// the animation forbidden.
TEST_F(MonsterStateSetTest, StartupRisesOnceThenIdlesAndUsesTheInitialSkill)
{
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    // The scene has already brought the new monster past its startup, which has nothing to wait
    // for while there is no spawn animation. That is why the animation is added only afterwards
    // and the state entered again by hand.
    ASSERT_EQ(StateOf(*monster), "Idle") << "no rise without a spawn animation";
    // The default skill serves as the initial skill because its id is at hand and can be compared
    // again below.
    const uint32_t initial = controller->GetDefaultSkillId();
    controller->SetInitialSkill(initial);
    AddAnimation(*monster, AnimationSet_TypeSpawn);

    Enter(*monster, "Startup");
    // Three frames of 50 ms, 150 ms in all, must not end the rise; the end of the animation does
    // that.
    StepFrames(3, 50);
    EXPECT_EQ(StateOf(*monster), "Startup") << "waits for the rise to end";
    EndAnimation(*monster);
    // The end of the rise queues the initial skill as a single temporary state, with the monster
    // itself as the ally it is used on.
    EXPECT_EQ(StateOf(*monster), "UseSkillOnAlly");
    EXPECT_EQ(controller->GetTemporaryQueueLength(), 1u);
    EXPECT_EQ(controller->GetCurrentSkillID(), initial);
    EXPECT_EQ(controller->GetCurrentAlly(), monster->GetObjectId());
    // Empties the queue, so that the length of 0 expected at the end speaks for the second startup
    // and not for what the first one left.
    controller->ClearTemporaryStates();

    // A startup that may not play its animation goes straight to "Idle".
    controller->SetPlayStartupAnim(false);
    // The spawn animation is still in the set, so it is the flag alone that keeps the monster from
    // waiting. No skill is queued this time either.
    Enter(*monster, "Startup");
    EXPECT_EQ(StateOf(*monster), "Idle");
    EXPECT_EQ(controller->GetTemporaryQueueLength(), 0u);
}

// The rise ends by itself when its animation runs out; one whose file cannot be
// read never plays, so nothing would ever end it: the monster rises at once.
TEST_F(MonsterStateSetTest, StartupMovesOnWhenTheRiseEndsOrCannotPlay)
{
    // The expected count follows from the animation: the tenth frame begins after 9/30 s, which is
    // 300 ms, and 300 / 50 gives 6 steps. The missing file gives 0, so "Startup" must be left
    // before a single frame has run.
    const struct
    {
        const char* file;
        int framesToIdle; // 50 ms frames until "Idle"
    } cases[] = {
        {"anim.anm", 6}, // ten frames at 30 a second: the last begins at 300 ms
        {"Missing/Spawn.anm", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
        ASSERT_NE(monster, nullptr);
        ControllerMonster* controller = ControllerOf(*monster);
        controller->SetInitialSkill(controller->GetDefaultSkillId());
        // Added to the animation set directly, because here the file matters: one that can be read
        // and one that cannot.
        monster->GetAnimationSet()->AddAnimation(AnimationSet_TypeSpawn, c.file, 1.0f, 100.0f, "");

        Enter(*monster, "Startup");
        int frames = 0;
        // The limit of 40 frames, 2 s, turns a rise that never ends into a failed count instead of
        // an endless loop.
        while (StateOf(*monster) == "Startup" && frames < 40) {
            StepFrames(1, 50);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToIdle);
        EXPECT_EQ(StateOf(*monster), "UseSkillOnAlly") << "risen, with the initial skill queued";
        // With the queued skill removed, the state beneath it shows: the controller had already
        // gone on to "Idle" when it queued the skill.
        controller->ClearTemporaryStates();
        EXPECT_EQ(StateOf(*monster), "Idle");
    }
}

// EnemyFound compares the enemy it is given with the current one: the same enemy leaves the state
// alone, another one replaces it and starts the pursuit.
TEST_F(MonsterStateSetTest, AnEnemyFoundAgainChangesNothingAndANewOneIsPursued)
{
    // Self buffs are turned off, since a queued buff would make StateOf report "UseSkillOnAlly" in
    // place of the state under test.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f), {{"BuffSelfBehavior", std::string("NeverUseSkill")}});
    Character* first = SpawnHero(Vec3(13.0f, 0.0f, 10.0f));
    Character* second = SpawnHero(Vec3(10.0f, 0.0f, 13.0f));
    ASSERT_TRUE(monster != nullptr && first != nullptr && second != nullptr);
    ControllerMonster* controller = ControllerOf(*monster);

    // The first hero is handed over as the enemy on entry, so finding him again is no news to the
    // state.
    Enter(*monster, "Idle", first->GetObjectId());
    Executing(*monster)->EnemyFound(first->GetObjectId());
    EXPECT_EQ(StateOf(*monster), "Idle");
    Executing(*monster)->EnemyFound(second->GetObjectId());
    EXPECT_EQ(StateOf(*monster), "Pursue");
    EXPECT_EQ(controller->GetCurrentEnemy(), second->GetObjectId());
}

// Lets the flight come about by itself over some frames first, then repeats the situation with the
// flights used up.
TEST_F(MonsterStateSetTest, AMonsterThatFleesFromCloseEnemiesFleesWhileFlightsAreLeft)
{
    ScopedRand15Seed seed(3);
    // An enemy nearer than 5 is too close, and one flight is allowed. The anger rates for sight
    // are zero, which leaves the closeness of the hero as the trigger.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f),
                                    {{"FleeBehavior", std::string("FleeWhenEnemyClose")},
                                     {"enemyTooClose", 5.0f},
                                     {"maxFleeCount", 1},
                                     {"SightAngerRate", 0.0f},
                                     {"InnerSightAngerRate", 0.0f}});
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    // Checked before the hero exists, so that a later "Flee" can only be due to him.
    ASSERT_EQ(StateOf(*monster), "Idle");
    Character* hero = SpawnHero(Vec3(12.0f, 0.0f, 10.0f));
    ASSERT_NE(hero, nullptr);
    // The hero stands 2 units away, well within 5. StepUntil gives up after 10 steps, so the
    // expectation after it decides whether the flight came.
    StepUntil([&] { return StateOf(*monster) == "Flee"; }, 10);
    EXPECT_EQ(StateOf(*monster), "Flee");
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());

    // Raises the count up to the maximum instead of adding a fixed number, so it does not matter
    // whether the flight above has been counted yet.
    while (controller->GetFleeCount() < controller->GetMaxFleeCount())
        controller->IncrementFleeCount();
    Enter(*monster, "Idle");
    // The distance of 2 is still below 5, so the monster would have cause to flee; the used-up
    // count is what holds it in "Idle".
    Executing(*monster)->ClosestEnemyFound(hero->GetObjectId(), 2.0f);
    EXPECT_EQ(StateOf(*monster), "Idle") << "no flights left";
}

// Sends the same two orders from nobody, from a monster that is not the leader and finally from
// the leader.
TEST_F(MonsterStateSetTest, OnlyTheLeaderCommandsAnAttackOrAMove)
{
    Monster* leader = SpawnMonster(Vec3(8.0f, 0.0f, 8.0f));
    Monster* other = SpawnMonster(Vec3(8.0f, 0.0f, 12.0f));
    Monster* follower = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    Character* hero = SpawnHero(Vec3(14.0f, 0.0f, 10.0f));
    ASSERT_TRUE(leader != nullptr && other != nullptr && follower != nullptr && hero != nullptr);
    follower->SetLeader(leader->GetObjectId());
    ControllerMonster* controller = ControllerOf(*follower);
    Enter(*follower, "Roam");
    // Taken from the controller instead of assuming "Roam", so the comparison holds whichever
    // state the monster settled in.
    const std::string before = StateOf(*follower);

    // The id 0 stands for no requester. Neither order may change the state or leave a forced
    // target behind.
    for (const uint32_t requester : {0u, other->GetObjectId()}) {
        Executing(*follower)->RequestAttack(requester, hero->GetObjectId());
        Executing(*follower)->RequestMove(requester, At(4.0f, 4.0f));
        EXPECT_EQ(StateOf(*follower), before) << requester;
        EXPECT_EQ(controller->GetAngerManager().GetForcedTarget(), 0u);
    }
    // The leader's attack order works through the anger manager: the hero becomes the forced
    // target as well as the current enemy.
    Executing(*follower)->RequestAttack(leader->GetObjectId(), hero->GetObjectId());
    EXPECT_EQ(controller->GetAngerManager().GetForcedTarget(), hero->GetObjectId());
    EXPECT_EQ(StateOf(*follower), "Pursue");
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());

    // Given in the middle of the pursuit, the move takes over at once. The forced target has to go
    // with it, or the follower would still be bound to the old attack order.
    Executing(*follower)->RequestMove(leader->GetObjectId(), At(4.0f, 4.0f));
    EXPECT_EQ(StateOf(*follower), "Move");
    EXPECT_EQ(controller->GetAngerManager().GetForcedTarget(), 0u) << "the order clears the anger";
    EXPECT_NEAR((controller->GetMovePoint() - At(4.0f, 4.0f)).Length(), 0.0f, 0.001f);
}

// The remaining time decides: a confusion shorter than what is left is dropped, a longer one takes
// its place.
TEST_F(MonsterStateSetTest, AShorterConfusionDoesNotRestartTheConfusedState)
{
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    // Sets the clock alone. The monster stays in "Idle", which lets the test see whether the event
    // enters the state.
    controller->SetConfusedTime(2000);
    Executing(*monster)->Confused(1000);
    EXPECT_EQ(StateOf(*monster), "Idle");
    EXPECT_EQ(controller->GetConfusedTime(), 2000);
    // 3000 exceeds the 2000 left, so the state is entered and the time replaced, not added up:
    // 3000 remains, not 5000.
    Executing(*monster)->Confused(3000);
    EXPECT_EQ(StateOf(*monster), "Confused");
    EXPECT_EQ(controller->GetConfusedTime(), 3000);
}

// Covers the distance and height of the picked point, then two requests that no point can fulfil.
TEST_F(MonsterStateSetTest, RandomPointsLieBetweenTheRadiiOnTheFloorOrNowhere)
{
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(monster, nullptr);
    const WorldVec3 centre = At(10.0f, 10.0f);
    // Both radii are 4, so the distance must come out as 4 whatever is drawn; the seeds vary the
    // rest of the draw.
    for (const unsigned s : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ScopedRand15Seed seed(s);
        WorldVec3 point;
        ASSERT_TRUE(PickRandomPointInVicinity(point, *monster, centre, 4.0f, 4.0f, 0.0f, 0.0f)) << s;
        const Vec3 offset = point - centre;
        // Measured in the x-z plane, with the height checked on its own in the next expectation.
        EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 4.0f, 0.01f) << s;
        EXPECT_NEAR(offset.y, 0.0f, 0.01f) << "dropped to the floor";
    }
    // The first request sets a limit of 3 against radii of 2, which no draw can meet. The second
    // starts from a default position that belongs to no region.
    WorldVec3 point;
    // Closer than the radius allows, or off every region: no point.
    EXPECT_FALSE(PickRandomPointInVicinity(point, *monster, centre, 2.0f, 2.0f, 3.0f, 0.0f));
    EXPECT_FALSE(PickRandomPointInVicinity(point, *monster, WorldVec3(), 2.0f, 3.0f, 0.0f, 0.0f));
}

// A range class takes the gap between the two bodies strictly between its
// bounds; any other class the bounds 0 and 20.
TEST_F(MonsterStateSetTest, ARangeClassHoldsTheGapStrictlyBetweenItsBounds)
{
    // The monster stays at z = 10 throughout; the target is moved for each case.
    Monster* monster = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
    Monster* target = SpawnMonster(Vec3(10.0f, 0.0f, 30.0f));
    ASSERT_TRUE(monster != nullptr && target != nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    // Lower and upper bound in pairs: short 2 to 4, medium 5 to 8, long 9 to 16.
    controller->SetSkillRanges(2.0f, 4.0f, 5.0f, 8.0f, 9.0f, 16.0f);
    // The range counts from body to body, so both extents are added to the distance between the
    // centres. A gap of 2.25 puts the target at z = 10 + bodies + 2.25.
    const float bodies = monster->GetExtents() + target->GetExtents();
    struct Case
    {
        SkillUseRange range;
        float gap;
        bool inRange;
    };
    // A gap equal to a bound is out, a quarter unit past the lower bound is in. SkillUseRange_Any
    // accepts even 30, while the value 7, standing for any other class, is already out at 20.
    const Case cases[] = {
        {SkillUseRange_Short, 2.0f, false},  {SkillUseRange_Short, 2.25f, true}, {SkillUseRange_Short, 4.0f, false},
        {SkillUseRange_Medium, 5.0f, false}, {SkillUseRange_Medium, 5.25f, true},
        {SkillUseRange_Long, 9.0f, false},   {SkillUseRange_Long, 9.25f, true},  {SkillUseRange_Long, 16.0f, false},
        {SkillUseRange_Any, 30.0f, true},    {static_cast<SkillUseRange>(7), 0.0f, false},
        {static_cast<SkillUseRange>(7), 0.25f, true}, {static_cast<SkillUseRange>(7), 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.range)) + " at " + std::to_string(c.gap));
        world.SetCoords(target, WorldCoords(region, Coords::FromOrigin(Vec3(10.0f, 0.0f, 10.0f + bodies + c.gap))));
        EXPECT_EQ(controller->IsSkillInProperRange(target->GetObjectId(), c.range), c.inRange);
    }
}

// Passes each text to both parsers, so every row also shows what a parser returns for a text meant
// for the other one.
TEST_F(MonsterStateSetTest, SkillRangeTextsName)
{
    struct Case
    {
        const char* text;
        SkillUseRange range;
        int targeting;
    };
    // A text that names no range gives SkillUseRange_Any, and one that names no targeting gives 3.
    // Case matters: "LongRange" is the long range, "longrange" is not. The elements spell out Case
    // because the type of a braced list in a range-for has to be deduced from them.
    for (const Case& c : {Case{"ShortRange", SkillUseRange_Short, 3}, Case{"MediumRange", SkillUseRange_Medium, 3},
                          Case{"LongRange", SkillUseRange_Long, 3}, Case{"longrange", SkillUseRange_Any, 3},
                          Case{"BuffClosest", SkillUseRange_Any, 0}, Case{"BuffStrongest", SkillUseRange_Any, 1},
                          Case{"BuffWeakest", SkillUseRange_Any, 2}}) {
        EXPECT_EQ(SkillUseRangeFromText(c.text), c.range) << c.text;
        EXPECT_EQ(BuffAllyTargetingFromText(c.text), c.targeting) << c.text;
    }
}

} // namespace
} // namespace GAME
