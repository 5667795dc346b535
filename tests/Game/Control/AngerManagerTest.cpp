/*
 * Checks how an AngerManager turns added anger, passing time and distance into a table of enemies
 * and a chosen target. Each test spawns heroes near one monster and passes their object ids to the
 * manager, then reads the result through GetAnger, GetEntries and GetNewTarget. The manager must
 * be given its owner's id first, which the fixture does. Calls build on each other: an addition
 * lowers the anger of enemies already held, and the target picked by one GetNewTarget call weighs
 * more in the next, so the order of calls within a test is part of what it checks.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/AngerManager.h"
#include "Game/Creatures/Monster.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {
namespace {

// A monster's table against heroes standing near it in the fight world.
class AngerManagerTest : public MonsterStateSceneTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper stops
        // this one too, before it spawns into a scene that is not ready.
        ASSERT_NO_FATAL_FAILURE(MonsterStateSceneTest::SetUp());
        owner = SpawnMonster(Vec3(10.0f, 0.0f, 10.0f));
        ASSERT_NE(owner, nullptr);
        anger.SetParent(owner->GetObjectId());
    }

    // Returns the id, or 0 if spawning failed. EXPECT is used because the ASSERT macros return
    // without a value and cannot stand in a function that returns one.
    uint32_t Hero(float x, float z)
    {
        Character* hero = SpawnHero(Vec3(x, 0.0f, z));
        EXPECT_NE(hero, nullptr);
        return hero != nullptr ? hero->GetObjectId() : 0;
    }

    Monster* owner = nullptr;
    AngerManager anger;
};

TEST_F(AngerManagerTest, AddingAngerClampsAndTakesASharedPartFromTheOthers)
{
    const uint32_t a = Hero(12.0f, 10.0f);
    const uint32_t b = Hero(10.0f, 12.0f);
    const uint32_t c = Hero(8.0f, 10.0f);

    anger.AddAnger(a, 80.0f, true);
    anger.AddAnger(a, 80.0f, true);
    EXPECT_FLOAT_EQ(anger.GetAnger(a), 100.0f) << "clamped at the maximum";
    anger.Clear();

    // Three at 50: each later addition took its share from the earlier ones.
    const float cAmount = 50.0f;
    // An addition takes amount / entries x 0.7 from each other entry, with the added one counted
    // among the entries. Working backwards from 50 each: c's 50 takes 11.667 from a and b, so b
    // starts at 61.667; that takes 21.583 from a, so a starts at 83.25. This holds only if they
    // are added in the order a, b, c, and all stay below the clamp at 100.
    const float bAmount = 50.0f + cAmount / 3.0f * 0.7f;
    const float aAmount = 50.0f + bAmount / 2.0f * 0.7f + cAmount / 3.0f * 0.7f;
    anger.AddAnger(a, aAmount, true);
    anger.AddAnger(b, bAmount, true);
    anger.AddAnger(c, cAmount, true);
    for (const uint32_t id : {a, b, c})
        ASSERT_NEAR(anger.GetAnger(id), 50.0f, 0.001f);

    // 30 / 3 x 0.7 = 7, so b and c fall from 50 to 43 while a gains the full 30.
    anger.AddAnger(a, 30.0f, true);
    EXPECT_NEAR(anger.GetAnger(a), 80.0f, 0.001f);
    EXPECT_NEAR(anger.GetAnger(b), 43.0f, 0.001f);
    EXPECT_NEAR(anger.GetAnger(c), 43.0f, 0.001f);
}

TEST_F(AngerManagerTest, DecayRunsBelowZeroOnceAndTheNextUpdateRemovesTheEntry)
{
    const uint32_t a = Hero(12.0f, 10.0f);
    anger.AddAnger(a, 10.0f, true);

    // Each update takes 200 / 1000 x 50 = 10. The entry survives at 0 and at -10, and the third
    // update removes it. That differs from SubtractAnger, which drops an entry as soon as it
    // reaches exactly 0.
    const float expected[] = {0.0f, -10.0f};
    for (const float value : expected) {
        anger.Update(200, 50.0f, false, false);
        ASSERT_EQ(anger.GetEntries().count(a), 1u);
        EXPECT_NEAR(anger.GetAnger(a), value, 0.001f);
        EXPECT_NEAR(anger.GetAngerDiff(a), -10.0f, 0.001f);
    }
    anger.Update(200, 50.0f, false, false);
    EXPECT_EQ(anger.GetEntries().count(a), 0u);
}

TEST_F(AngerManagerTest, AFarEnemyStaysUntilTheNextUpdateMeasuresIt)
{
    // An offset of 30 and 51.96 puts the hero about 60 away. The assertion measures path positions
    // after spawning, so the test does not rest on the requested point.
    const uint32_t far = Hero(10.0f + 60.0f * 0.5f, 10.0f + 60.0f * 0.866f);
    ASSERT_GT((ObjectManager::Get()->GetObject<Character>(far)->GetPathPosition() - owner->GetPathPosition()).Length(),
              50.0f);
    anger.AddAnger(far, 40.0f, true);
    EXPECT_FLOAT_EQ(anger.GetAnger(far), 40.0f);
    // With a decay of 0, distance is what removes the entry and not lost anger. An id without an
    // entry then reads as 0.
    anger.Update(200, 0.0f, false, false);
    EXPECT_EQ(anger.GetEntries().count(far), 0u);
    EXPECT_FLOAT_EQ(anger.GetAnger(far), 0.0f);
}

TEST_F(AngerManagerTest, TheMostHatedCountsDoubleAgainstTheTolerance)
{
    const uint32_t current = Hero(12.0f, 10.0f);
    const uint32_t newcomer = Hero(10.0f, 12.0f);
    anger.AddAnger(current, 20.0f, true);
    // This call also makes the hero the current target, which the double weight below depends on.
    ASSERT_EQ(anger.GetNewTarget(10.0f, false, false, 1000, false, false),
              ObjectManager::Get()->GetObject<Character>(current));
    // The newcomer's 9 takes 9 / 2 x 0.7 from the current target's 20.
    anger.AddAnger(newcomer, 9.0f, true);
    // The current target stands at 20 - 3.15 = 16.85, so this takes 10.85 and leaves 6. Doubled,
    // that is 12: above the tolerance of 10 and above the newcomer's 9.
    anger.SubtractAnger(current, 20.0f - 9.0f / 2.0f * 0.7f - 6.0f, true);
    ASSERT_NEAR(anger.GetAnger(current), 6.0f, 0.001f);
    ASSERT_NEAR(anger.GetAnger(newcomer), 9.0f, 0.001f);

    Character* chosen = anger.GetNewTarget(10.0f, false, false, 1000, false, false);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetObjectId(), current);
    EXPECT_FLOAT_EQ(anger.GetEntries().at(current).weight, 2.0f);
    EXPECT_FLOAT_EQ(anger.GetEntries().at(newcomer).weight, 1.0f);

    // Without a current target the newcomer at 9 is below the tolerance.
    anger.SubtractAnger(current, 100.0f, true);
    EXPECT_EQ(anger.GetNewTarget(10.0f, false, false, 1000, false, false), nullptr);
}

TEST_F(AngerManagerTest, ForcedTargetsClearingExactZeroAndTies)
{
    const uint32_t a = Hero(12.0f, 10.0f);
    const uint32_t b = Hero(10.0f, 12.0f);
    // The tie below is settled by the lower id, so the test needs a to have it.
    ASSERT_LT(a, b);

    anger.SetMostHatedEnemy(b);
    Character* forced = anger.GetNewTarget(10.0f, false, false, 1000, false, false);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->GetObjectId(), b) << "a forced target needs no anger";
    // Clear must drop the forced target as well as the entries; otherwise the next call would
    // still return b.
    anger.Clear();
    EXPECT_EQ(anger.GetNewTarget(10.0f, false, false, 1000, false, false), nullptr);

    anger.AddAnger(a, 30.0f, true);
    anger.SubtractAnger(a, 30.0f, true);
    EXPECT_EQ(anger.GetEntries().count(a), 0u) << "exactly 0 removes the entry";

    // Equal anger (b's 40 takes 14 of a's 54): the lower id first.
    anger.AddAnger(a, 54.0f, true);
    anger.AddAnger(b, 40.0f, true);
    ASSERT_NEAR(anger.GetAnger(a), anger.GetAnger(b), 0.001f);
    Character* tie = anger.GetNewTarget(10.0f, false, false, 1000, false, false);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetObjectId(), a);
}

// The table names characters by id: one destroyed while hated is dropped by
// the next look, never followed.
TEST_F(AngerManagerTest, AnEnemyDestroyedWhileHatedLeavesTheTable)
{
    const uint32_t a = Hero(12.0f, 10.0f);
    const uint32_t b = Hero(10.0f, 12.0f);
    anger.AddAnger(a, 90.0f, true);
    anger.AddAnger(b, 30.0f, true);
    ASSERT_EQ(anger.GetNewTarget(10.0f, false, false, 1000, false, false)->GetObjectId(), a);
    // Makes the manager name the hero twice, as an entry and as the forced target, so both
    // references must cope with its destruction.
    anger.SetMostHatedEnemy(a);

    ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(a), __FILE__, __LINE__);
    // b's 30 is above the tolerance of 10, so it is chosen once a no longer resolves to a
    // character.
    Character* next = anger.GetNewTarget(10.0f, false, false, 1000, false, false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetObjectId(), b);
    anger.Update(200, 0.0f, false, false);
    EXPECT_EQ(anger.GetForcedTarget(), 0u);
    EXPECT_EQ(anger.GetEntries().count(a), 0u);
    EXPECT_FLOAT_EQ(anger.GetAnger(a), 0.0f);
    // Adding anger for an id whose object is gone must not create a new entry.
    anger.AddAnger(a, 50.0f, true);
    EXPECT_EQ(anger.GetEntries().count(a), 0u);
}

} // namespace
} // namespace GAME
