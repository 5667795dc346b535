#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"
#include "Game/Creatures/RespawnActivities.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Support/Game/MovementWorld.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

// A region loader that is done once the given time has passed in its updates.
class TimedRegionLoader : public NetworkRegionLoaderBase
{
public:
    explicit TimedRegionLoader(int doneAfterMs) : doneAfter(doneAfterMs) {}
    void Update(int milliseconds) override
    {
        elapsed += milliseconds;
        localState = elapsed >= doneAfter ? NRLoaderStateDone : NRLoaderStateLoading;
    }
    bool IsDone() const override { return localState == NRLoaderStateDone; }

private:
    int doneAfter;
    int elapsed = 0;
};

// A kind of activity whose regions take the given time to load.
template <typename Kind>
class TimedActivity : public Kind
{
public:
    explicit TimedActivity(int loadMs) : loadMs(loadMs) {}

protected:
    NetworkRegionLoaderBase* CreateLoader() override { return new TimedRegionLoader(loadMs); }

private:
    int loadMs;
};

// Teleports and respawns of the real hero (the main, controlled player) and of another player
// on the movement world, with loaders of known loading times, stepped 100 ms at a time.
class ActivitiesTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        MakeGameEngine();
        hero = Spawn(kHero, Vec3(4, 0, 4), 0.0f);
        other = Spawn(kHero, Vec3(6, 0, 4), 0.0f);
        ASSERT_TRUE(hero && other);
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        hero->SetIsControllingCharacter(true);
    }
    void TearDown() override
    {
        ActivityManager::Destroy();
        MovementWorldTest::TearDown();
    }
    // The world point (whole units) of a place in the region.
    IntVec3 WorldPoint(int x, int z) const
    {
        const IntVec3& offset = region->GetOffsetFromWorld();
        return IntVec3(offset.x + x, offset.y, offset.z + z);
    }

    Character* hero = nullptr;
    Character* other = nullptr;
};

// Each kind's phases: 2500 ms of dissolve (and fade) before loading; loading lasts until the
// end of the pie's second in which the regions were in, at least 1000 ms (300 ms of loading:
// placed at 1000; 2300 ms: placed 700 ms later, at 3000); 2500 ms of dissolving back in. The
// local kinds hold the mouse and the needs-sleep count until they go; the others touch neither.
TEST_F(ActivitiesTest, TeleportPhasesForEveryKind)
{
    enum Which { LocalServer, LocalClient, NonLocalServer, NonLocalClient };
    const struct
    {
        const char* name;
        Which which;
        int loadMs; // how long the regions take after the loading phase began
        int placedAt; // ms after loading began
        int endPhases; // phase 4 reached on the way to 5
    } cases[] = {
        {"local server, 300 ms", LocalServer, 300, 1000, 0},
        {"local server, 2300 ms", LocalServer, 2300, 3000, 0},
        {"local client, 300 ms", LocalClient, 300, 1000, 1},
        {"non-local server, 2300 ms", NonLocalServer, 2300, 2300, 1},
        {"non-local client", NonLocalClient, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool local = c.which == LocalServer || c.which == LocalClient;
        Character* mover = local ? hero : other;
        world.SetCoords(mover, WorldCoords(region, Coords::FromOrigin(Vec3(4, 0, 4))));
        // The loader is asked from the start: 2700 ms have passed when the loading phase begins.
        const int loadMs = 2700 + c.loadMs;
        TeleportActivity* activity = nullptr;
        switch (c.which) {
        case LocalServer: activity = new TimedActivity<TeleportLocalServerActivity>(loadMs); break;
        case LocalClient: activity = new TimedActivity<TeleportLocalClientActivity>(loadMs); break;
        case NonLocalServer: activity = new TimedActivity<TeleportNonLocalServerActivity>(loadMs); break;
        case NonLocalClient: activity = new TeleportNonLocalClientActivity(); break;
        }
        ASSERT_TRUE(activity->SetDestination(WorldPoint(15, 12).x, WorldPoint(15, 12).y, WorldPoint(15, 12).z,
                                             mover->GetObjectId()));
        EXPECT_EQ(rules->IsMouseLocked(), local);
        EXPECT_EQ(rules->NeedsSleep(), local);
        // Another machine's player: the server's word that its regions are in ends the wait.
        if (c.which == NonLocalClient)
            rules->StoC_HandleNRLoaderStateChangeInbound(mover->GetObjectId(), NRLoaderStateDone);
        activity->Update(100);
        EXPECT_EQ(activity->GetPhase(), TeleportActivity::PhaseFadeOut);
        EXPECT_TRUE(mover->IsTeleporting());
        int elapsed = 0;
        while (activity->GetPhase() == TeleportActivity::PhaseFadeOut && elapsed < 10000) {
            activity->Update(100);
            elapsed += 100;
        }
        EXPECT_EQ(elapsed, 2600) << "more than 2500 ms";
        EXPECT_EQ(mover->IsInWorld(), c.which != NonLocalServer) << "the server holds a client's player apart";
        int loading = 0;
        while (activity->GetPhase() == TeleportActivity::PhaseLoading && loading < 10000) {
            activity->Update(100);
            loading += 100;
        }
        EXPECT_EQ(loading, c.placedAt + (c.which == NonLocalClient || c.which == NonLocalServer ? 100 : 0));
        EXPECT_TRUE(mover->IsInWorld());
        EXPECT_LT((mover->GetCoords().GetOrigin().GetRegionPosition() - Vec3(15, 0, 12)).Length(), 0.01f);
        int rest = 0;
        while (!activity->IsFinished() && rest < 10000) {
            activity->Update(100);
            rest += 100;
        }
        EXPECT_EQ(rest, 2600 + 100 * c.endPhases);
        EXPECT_FALSE(mover->IsTeleporting());
        delete activity;
        EXPECT_FALSE(rules->IsMouseLocked());
        EXPECT_FALSE(rules->NeedsSleep());
    }
}

// The local kinds cover the screen of their own controlled player: rising black over the
// fade-out, black while loading, falling black over the dissolve in; another player's teleport
// (as a third client sees it) draws nothing.
TEST_F(ActivitiesTest, OnlyTheLocalTeleportFadesTheScreen)
{
    NullCanvas canvas(400, 300);
    const IntVec3 to = WorldPoint(10, 10);
    TimedActivity<TeleportLocalServerActivity> mine(0);
    TeleportNonLocalClientActivity theirs;
    ASSERT_TRUE(mine.SetDestination(to.x, to.y, to.z, hero->GetObjectId()));
    ASSERT_TRUE(theirs.SetDestination(to.x, to.y, to.z, other->GetObjectId()));
    const auto blackAlpha = [&](TeleportActivity& activity) {
        canvas.ClearCalls();
        activity.Render(canvas.Get());
        float alpha = -1.0f;
        for (const NullDeviceCall& call : canvas.Shapes())
            if (RectOf(call).width == 400.0f && RectOf(call).height == 300.0f)
                alpha = ColorOf(call).alpha;
        return alpha;
    };
    std::vector<float> seen;
    for (int step = 0; step < 16; ++step) {
        mine.Update(500);
        theirs.Update(500);
        EXPECT_EQ(blackAlpha(theirs), -1.0f) << "step " << step;
        seen.push_back(blackAlpha(mine));
    }
    // Phase 1 from the first update: 500 ms is a fifth of the fade.
    EXPECT_FLOAT_EQ(seen[1], 0.2f);
    EXPECT_FLOAT_EQ(seen[4], 0.8f);
    EXPECT_FLOAT_EQ(seen[6], 1.0f) << "loading";
    EXPECT_EQ(mine.GetPhase(), TeleportActivity::PhaseFinished);
}

// A destination in no region is refused before anything is installed: no mouse lock, no
// needs-sleep count, no activity left loading; a respawn target in no region likewise.
TEST_F(ActivitiesTest, ADestinationOutsideEveryRegionIsRefused)
{
    rules->InstallTeleportActivity(hero->GetObjectId(), 100000, 0, 100000);
    rules->InstallTeleportActivity(other->GetObjectId(), 100000, 0, 100000);
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty());
    EXPECT_EQ(rules->StartRespawnForLocalPlayer(WorldVec3()), 0u);
    rules->CtoS_StartServerRespawnInbound(other->GetObjectId(), WorldVec3());
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty());
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 0u);
    EXPECT_FALSE(rules->IsMouseLocked());
    EXPECT_FALSE(rules->NeedsSleep());
}

