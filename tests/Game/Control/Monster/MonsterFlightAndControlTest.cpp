#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateParalyze.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

using MonsterFlightTest = MonsterStateSceneTest;
using MonsterControlTest = MonsterStateSceneTest;
using MonsterDeathTest = MonsterStateSceneTest;

bool Runs(const Character& character)
{
    return character.GetActionState() == Character_ActionStateMove;
}

// With "fleeAnimChance" 100 a monster that has a flee animation first plays
// it where it stands and runs only at its end; one without runs at once.
TEST_F(MonsterFlightTest, TheFleeAnimationPlaysInPlaceAndTheRunStartsAtItsEnd)
{
    struct Case
    {
        const char* name;
        bool animation;
    };
    const Case cases[] = {{"with a flee animation", true}, {"without one", false}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* monster = SpawnMonster(Vec3(10, 0, z), {}, {{"fleeAnimChance", 100}});
        Character* hero = SpawnHero(Vec3(6, 0, z));
        ASSERT_TRUE(monster && hero);
        z += 8.0f;
        if (c.animation)
            AddAnimation(*monster, AnimationSet_TypeFlee);
        Enter(*monster, "Flee", hero->GetObjectId());
        StepFrames(1, 50);
        EXPECT_EQ(StateOf(*monster), "Flee");
        EXPECT_EQ(Runs(*monster), !c.animation) << "before the animation's end";
        EndAnimation(*monster);
        StepFrames(1, 50);
        EXPECT_EQ(StateOf(*monster), "Flee");
        EXPECT_TRUE(Runs(*monster));
        EXPECT_GT(Goal(*monster).GetRegionPosition().x, 12.0f) << "away from the hero";
        EXPECT_EQ(ControllerOf(*monster)->GetFleeCount(), 1);
    }
}

// "TowardsAllies" runs just beyond an ally that lies on the far side from
// the enemy; an ally between the monster and its enemy is passed over and
// the monster flees straight away.
TEST_F(MonsterFlightTest, AFlightTowardsAlliesSkipsAnAllyOnTheEnemysSide)
{
    struct Case
    {
        const char* name;
        float allyX;
        float leastX, mostX;
    };
    // Monster at x 8, hero at x 2, flee distance 3 with a unit of scatter;
    // just beyond an ally at x 12 means 1 to 2 units past it. Allies are
    // looked for within 5 of home, so the cases do not meet.
    const Case cases[] = {{"ally between", 5.0f, 10.0f, 12.0f}, {"ally behind", 12.0f, 13.0f, 14.0f}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* monster =
            SpawnMonster(Vec3(8, 0, z), {Text("FleeTarget", "TowardsAllies"), {"RoamDistance", 5.0f}, {"fleeDistance", 3.0f}});
        CommandLogMonster* ally = SpawnMonster(Vec3(c.allyX, 0, z));
        Character* hero = SpawnHero(Vec3(2, 0, z));
        ASSERT_TRUE(monster && ally && hero);
        z += 8.0f;
        Enter(*monster, "Flee", hero->GetObjectId());
        StepFrames(1, 50);
        ASSERT_TRUE(Runs(*monster));
        const float x = Goal(*monster).GetRegionPosition().x;
        EXPECT_GE(x, c.leastX);
        EXPECT_LE(x, c.mostX);
    }
}

