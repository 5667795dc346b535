/*
 * Drives a boss controller through a small scene and checks the state names, goals, enemies and
 * music that result. The fixture lays a walkable floor and adds the records; its helpers spawn the
 * Cyclops and the main player. Script points travel as events and must be sent before the Cyclops
 * is woken, because waking chooses between the move and the roar at once. The roar lasts until a
 * test reports the end of its animation, and the next frame turns it into the charge or, with no
 * enemy left, into rest.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/EventManager.h"
#include "Game/Control/Bosses/ControllerCyclops.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/TeamManager.h"
#include "ScriptedBossScene.h"

namespace GAME {
namespace {

constexpr const char* kCyclopsMusic = "Records/Music/CyclopsRoar.dbr";

class CyclopsTest : public ScriptedBossSceneTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp returns only from that function, so this check
        // stops here before the region and records are used.
        ASSERT_NO_FATAL_FAILURE(ScriptedBossSceneTest::SetUp());
        // Room for the scattered monsters to run.
        ClearFloor();
        ASSERT_TRUE(LayOpenPathFloor(*region));
        records.Record(kCyclopsMusic, {Text("Class", "EventMusicSession"), Text("eventMusicName", "roar.mp3")});
        records.Record("Records/Creatures/Goat.dbr", {Text("Class", "AmbientCharacter"),
                                                      Text("controllerType", "Stooge"),
                                                      {"characterLife", 40.0f},
                                                      {"unloadedBoundingBoxExtents", 0.5f}});
    }

    // The music is written into the creature's record, so it has to be chosen at spawn and cannot
    // be changed by a test later.
    Monster* SpawnCyclops(const Vec3& at, const char* music = kCyclopsMusic)
    {
        // A view distance of 1 is far below the 14 or more units between Cyclops and hero at
        // spawn, so the tests name the enemy themselves through Wake or Enter.
        Monster* cyclops =
                SpawnBoss("Monster", "ControllerCyclops", at, {{"ViewDistance", 1.0f}, {"postRoarMusic", music}});
        if (cyclops != nullptr) {
            AddAnimation(*cyclops, AnimationSet_TypeSpecial);
            AddAnimation(*cyclops, AnimationSet_TypeAttack);
        }
        return cyclops;
    }
    Character* SpawnPlayer(const Vec3& at)
    {
        Character* hero = SpawnHero(at);
        // The main player is registered by object id, so the hero must exist first. On a failed
        // spawn the null goes back to the test's own assertion.
        if (hero != nullptr)
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        return hero;
    }
    static ControllerCyclops* CyclopsOf(const Monster& cyclops)
    {
        return DynamicCast<ControllerCyclops>(ControllerOf(cyclops));
    }
    static void SendScriptPoint(const std::string& name, int index, const Vec3& at, Region* region)
    {
        // The event lives on the stack and is sent by address. The tests read the points right
        // after the call, so they rely on delivery within Send.
        GameEvent_ScriptPoint event;
        event.objectName = name;
        event.index = index;
        event.coords = WorldCoords(region, Coords::FromOrigin(at));
        EventManager::Get()->Send(&event, event.eventId);
    }
    // The name with every '/' turned into '\'.
    static std::string Backslashed(std::string name)
    {
        // Works on the by-value copy, so the caller's name keeps its slashes: "a/b.dbr" comes back
        // as "a\b.dbr".
        std::replace(name.begin(), name.end(), '/', '\\');
        return name;
    }
    // Wakes the resting Cyclops; it roars first.
    static void Wake(const Monster& cyclops, uint32_t by)
    {
        // The controller has to be resting before WakeUp. The id passed on is the one the Cyclops
        // later hates most and charges at.
        Enter(cyclops, "Idle");
        CyclopsOf(cyclops)->WakeUp(by);
    }
};

// Each Cyclops keeps the script points whose event names it, its name
// compared without slashes; the latest report of an index wins.
TEST_F(CyclopsTest, EachCyclopsKeepsOnlyTheScriptPointsThatNameIt)
{
    Monster* one = SpawnCyclops(Vec3(4, 0, 4));
    Monster* two = SpawnCyclops(Vec3(14, 0, 14));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetTeam(), TeamManager::BuildTeam(3, 1));
    // Index 0 of the first Cyclops is sent twice, with x 1 here and x 5 below, and the table
    // expects 5. The second Cyclops gets its own index 0 in between and must still hold x 2.
    SendScriptPoint(Backslashed(one->GetObjectName()), 0, Vec3(1, 0, 1), region);
    SendScriptPoint(two->GetObjectName(), 0, Vec3(2, 0, 2), region);
    SendScriptPoint(one->GetObjectName(), 3, Vec3(3, 0, 3), region);
    SendScriptPoint(one->GetObjectName(), 0, Vec3(5, 0, 5), region);
    // Index 1 goes to a name that neither Cyclops has, so the lookup of index 1 on the first one
    // must fail.
    SendScriptPoint("Records/Creatures/Other.dbr", 1, Vec3(6, 0, 6), region);

    struct Case
    {
        Monster* cyclops;
        int index;
        bool known;
        float x;
    };
    const Case cases[] = {{one, 0, true, 5}, {one, 3, true, 3}, {one, 1, false, 0},
                          {two, 0, true, 2}, {two, 3, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.cyclops == one ? "one" : "two") << " #" << c.index);
        WorldCoords at;
        EXPECT_EQ(CyclopsOf(*c.cyclops)->GetScriptPoint(c.index, at), c.known);
        // The position is compared only for a known point; the x of 0 in the other cases is a
        // filler.
        if (c.known) {
            EXPECT_FLOAT_EQ(at.GetOrigin().GetRegionPosition().x, c.x);
        }
    }
}

// Woken, the Cyclops runs to script point 0; from there (or at once
// without a reachable point) the bull run roars first: foe monsters within
// 25 panic, others do not, and the post-roar music follows the roar.
TEST_F(CyclopsTest, WokenItRunsToItsSpotAndRoarsBeforeTheCharge)
{
    // Music has to be playing beforehand, or the fade-out checked at the end would have nothing to
    // act on.
    Jukebox::Get()->StartMusic();
    Monster* cyclops = SpawnCyclops(Vec3(4, 0, 10));
    Character* hero = SpawnPlayer(Vec3(18, 0, 10));
    CommandLogMonster* foe = SpawnMonster(Vec3(12, 0, 12), {{"ViewDistance", 1.0f}});
    CommandLogMonster* friendly = SpawnMonster(Vec3(4, 0, 4), {{"ViewDistance", 1.0f}});
    ASSERT_TRUE(cyclops && hero && foe && friendly);
    // From the roar at (8, 10) the foe is about 4.5 away and this one about 7.2, both well within
    // 25. Only the team can therefore explain why one panics and the other stays idle.
    friendly->SetTeam(TeamManager::InvisibleTeam());
    ControllerCyclops* controller = CyclopsOf(*cyclops);
    SendScriptPoint(cyclops->GetObjectName(), 0, Vec3(8, 0, 10), region);

    Wake(*cyclops, hero->GetObjectId());
    ASSERT_EQ(StateOf(*cyclops), "ScriptedMove");
    EXPECT_NEAR(Goal(*cyclops).GetRegionPosition().x, 8.0f, 0.5f);
    // StepUntil returns the number of frames it ran, and reaching the limit of 100 means the
    // condition never held.
    const int frames = StepUntil([&] { return StateOf(*cyclops) != "ScriptedMove"; }, 100);
    ASSERT_LT(frames, 100) << "never arrived";
    EXPECT_EQ(StateOf(*cyclops), "Roar");
    EXPECT_NEAR(cyclops->GetCoords().GetOrigin().GetRegionPosition().x, 8.0f, 0.6f);
    EXPECT_EQ(controller->GetMostHatedEnemy(), hero->GetObjectId());
    EXPECT_EQ(StateOf(*foe), "Panic");
    EXPECT_EQ(StateOf(*friendly), "Idle");
    EXPECT_EQ(Jukebox::Get()->GetEventMusic(), nullptr) << "music only after the roar";
    EXPECT_FALSE(controller->IsPlayerFocused());

    // The test ends the roar by hand. One 50 ms frame follows so that the controller can act on it
    // before its state is read.
    EndAnimation(*cyclops);
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*cyclops), "BullRun");
    EXPECT_TRUE(controller->IsPlayerFocused());
    // The Cyclops stands near x 8 and the player at x 18, so a goal beyond 12 lies clearly on the
    // player's side.
    EXPECT_GT(Goal(*cyclops).GetRegionPosition().x, 12.0f) << "charging at the player";
    ASSERT_NE(Jukebox::Get()->GetEventMusic(), nullptr);
    EXPECT_TRUE(Jukebox::Get()->IsMusicFadedOut());
}

// A point it cannot reach, or none, starts the bull run where it stands;
// with no post-roar music the roar changes no music.
TEST_F(CyclopsTest, WithoutAReachablePointTheBullRunStartsAtOnce)
{
    Jukebox::Get()->StartMusic();
    Character* hero = SpawnPlayer(Vec3(18, 0, 18));
    ASSERT_NE(hero, nullptr);
    struct Case
    {
        const char* name;
        bool point;
    };
    const Case cases[] = {{"no point", false}, {"off the floor", true}};
    // The cases share one scene and the earlier Cyclops stays in it, so the second one starts 6
    // further along, at z 9.
    float z = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Monster* cyclops = SpawnCyclops(Vec3(3, 0, z), "");
        ASSERT_NE(cyclops, nullptr);
        z += 6.0f;
        // The point is known to the controller but lies off the floor, so this case tests a failed
        // path and the other a failed lookup.
        if (c.point)
            SendScriptPoint(cyclops->GetObjectName(), 0, Vec3(40, 0, 40), region);
        Wake(*cyclops, hero->GetObjectId());
        // No frame has run since the wake, so the roar was chosen directly, with no scripted move
        // before it.
        EXPECT_EQ(StateOf(*cyclops), "Roar");
        EndAnimation(*cyclops);
        StepFrames(1, 50);
        EXPECT_EQ(StateOf(*cyclops), "BullRun");
        EXPECT_EQ(Jukebox::Get()->GetEventMusic(), nullptr);
        EXPECT_FALSE(Jukebox::Get()->IsMusicFadedOut());
    }
}

// The charge tramples living foe monsters within 2 (flung and killed) and
// any ambient creature, never the player; at its end the Cyclops attacks or
// pursues, and the next bull run roars again. "Return" turns it on the
// player.
TEST_F(CyclopsTest, TheChargeTramplesFoesAndAmbientCreaturesButNeverThePlayer)
{
    // The charge runs from x 2 to x 18 along z 10. The creatures placed later stand 0.5 to either
    // side of that line, well inside the trample range of 2.
    Monster* cyclops = SpawnCyclops(Vec3(2, 0, 10));
    Character* hero = SpawnPlayer(Vec3(18, 0, 10));
    ASSERT_TRUE(cyclops && hero);
    ControllerCyclops* controller = CyclopsOf(*cyclops);
    Wake(*cyclops, hero->GetObjectId());
    ASSERT_EQ(StateOf(*cyclops), "Roar");
    EndAnimation(*cyclops);
    StepFrames(1, 50);
    ASSERT_EQ(StateOf(*cyclops), "BullRun");

    // In the way of the charge, after the roar scattered the others.
    CommandLogMonster* foe = SpawnMonster(Vec3(9, 0, 10.5f), {{"ViewDistance", 1.0f}}, {}, 0.0f);
    CommandLogMonster* friendly = SpawnMonster(Vec3(11, 0, 9.5f), {{"ViewDistance", 1.0f}}, {}, 0.0f);
    Character* goat = Spawn("Records/Creatures/Goat.dbr", Vec3(13, 0, 10.5f), 0.0f);
    ASSERT_TRUE(foe && friendly && goat);
    // With the foe team taken away, the monster must survive and the goat must still die, which
    // separates the foe rule from the ambient rule.
    friendly->SetTeam(TeamManager::InvisibleTeam());
    goat->SetTeam(TeamManager::InvisibleTeam());

    const int frames = StepUntil([&] { return StateOf(*cyclops) != "BullRun"; }, 200);
    ASSERT_LT(frames, 200) << "the charge never ended";
    const std::string after = StateOf(*cyclops);
    // Either state is accepted, since which one follows depends on how far from the player the
    // charge stops.
    EXPECT_TRUE(after == "Attack" || after == "Pursue") << after;
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    EXPECT_FALSE(controller->IsPlayerFocused());
    EXPECT_FALSE(foe->IsAlive()) << "trampled";
    EXPECT_FALSE(goat->IsAlive()) << "an ambient creature, whatever its team";
    EXPECT_TRUE(friendly->IsAlive());
    EXPECT_TRUE(hero->IsAlive());
    // Being alive is not enough here: full life shows that the charge did not even hurt the
    // player.
    EXPECT_FLOAT_EQ(hero->GetCurrentLife(), hero->GetTotalCharAttribute(CharAttributeType_Life));

    Enter(*cyclops, "BullRun", hero->GetObjectId());
    EXPECT_EQ(StateOf(*cyclops), "Roar") << "the next bull run roars again";

    Enter(*cyclops, "Idle");
    EndAnimation(*cyclops);
    StepFrames(1, 50);
    // No enemy id is passed, so the controller has to come up with the player by itself.
    Enter(*cyclops, "Return");
    EXPECT_EQ(StateOf(*cyclops), "Attack");
    EXPECT_EQ(controller->GetCurrentEnemy(), hero->GetObjectId());
    EXPECT_EQ(controller->GetMostHatedEnemy(), hero->GetObjectId());
}

// A charge whose enemy is gone when it begins has no target: the Cyclops
// rests.
TEST_F(CyclopsTest, AChargeWithoutItsEnemyRests)
{
    Monster* cyclops = SpawnCyclops(Vec3(4, 0, 4), "");
    ASSERT_NE(cyclops, nullptr);
    // An id that no object in the scene is expected to have.
    constexpr uint32_t kGone = 987654;
    Enter(*cyclops, "BullRun", kGone);
    // The roar starts although the enemy does not exist; the missing target matters only when the
    // charge itself begins.
    ASSERT_EQ(StateOf(*cyclops), "Roar");
    EndAnimation(*cyclops);
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*cyclops), "Idle");
    EXPECT_FALSE(CyclopsOf(*cyclops)->IsPlayerFocused());
}

} // namespace
} // namespace GAME
