// The wall-fading manager's per-region fades, on a clock the test moves and
// the engine's own frame count.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Levels/Level.h"
#include "Engine/Render/GraphicsTransparencyManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// Outdoors: `home` with a loaded neighbour `next` beside it, a loaded region
// `far` away from both, and an unloaded neighbour `closed` on its other side.
class GraphicsTransparencyManagerTest : public InitializedEngineFixture
{
protected:
    // Builds the world on a restarted clock. All four regions must exist before Connect, because
    // each is given the full list to find its neighbours in, and the manager comes last so that it
    // starts with no fades.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        ResetTimeSystem();
        InitializeTimeSystem();
        // Fades stand still while game time is paused, so it has to run before any test moves the
        // clock.
        UnpauseGameTime();
        WorldBuilder builder(world);
        home = builder.Loaded("home", IntVec3(0, 0, 0));
        next = builder.Loaded("next", IntVec3(100, 0, 0));
        far = builder.Loaded("far", IntVec3(1000, 0, 0));
        closed = builder.Unloaded("closed", IntVec3(0, 0, 100));
        Connect();
        manager = std::make_unique<GraphicsTransparencyManager>();
    }

    void TearDown() override
    {
        // The manager goes first, while the time system and the engine are still there.
        manager.reset();
        ResetTimeSystem();
        InitializedEngineFixture::TearDown();
    }

    void Connect()
    {
        // The full list is collected before any region is connected. A test that adds a region
        // later has to call this again, or the new region and its neighbours do not know of each
        // other.
        std::vector<Region*> all;
        for (int i = 0; i < world.GetNumRegions(); ++i)
            all.push_back(world.GetRegion(i));
        for (Region* region : all)
            region->BuildRegionConnectivity(all);
    }

    // One engine frame after `milliseconds` of machine time, then the target.
    void Frame(int milliseconds, Region* target)
    {
        // The order matters: the clock moves, the engine update turns that into frame time and a
        // new frame count, and only then does the manager see the target and advance its fades by
        // that span.
        clock.Advance(milliseconds);
        engine->Update(nullptr, false);
        manager->SetTargetPosition(WorldVec3(target, Vec3(1, 2, 3)));
    }

    float Amount(const Region* region) const { return manager->GetRegionBlendAmount(region); }

    FakeClock clock;
    World world;
    Region* home = nullptr;
    Region* next = nullptr;
    Region* far = nullptr;
    Region* closed = nullptr;
    std::unique_ptr<GraphicsTransparencyManager> manager;
};