// A flight ends in "Idle" when its time is up; the end restarts the flight
// delay, so a second flight waits for it.
TEST_F(MonsterFlightTest, AFlightEndsWhenItsTimeIsUpAndTheDelayHoldsTheNext)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(4, 0, 10), {{"FleeTime", 300}, {"FleeDelay", 1000}});
    Character* hero = SpawnHero(Vec3(2, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    Enter(*monster, "Flee", hero->GetObjectId());
    StepFrames(6, 50);
    EXPECT_EQ(StateOf(*monster), "Flee");
    StepFrames(2, 50);
    EXPECT_NE(StateOf(*monster), "Flee");
    EXPECT_FALSE(controller->CanFlee()) << "the delay runs";
}

// A scared monster runs from the frightener while the fear lasts, then
// returns.
TEST_F(MonsterFlightTest, AScaredMonsterRunsWhileTheFearLastsThenReturns)
{
    CommandLogMonster* monster = SpawnMonster(Vec3(8, 0, 10), {{"ViewDistance", 1.0f}, {"fleeDistance", 4.0f}});
    Character* hero = SpawnHero(Vec3(4, 0, 10));
    ASSERT_TRUE(monster && hero);
    ControllerMonster* controller = ControllerOf(*monster);
    controller->ScareMe(hero->GetObjectId(), 400.0f);
    ASSERT_EQ(StateOf(*monster), "Scared");
    EXPECT_TRUE(Runs(*monster));
    EXPECT_GT(Goal(*monster).GetRegionPosition().x, 10.5f) << "away from the hero";
    StepFrames(6, 50);
    EXPECT_EQ(StateOf(*monster), "Scared");
    StepFrames(4, 50);
    EXPECT_NE(StateOf(*monster), "Scared");
}

// A paralysed monster freezes for 4000 ms less 160 ms a unit of distance
// past a multiple of 25, then panics and runs 24 units straight away.
TEST_F(MonsterFlightTest, ParalysisLastsByDistanceAndThenThePanicRunsAway)
{
    ClearFloor();
    ASSERT_TRUE(LayOpenPathFloor(*region));
    struct Case
    {
        float distance;
        int milliseconds;
    };
    const Case cases[] = {{24.0f, 160}, {25.0f, 4000}, {3.0f, 3520}};
    float z = -20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Character* hero = SpawnHero(Vec3(0, 0, z));
        CommandLogMonster* monster = SpawnMonster(Vec3(c.distance, 0, z));
        ASSERT_TRUE(monster && hero);
        z += 15.0f;
        Enter(*monster, "Paralyze", hero->GetObjectId());
        auto* state = dynamic_cast<ControllerMonsterStateParalyze*>(ControllerOf(*monster)->GetExecutingState());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetParalysisTime(), c.milliseconds);
    }
    // The first: frozen for 160 ms, then it runs to 24 units farther away.
    Character* hero = SpawnHero(Vec3(-4, 0, 25));
    CommandLogMonster* monster = SpawnMonster(Vec3(20, 0, 25));
    ASSERT_TRUE(monster && hero);
    Enter(*monster, "Paralyze", hero->GetObjectId());
    StepFrames(3, 50);
    EXPECT_EQ(StateOf(*monster), "Paralyze");
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*monster), "Panic");
    EXPECT_TRUE(Runs(*monster));
    EXPECT_NEAR(Goal(*monster).GetRegionPosition().x, 44.0f, 1.0f);
}

// Each control effect holds the monster in its state until the effect ends;
// then the release command (where there is one) and "Return", which takes
// a monster at home straight on to "Idle".
TEST_F(MonsterControlTest, ControlEffectsEndInReturnWithTheirReleaseCommands)
{
    struct Case
    {
        const char* state;
        void (ControllerMonster::*begin)();
        void (ControllerMonster::*end)();
        int immobilizeReleases;
        int trapReleases;
    };
    const Case cases[] = {
        {"Immobile", &ControllerMonster::BeginImmobilize, &ControllerMonster::EndImmobilize, 1, 0},
        {"Trapped", &ControllerMonster::BeginTrap, &ControllerMonster::EndTrap, 0, 1},
        {"Stunned", &ControllerMonster::BeginStun, &ControllerMonster::EndStun, 0, 0},
        {"Sleeping", &ControllerMonster::BeginSleep, &ControllerMonster::EndSleep, 0, 0},
    };
    float z = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CommandLogMonster* monster = SpawnMonster(Vec3(10, 0, z));
        ASSERT_NE(monster, nullptr);
        z += 4.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        (controller->*c.begin)();
        StepFrames(2, 50);
        EXPECT_EQ(StateOf(*monster), c.state);
        (controller->*c.end)();
        EXPECT_EQ(StateOf(*monster), "Idle");
        EXPECT_EQ(monster->Commands<ReleaseImmobilizeConfigCmd>().size(), static_cast<size_t>(c.immobilizeReleases));
        EXPECT_EQ(monster->Commands<ReleaseTrapConfigCmd>().size(), static_cast<size_t>(c.trapReleases));
    }
}