// A respawn fades to black over its first 1000 ms, loads for at least 1000 ms, and is ready
// then; the picture comes back at 0.001 per ms. With the server's own respawn and a client's
// one at once, the needs-sleep count ends where it began.
TEST_F(ActivitiesTest, RespawnFadesLoadsAndLeavesTheCountsAsTheyWere)
{
    auto* mine = new TimedActivity<RespawnLocalServerActivity>(300);
    auto* theirs = new TimedActivity<RespawnNonLocalServerActivity>(300);
    mine->SetTarget(WorldVec3(region, Vec3(12, 0, 12)), hero->GetObjectId());
    theirs->SetTarget(WorldVec3(region, Vec3(12, 0, 12)), other->GetObjectId());
    ActivityManager::Get().FastInstallActivity(mine);
    ActivityManager::Get().FastInstallActivity(theirs);
    EXPECT_TRUE(rules->IsMouseLocked());
    EXPECT_FALSE(rules->NeedsSleep()) << "held from the loading on";
    for (int step = 0; step < 5; ++step)
        ActivityManager::Get().Update(100);
    EXPECT_NEAR(mine->GetCurrentAlpha(), 0.4f, 0.001f) << "the fade starts at the first update";
    for (int step = 0; step < 6; ++step)
        ActivityManager::Get().Update(100);
    EXPECT_EQ(mine->GetPhase(), RespawnActivity::PhaseLoading);
    EXPECT_TRUE(rules->NeedsSleep());
    int loading = 0;
    while (!mine->IsReady() && loading < 5000) {
        ActivityManager::Get().Update(100);
        loading += 100;
    }
    EXPECT_EQ(loading, 1000);
    EXPECT_TRUE(theirs->IsReady());
    EXPECT_FLOAT_EQ(mine->GetCurrentAlpha(), 1.0f);
    ActivityManager::Get().Update(100); // the fade holds one update
    EXPECT_FLOAT_EQ(mine->GetCurrentAlpha(), 1.0f);
    ActivityManager::Get().Update(250);
    EXPECT_NEAR(mine->GetCurrentAlpha(), 0.75f, 0.001f);
    for (int step = 0; step < 10 && ActivityManager::Get().GetNumActivities() > 0; ++step)
        ActivityManager::Get().Update(100);
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 0u);
    EXPECT_FALSE(rules->NeedsSleep());
    EXPECT_FALSE(rules->IsMouseLocked());
}

} // namespace
} // namespace GAME
