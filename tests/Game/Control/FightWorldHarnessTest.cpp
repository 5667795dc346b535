/*
 * Checks the test world itself: stepping frames drives an attached controller, attaching refuses
 * objects that are not controllers, and a pinned seed holds for one scope. Where a creature is
 * needed, it is spawned first, then given its controller, and only then stepped. Events are read
 * from a log that fills while the frames run.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

using FightWorldHarnessTest = FightWorldTest;

// The frames reach the controller through the region's update: a wolf
// whose life is gone dies in the next frame, and its controller's death
// event goes out once.
TEST_F(FightWorldHarnessTest, FramesRunTheControllersThroughTheWorld)
{
    CreatureEventLog events;
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    ASSERT_NE(Attach(*wolf, "ControllerAI"), nullptr);
    StepFrames(2, 50);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateAlive);

    wolf->SubtractLife(wolf->GetCurrentLife(), PlayStatsDamageType{}, true);
    StepFrames(1, 50);
    EXPECT_FALSE(wolf->IsAlive());
    // Three more frames give a repeated event time to show up; the count below must still be 1.
    StepFrames(3, 50);
    int killed = 0;
    for (const auto& entry : events.entries)
        killed += entry.id == 12 && entry.objectId == wolf->GetObjectId();
    EXPECT_EQ(killed, 1);
}

TEST_F(FightWorldHarnessTest, ControllersComeFromRecordsAndOnlyControllersAttach)
{
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    controllerRecords.AI("Records/Controllers/Far.dbr", 31.0f);
    records.Record("Records/Items/Stone.dbr", {Text("Class", "Object")});
    // Both refusals come before the real attach: a record whose class is a plain Object, and a
    // class name that is no controller.
    EXPECT_EQ(Attach(*wolf, "Records/Items/Stone.dbr"), nullptr);
    EXPECT_EQ(Attach(*wolf, "Character"), nullptr);
    auto* controller = AttachAs<ControllerAI>(*wolf, "Records/Controllers/Far.dbr");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(wolf->GetControllerId(), controller->GetObjectId());
    EXPECT_EQ(controller->GetParentId(), wolf->GetObjectId());
}

TEST_F(FightWorldHarnessTest, SeedsArePinnedForTheirScope)
{
    std::vector<int> first, second;
    {
        ScopedRand15Seed pin(77);
        first = {Rand15(), Rand15(), Rand15()};
    }
    {
        ScopedRand15Seed pin(77);
        second = {Rand15(), Rand15(), Rand15()};
    }
    EXPECT_EQ(first, second);

    RandomUniform& game = gGameEngine->GetRandomGen();
    game.Seed(5);
    const uint32_t before = game.GetState();
    float a = 0, b = 0;
    {
        ScopedGameSeed pin(123);
        a = game.FGenerate(0.0f, 1.0f);
    }
    // The end of the scope has put the earlier state back, so the draw inside it left no mark on
    // the game's own sequence.
    EXPECT_EQ(game.GetState(), before);
    {
        ScopedGameSeed pin(123);
        b = game.FGenerate(0.0f, 1.0f);
    }
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace GAME