// A sleeping monster loses, each update, the share (fall-off rate x
// seconds) of the anger it holds for each player: half in one 1000 ms
// update at rate 0.5, 5 % of what is left in each 100 ms update.
TEST_F(MonsterControlTest, SleepTakesAShareOfEachPlayersAngerEveryUpdate)
{
    records.Record(GameEngine::kRecordPath, {{"monsterSleepAggressionFalloffRate", std::vector<float>{0.5f, 0.5f, 0.5f}}});
    CommandLogMonster* monster = SpawnMonster(Vec3(10, 0, 10), {{"ForgiveRate", 0.0f}});
    Character* hero = SpawnHero(Vec3(2, 0, 2));
    Character* bystander = SpawnHero(Vec3(2, 0, 18));
    ASSERT_TRUE(monster && hero && bystander);
    ASSERT_NE(gGameEngine->GetPlayerManagerClient(), nullptr);
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    ControllerMonster* controller = ControllerOf(*monster);
    AngerManager& anger = controller->GetAngerManager();
    anger.AddAnger(hero->GetObjectId(), 80.0f, false);
    anger.AddAnger(bystander->GetObjectId(), 80.0f, false);
    // A second enemy's anger takes a share of the first's.
    const float held = anger.GetAnger(hero->GetObjectId());
    ASSERT_GT(held, 0.0f);
    controller->BeginSleep();
    ControllerAIState* sleeping = controller->GetExecutingState();
    sleeping->OnUpdate(1000);
    EXPECT_FLOAT_EQ(anger.GetAnger(hero->GetObjectId()), held * 0.5f);
    EXPECT_FLOAT_EQ(anger.GetAnger(bystander->GetObjectId()), 80.0f) << "not a player in the game";
    sleeping->OnUpdate(100);
    sleeping->OnUpdate(100);
    EXPECT_NEAR(anger.GetAnger(hero->GetObjectId()), held * 0.5f * 0.95f * 0.95f, 0.001f);
}

// A confused monster that cannot move still uses skills on random points
// near its home, and confusion starts and stops its effect by commands.
TEST_F(MonsterControlTest, AConfusedMonsterThatCannotMoveStillUsesSkillsOnRandomPoints)
{
    ScopedRand15Seed seed(5);
    CommandLogMonster* monster = SpawnMonster(Vec3(10, 0, 10));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    controller->Immobilize();
    StepFrames(1, 50);
    ASSERT_FALSE(controller->CanMove());
    controller->SetConfusedTime(3500);
    Enter(*monster, "Confused");
    const auto starts = [&](bool start) {
        int count = 0;
        for (const auto* command : monster->Commands<StartStopDamageEffectConfigCmd>())
            count += command->start == start && command->type == CombatAttributeType_Confusion;
        return count;
    };
    EXPECT_EQ(starts(true), 1);
    bool usedOnPoint = false;
    for (int frame = 0; frame < 60 && !usedOnPoint; ++frame) {
        StepFrames(1, 50);
        usedOnPoint = std::string(controller->GetExecutingStateName()) == "UseSkillOnPoint";
    }
    EXPECT_TRUE(usedOnPoint);
    EXPECT_FALSE(Runs(*monster));
    StepUntil([&] { return StateOf(*monster) != "Confused" && StateOf(*monster) != "UseSkillOnPoint"; }, 80);
    EXPECT_NE(StateOf(*monster), "Confused");
    EXPECT_GE(starts(false), 1) << "the end stops the effect";
}

// "Dying": one die action only while the character lives, and the dying
// skill cast by command with the "End" callback when it is ready.
TEST_F(MonsterDeathTest, DyingCastsAReadyDyingSkillAndNeverDiesTwice)
{
    struct Case
    {
        const char* name;
        bool cooling;
        size_t casts;
    };
    const Case cases[] = {{"ready", false, 1}, {"cooling down", true, 0}};
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* monster = SpawnMonster(Vec3(10, 0, z));
        ASSERT_NE(monster, nullptr);
        z += 8.0f;
        ControllerMonster* controller = ControllerOf(*monster);
        const uint32_t skillId = controller->GetDefaultSkillId();
        auto* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
        ASSERT_NE(skill, nullptr);
        controller->SetDyingSkill(skillId);
        if (c.cooling) {
            skill->ReplaceCooldownTime(5000.0f);
            skill->SetAvailability(*monster, false, false);
            ASSERT_NE(skill->GetReason(), 0);
        }
        Enter(*monster, "Dying");
        const auto casts = monster->Commands<ActivateSkillConfigCmd>();
        ASSERT_EQ(casts.size(), c.casts);
        if (!casts.empty()) {
            EXPECT_EQ(casts[0]->callbackPoint, "End");
            EXPECT_EQ(casts[0]->targetId, monster->GetObjectId());
            EXPECT_EQ(casts[0]->skillNumber, monster->GetSkillReferenceNumber(skillId));
        }
    }
}