TEST_F(GraphicsTransparencyManagerTest, OutdoorsTheTargetAndItsLoadedNeighboursFadeInOver350Milliseconds)
{
    struct Step
    {
        int milliseconds;
        Region* target;
        float home, next, far, closed;
    };
    // Each step changes an amount by its time over 350: 175 gives 0.5, 70 gives 0.2 and 280 gives
    // 0.8. The third step shows that amounts stop at 1. `closed` stays at 0 because a neighbour
    // that is not loaded does not take part.
    const Step steps[] = {
        {175, home, 0.5f, 0.5f, 0.0f, 0.0f},
        {175, home, 1.0f, 1.0f, 0.0f, 0.0f},
        {175, home, 1.0f, 1.0f, 0.0f, 0.0f},
        // Moving away: the old regions fade out as the new one fades in.
        {70, far, 0.8f, 0.8f, 0.2f, 0.0f},
        {280, far, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        Frame(step.milliseconds, step.target);
        EXPECT_FLOAT_EQ(Amount(home), step.home) << "step " << index;
        EXPECT_FLOAT_EQ(Amount(next), step.next) << "step " << index;
        EXPECT_FLOAT_EQ(Amount(far), step.far) << "step " << index;
        EXPECT_FLOAT_EQ(Amount(closed), step.closed) << "step " << index;
        ++index;
    }
}

TEST_F(GraphicsTransparencyManagerTest, TheFadesAdvanceOncePerEngineFrame)
{
    Frame(175, home);
    // Second call within the same frame; it may move the position but not the fade.
    manager->SetTargetPosition(WorldVec3(home, Vec3(4, 5, 6)));
    clock.Advance(175);
    // Game time advances by another 175 but the engine's frame count does not. If the manager went
    // by time alone, `home` would be at 1 after the next call.
    UpdateTime();
    manager->SetTargetPosition(WorldVec3(home, Vec3(7, 8, 9)));
    EXPECT_FLOAT_EQ(Amount(home), 0.5f);
    // The position is kept every time.
    EXPECT_EQ(manager->GetTargetPosition().GetRegionPosition(), Vec3(7, 8, 9));
}

TEST_F(GraphicsTransparencyManagerTest, PausedGameTimeChangesNothing)
{
    Frame(175, home);
    PauseGameTime();
    Frame(175, home);
    Frame(175, far);
    EXPECT_FLOAT_EQ(Amount(home), 0.5f);
    EXPECT_FLOAT_EQ(Amount(far), 0.0f);
    UnpauseGameTime();
    // The fade resumes from 0.5 and adds 70 / 350 = 0.2. Had the 350 paused milliseconds counted,
    // `home` would already be full.
    Frame(70, home);
    EXPECT_FLOAT_EQ(Amount(home), 0.7f) << "the paused span does not count";
}

TEST_F(GraphicsTransparencyManagerTest, UndergroundOnlyTheTargetsOwnRegionFadesIn)
{
    // A grid in its level is what makes `home` count as underground, which the next line confirms.
    home->GetLevel(false)->NewGrid(4, 2, 4);
    ASSERT_TRUE(home->IsUnderground());
    // From outdoors next door the underground region is a loaded neighbour.
    Frame(350, next);
    ASSERT_FLOAT_EQ(Amount(home), 1.0f);
    ASSERT_FLOAT_EQ(Amount(next), 1.0f);
    // The same two regions with the target moved across. `home` stays full as the target's own
    // region, while `next` loses 175 / 350 = 0.5 although it is still a loaded neighbour.
    Frame(175, home);
    EXPECT_FLOAT_EQ(Amount(home), 1.0f);
    EXPECT_FLOAT_EQ(Amount(next), 0.5f) << "a neighbour fades out underground";
}

TEST_F(GraphicsTransparencyManagerTest, ARegionNewToTheWorldStartsAtZeroAndFadesIn)
{
    Frame(350, home);
    // Added after the manager has run a frame, so the amounts it keeps do not reach this region
    // yet. Asking for it must give 0 and not read past their end.
    Region* added = WorldBuilder(world).Loaded("added", IntVec3(0, 0, -100));
    Connect();
    EXPECT_FLOAT_EQ(Amount(added), 0.0f) << "past the amounts kept so far";
    Frame(175, added);
    EXPECT_FLOAT_EQ(Amount(added), 0.5f);
    Frame(175, added);
    EXPECT_FLOAT_EQ(Amount(added), 1.0f);
}

TEST_F(GraphicsTransparencyManagerTest, WithoutATargetRegionOrAWorldThePositionIsKeptAndNothingFades)
{
    EXPECT_FLOAT_EQ(Amount(nullptr), 0.0f);
    Frame(175, home);
    // Time passes but neither direction applies: a fade in would bring `home` to 1 and a fade out
    // to 0, yet it stays at 0.5.
    Frame(175, nullptr);
    EXPECT_EQ(manager->GetTargetPosition().GetRegion(), nullptr);
    EXPECT_EQ(manager->GetTargetPosition().GetRegionPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(Amount(home), 0.5f);

    // A region built on its own, belonging to no world, so there is no set of regions to fade; the
    // position is still taken over.
    Region alone(ABBox(Vec3(), Vec3(10, 10, 10)));
    Frame(175, &alone);
    EXPECT_EQ(manager->GetTargetPosition().GetRegion(), &alone);
    EXPECT_FLOAT_EQ(Amount(home), 0.5f);
}

} // namespace
} // namespace GAME
