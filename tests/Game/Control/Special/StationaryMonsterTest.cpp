/*
 * Checks a monster controller whose owner fights from the spot where it spawned. One fixture
 * helper spawns the monster through the shared scene, which has already run one controller frame
 * when the monster comes back. The tests then push the controller into named states or call its
 * event methods, and read the resulting state name straight afterwards or after stepping frames.
 * Position is recorded before the provocation and compared after it, because a state name alone
 * would not show that the monster had drifted.
 */
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonsterStateStartup.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateConfused.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateImmobile.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateStunned.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestPlayAnimation.h"
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestUseSkill.h"
#include "Game/Control/Special/ControllerStationaryMonster.h"
#include "Game/Control/Special/ControllerStationaryMonsterStates.h"
#include "Game/Control/Special/SpecialMonsterScene.h"

namespace GAME {
namespace {

class StationaryMonsterTest : public SpecialMonsterSceneTest
{
protected:
    // Returns null when the scene could not make the monster or its controller, so callers assert
    // on the result before using it. The caller's fields are appended after the view distance.
    CommandLogMonster* Stationary(const Vec3& at, const Fields& fields = {})
    {
        // The heroes in these tests stand 1 to 6 away, well inside a view of 10, so being out of
        // sight is not what keeps the monster at rest.
        Fields controller{{"ViewDistance", 10.0f}};
        controller.insert(controller.end(), fields.begin(), fields.end());
        return SpawnSpecial("ControllerStationaryMonster", at, controller);
    }
};

TEST_F(StationaryMonsterTest, ItsOwnSeventeenStatesAreRegisteredAndNoneOfTheMovingOnes)
{
    CommandLogMonster* monster = Stationary(Vec3(10, 0, 10));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    EXPECT_FALSE(controller->CanMove()) << "though it can walk and run";
    // The order of the rows matters: the names collected from them are compared as a whole list
    // with GetStateNames(). Five names share the go-idle class, which is how requests to move end
    // in rest.
    const std::vector<std::pair<std::string, std::type_index>> expected = {
            {"Startup", typeid(ControllerMonsterStateStartup)},
            {"Idle", typeid(ControllerStationaryMonsterStateIdle)},
            {"Pursue", typeid(ControllerStationaryMonsterStatePursue)},
            {"Attack", typeid(ControllerMonsterStateAttack)},
            {"Flee", typeid(ControllerStationaryMonsterStateGoIdle)},
            {"Return", typeid(ControllerStationaryMonsterStateGoIdle)},
            {"Dying", typeid(ControllerMonsterStateDying)},
            {"Dead", typeid(ControllerMonsterStateDead)},
            {"Stunned", typeid(ControllerMonsterStateStunned)},
            {"FollowLeader", typeid(ControllerStationaryMonsterStateGoIdle)},
            {"DefendLeader", typeid(ControllerStationaryMonsterStateGoIdle)},
            {"Move", typeid(ControllerStationaryMonsterStateGoIdle)},
            {"Paralyze", typeid(ControllerStationaryMonsterStateParalyze)},
            {"Confused", typeid(ControllerMonsterStateConfused)},
            {"Immobile", typeid(ControllerMonsterStateImmobile)},
            {"QuestPlayAnimation", typeid(ControllerMonsterStateQuestPlayAnimation)},
            {"QuestUseSkill", typeid(ControllerMonsterStateQuestUseSkill)},
    };
    std::vector<std::string> names;
    std::set<const ControllerAIState*> instances;
    for (const auto& [name, type] : expected) {
        names.push_back(name);
        // The null check has to stop the test here, since typeid on a dereferenced null pointer
        // throws. typeid gives the dynamic type, so a class derived from the expected one would
        // fail too.
        const ControllerAIState* state = controller->GetState(name);
        ASSERT_NE(state, nullptr) << name;
        EXPECT_EQ(std::type_index(typeid(*state)), type) << name;
        // A set of addresses collapses shared objects: if the five go-idle names pointed to one
        // state, the set would hold 13 entries instead of 17.
        instances.insert(state);
    }
    EXPECT_EQ(ControllerStationaryMonster::GetStateNames(), names);
    EXPECT_EQ(instances.size(), expected.size()) << "each name its own instance";
    // Names of the common monster that are not in the list above must give null here, not fall
    // back to a state that walks.
    for (const std::string& name : ControllerMonster::GetStateNames())
        if (std::find(names.begin(), names.end(), name) == names.end())
            EXPECT_EQ(controller->GetState(name), nullptr) << name;
    EXPECT_EQ(StateOf(*monster), "Idle");
}

// Whatever would move it, it stays and idles: flight, returns, following,
// a leader's move order, a trap or sleep, a stun's end, a paralysis' end.
TEST_F(StationaryMonsterTest, WhateverWouldMoveItEndsInIdle)
{
    CommandLogMonster* leader = SpawnMonster(Vec3(4, 0, 4), {{"ViewDistance", 1.0f}});
    // A flee chance of 100 takes luck out of the low health step further down.
    CommandLogMonster* monster =
            Stationary(Vec3(10, 0, 10), {{"FleeBehavior", "FleeOnLowHealth"}, {"FleeChance", 100}});
    Character* hero = SpawnHero(Vec3(15, 0, 10));
    ASSERT_TRUE(leader && monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    const WorldVec3 spot = monster->GetPathPosition();
    for (const char* name : {"Flee", "Return", "FollowLeader", "DefendLeader", "Move"}) {
        // Attack is entered before each order so that the "Idle" read afterwards is the result of
        // that order and not left over from the previous round.
        Enter(*monster, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
        Enter(*monster, name, hero->GetObjectId());
        EXPECT_EQ(StateOf(*monster), "Idle") << name;
    }

    // The move order below is given under the leader's id, so the bond is asserted first.
    monster->JoinMe(leader->GetObjectId(), -1, false, false);
    ASSERT_EQ(monster->GetLeader(), leader->GetObjectId());
    Enter(*monster, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
    controller->RequestMove(leader->GetObjectId(), WorldVec3(region, Vec3(4, 0, 10)));
    EXPECT_EQ(StateOf(*monster), "Idle") << "a leader's move order";

    Enter(*monster, "Attack", hero->GetObjectId(), 0, controller->GetDefaultSkillId());
    controller->LowHealth();
    EXPECT_EQ(StateOf(*monster), "Idle") << "fleeing on low health";

    // The monster is already idle here, so these two calls must leave the state as it is; the stun
    // that follows does change it.
    controller->BeginTrap();
    EXPECT_EQ(StateOf(*monster), "Idle") << "no trap";
    controller->BeginSleep();
    EXPECT_EQ(StateOf(*monster), "Idle") << "no sleep";

    controller->BeginStun();
    EXPECT_EQ(StateOf(*monster), "Stunned");
    controller->EndStun();
    EXPECT_EQ(StateOf(*monster), "Idle") << "the stun returns";

    // 5 away: 4000 - 160 x 5 ms of paralysis, then no panic but rest.
    Enter(*monster, "Paralyze", hero->GetObjectId());
    ASSERT_EQ(StateOf(*monster), "Paralyze");
    const int frames = StepUntil([&] { return StateOf(*monster) != "Paralyze"; }, 100);
    EXPECT_EQ(StateOf(*monster), "Idle");
    // The hero is 5 away, so the time is 4000 - 800 = 3200 ms, or 64 frames of 50 ms. The bounds
    // allow one frame to either side.
    EXPECT_GE(frames, 63) << "not before 3200 ms";
    EXPECT_LE(frames, 65);

    // Another second of frames gives a delayed reaction time to show. The distance must then be
    // exactly 0, with no tolerance.
    StepFrames(20, 50);
    EXPECT_EQ((monster->GetPathPosition() - spot).Length(), 0.0f);
}

// An enemy within reach is attacked; one out of reach sends the monster back
// to "Idle" at once each time it is found again, and it never moves.
TEST_F(StationaryMonsterTest, OnlyAnEnemyWithinReachIsAttacked)
{
    CommandLogMonster* monster = Stationary(Vec3(10, 0, 10), {{"ForgiveRate", 0.0f}});
    // Both heroes are in view, at 1 and 6 away, so reach decides between attack and rest.
    Character* near = SpawnHero(Vec3(11, 0, 10));
    Character* far = SpawnHero(Vec3(16, 0, 10));
    ASSERT_TRUE(monster && near && far);
    ControllerMonster* controller = ControllerOf(*monster);
    const uint32_t skill = controller->GetDefaultSkillId();
    const struct
    {
        const char* name;
        uint32_t enemy;
        const char* state;
    } cases[] = {{"near", near->GetObjectId(), "Attack"}, {"far", far->GetObjectId(), "Idle"}, {"nobody", 0, "Idle"}};
    for (const auto& c : cases) {
        // Resting between cases keeps the attack of the first from passing for the outcome of the
        // next.
        Enter(*monster, "Idle");
        // Pursue settles the matter on entry: the state is read with no frame stepped in between.
        // An enemy id of 0 stands for having no target and also ends in rest.
        Enter(*monster, "Pursue", c.enemy, 0, skill);
        EXPECT_EQ(StateOf(*monster), c.state) << c.name;
        if (std::string(c.state) == "Attack")
            EXPECT_EQ(controller->GetCurrentEnemy(), c.enemy);
    }

    // Only the far one now: found by its anger again and again, never chased.
    ObjectManager::Get()->DestroyObjectEx(near, __FILE__, __LINE__);
    Enter(*monster, "Idle");
    const WorldVec3 spot = monster->GetPathPosition();
    // The state is checked after each of the 60 frames, since a chase that began and ended within
    // these three seconds would be missed by a single check at the end.
    for (int frame = 0; frame < 60; ++frame) {
        StepFrames(1, 50);
        ASSERT_EQ(StateOf(*monster), "Idle") << frame;
    }
    // Without these two checks the test would also pass for a monster that never noticed the hero;
    // sight and anger show that it had a reason to chase and still stayed.
    EXPECT_TRUE(controller->HasSeenEnemy());
    EXPECT_GT(controller->GetAngerManager().GetAnger(far->GetObjectId()), 0.0f);
    EXPECT_EQ((monster->GetPathPosition() - spot).Length(), 0.0f);
    EXPECT_FALSE(monster->IsMoving());
}

} // namespace
} // namespace GAME