// A monster whose character is already dying or dead gets no second die
// action from its dying state.
TEST_F(MonsterDeathTest, DyingIssuesADieActionOnlyWhileTheCharacterLives)
{
    struct Case
    {
        Character_LifeState life;
        int dieActions;
    };
    const Case cases[] = {{Character_LifeStateAlive, 1}, {Character_LifeStateDying, 0}, {Character_LifeStateDead, 0}};
    float z = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        CommandLogMonster* monster = SpawnMonster(Vec3(10, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_NE(monster, nullptr);
        z += 5.0f;
        monster->SetLifeState(c.life);
        Enter(*monster, "Dying");
        std::vector<std::string> actions;
        ControllerOf(*monster)->GetActionsAsStrings(actions);
        int dies = 0;
        for (const std::string& line : actions)
            dies += line.find("DieAction") != std::string::npos;
        EXPECT_EQ(dies, c.dieActions);
        EXPECT_EQ(StateOf(*monster), "Dying");
    }
}

// "Dying" drops the monster's own miscellaneous loot where it falls, rolled
// through the loot tables of its record; a monster without any drops nothing.
TEST_F(MonsterDeathTest, DyingDropsTheMiscellaneousLootOfTheRecord)
{
    records.Record("Records/Items/Misc/Bone.dbr", {Text("Class", "ArmorMisc_Clothing")});
    const Fields loot = {{"chanceToEquipMisc1", 100.0f},
                         {"chanceToEquipMisc1Item1", 1},
                         {"lootMisc1Item1", std::vector<std::string>{"Records/Items/Misc/Bone.dbr"}}};
    CommandLogMonster* bony = SpawnMonster(Vec3(7, 0, 4), {}, loot);
    CommandLogMonster* plain = SpawnMonster(Vec3(7, 0, 12));
    ASSERT_TRUE(bony != nullptr && plain != nullptr);
    RecordingInboundInterface drops;
    GameEngineTestPeer::SetNetworkInterface(*rules, &drops);
    const struct
    {
        CommandLogMonster* monster;
        size_t bones;
    } cases[] = {{bony, 1}, {plain, 0}};
    for (const auto& c : cases) {
        drops.calls.clear();
        Enter(*c.monster, "Dying");
        size_t bones = 0;
        for (const std::string& call : drops.calls)
            bones += call.rfind("CreateItem", 0) == 0 && call.find("Records/Items/Misc/Bone.dbr") != std::string::npos;
        EXPECT_EQ(bones, c.bones) << c.monster->GetObjectId();
        EXPECT_EQ(drops.calls.size(), c.bones);
    }
    GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
}

// "Dead" puts the treasure proxy into the world where the monster lies.
TEST_F(MonsterDeathTest, DeadPlacesTheTreasureProxyWhereTheMonsterLies)
{
    records.Record("Records/Proxies/Treasure.dbr", {Text("Class", "Proxy")});
    CommandLogMonster* monster = SpawnMonster(Vec3(7, 0, 9));
    ASSERT_NE(monster, nullptr);
    ControllerMonster* controller = ControllerOf(*monster);
    Mount();
    controller->SetTreasureProxy("Records/Proxies/Treasure.dbr", false);
    Proxy* proxy = controller->GetTreasureProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetRegion(), nullptr);
    Enter(*monster, "Dead");
    EXPECT_EQ(proxy->GetRegion(), region);
    EXPECT_EQ(proxy->GetCoords().GetOrigin(), monster->GetCoords().GetOrigin());
    // The state is final: control effects no longer reach it.
    controller->BeginStun();
    EXPECT_EQ(StateOf(*monster), "Dead");
}

} // namespace
} // namespace GAME
