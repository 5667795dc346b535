/*
 * Checks when a region's level is loaded, on which thread, and when it is dropped again. Most
 * tests write a level file, add a region for it and drive the world or the region directly; the
 * probe inside the level then tells by its createdOn which thread loaded it. A background load has
 * two stages: the loading thread finishes its part, which WaitForLoadingToFinish waits for, and
 * then the post-load pass of later frames makes the level count as loaded. The world accepts one
 * update a frame, so NextFrame comes before each direct call of World::Update.
 */
#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Thread.h"
#include "Engine/Levels/Level.h"
#include "Engine/World/Streaming/LevelLoadingThread.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Writers/MapFileWriter.h"
#include "StreamingFixture.h"
#include "Support/RecordingCalls.h"
#include "Support/WaitUntil.h"

namespace GAME {

// Gives the unload test a region's own lock, so that it can hold it from another thread. It stands
// outside the unnamed namespace, where it would be a type of this file only.
class RegionTestPeer {
public:
    static CriticalSection& LockOf(Region& region) { return region.regionLock; }
};

namespace {

// Must be the same text as in StreamProbe's constructor. If the thread had another name, no probe
// would enter the gate and a test waiting for its arrival would never go on.
constexpr const char* kLoadingThread = "Level Loading Thread";

class StreamingTest : public StreamingFixture
{
protected:
    // A view of 10 units each way around a point of the region.
    static WorldFrustum ViewOf(Region* region, const Vec3& centre = Vec3())
    {
        // The centre is in the region's own frame, so the default view lies in the middle of the
        // region's box.
        return WorldFrustum(region, BoxView(centre, 10.0f));
    }

    std::string ProbeState(Region* region)
    {
        const auto probes = Probes(region);
        // A missing or a doubled probe both give "none", so comparing the state also checks that
        // there is exactly one.
        return probes.size() == 1 ? probes[0]->state : "none";
    }

    static bool HasRenderData(Region* region)
    {
        Level* level = region->GetLevel(true);
        return level != nullptr && level->HasLoadedRenderData();
    }

    static bool LoadingThreadRuns()
    {
        const auto threads = GetNamedThreads();
        // Threads are found by name, so this sees the loading thread whoever started it.
        return std::any_of(threads.begin(), threads.end(),
                           [](const auto& thread) { return thread.second == kLoadingThread; });
    }
};

TEST_F(StreamingTest, ASeenRegionLoadsAtOnceWithRenderDataOnlyForTheFirstView)
{
    WriteLevel("levels/a.lvl");
    WriteLevel("levels/b.lvl");
    Region* a = AddRegion("levels/a.lvl");
    Region* b = AddRegion("levels/b.lvl", IntVec3(1000, 0, 0));
    NextFrame();

    // Region a is seen by the first view, b only by the second.
    world->Update({ViewOf(a), ViewOf(b)});
    for (Region* region : {a, b})
    {
        ASSERT_TRUE(region->IsLevelLoaded()) << region->GetName();
        EXPECT_FALSE(region->IsLevelLoading()) << region->GetName();
        ASSERT_EQ(Probes(region).size(), 1u);
        EXPECT_NE(Probes(region)[0]->createdOn, kLoadingThread) << region->GetName();
    }
    EXPECT_TRUE(HasRenderData(a));
    EXPECT_FALSE(HasRenderData(b));

    // Once the first view reaches b, its render data come too.
    NextFrame();
    // It takes a new frame to get here: a second update within the same frame would be ignored.
    world->Update({ViewOf(b)});
    EXPECT_TRUE(HasRenderData(b));
}

TEST_F(StreamingTest, AViewNearARegionLoadsItInTheBackgroundOnly)
{
    struct Case
    {
        float viewX; // the box spans -100 to 100; the view is 10 each way
        bool requested;
    };
    const Case cases[] = {
        {130.0f, true},  // 20 units outside: within the inflation of 55
        {200.0f, false}, // 90 units outside
    };
    WriteLevel("levels/a.lvl");
    for (const Case& c : cases)
    {
        // Drops the region of the previous case, so that each case starts with a level that is not
        // loaded.
        world->Unload();
        Region* a = AddRegion("levels/a.lvl");
        NextFrame();
        world->Update({ViewOf(a, Vec3(c.viewX, 0.0f, 0.0f))});
        EXPECT_EQ(a->GetLevel(true), nullptr) << c.viewX << ": not loaded on the calling thread";
        // With nothing requested this returns at once, and IsLoadingFinished below stays false.
        a->WaitForLoadingToFinish();
        EXPECT_EQ(a->IsLoadingFinished(), c.requested) << c.viewX;
        if (c.requested)
        {
            // The level is finished by the loading thread but not yet loaded for use; the probe is
            // looked at only after the post-load pass.
            EXPECT_TRUE(FinishPostLoad(a));
            ASSERT_EQ(Probes(a).size(), 1u);
            EXPECT_EQ(Probes(a)[0]->createdOn, kLoadingThread);
            EXPECT_TRUE(HasRenderData(a)) << "near the first view";
        }
    }
}

TEST_F(StreamingTest, EntitiesPreLoadWithinASmallerMarginThanLevels)
{
    struct Case
    {
        // The view's centre is at 15 + gap and its half size is 10, so its near face is at 5 +
        // gap. For a gap of 30 the face is at x = 35 and the probe at x = 5. The 40 that is too
        // far here would still be within the margin of 55 for loading levels.
        float gap; // from the view's face to the probe at (5, 0, 5)
        bool preLoaded;
    };
    const Case cases[] = {{30.0f, true}, {40.0f, false}};
    WriteLevel("levels/a.lvl");
    Region* a = AddRegion("levels/a.lvl");
    ASSERT_TRUE(a->LoadLevel(false));
    for (const Case& c : cases)
    {
        StreamProbe* probe = Probes(a)[0];
        // Both cases use the same probe, so the count of the first must not carry over.
        probe->preLoads = 0;
        const Frustum view = BoxView(Vec3(15.0f + c.gap, 0.0f, 5.0f), 10.0f);
        a->PreLoad(0, &view, 1, true);
        EXPECT_EQ(probe->preLoads > 0, c.preLoaded) << c.gap;
    }
}

TEST_F(StreamingTest, OneUpdateAFrameAndAtMostSixteenViews)
{
    WriteLevel("levels/a.lvl");
    Region* a = AddRegion("levels/a.lvl");
    NextFrame();

    // All seventeen views see the region, so the number of views is the only thing that can keep
    // it from loading.
    world->Update(std::vector<WorldFrustum>(17, ViewOf(a)));
    EXPECT_FALSE(a->IsLoadingFinished());
    EXPECT_FALSE(a->IsLevelLoading());
    // The frame was still counted: a second update in it does nothing.
    world->Update({ViewOf(a)});
    EXPECT_FALSE(a->IsLoadingFinished());

    NextFrame();
    world->Update(std::vector<WorldFrustum>(16, ViewOf(a)));
    EXPECT_TRUE(a->IsLevelLoaded());
}

TEST_F(StreamingTest, UnloadsAfterItsRegionsShareOfUnusedFrames)
{
    struct Case
    {
        int index;
        // For index 3, 7 x 3 = 21 and 21 mod 23 = 21, so 621 unused calls are allowed and call 622
        // unloads. For index 0 the allowance is 600 and call 601 unloads.
        int unloadedOnCall;
    };
    // 600 + (7 x index) mod 23 unused frames are allowed.
    const Case cases[] = {{0, 601}, {3, 622}};
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "levels/r" + std::to_string(i) + ".lvl";
        WriteLevel(name);
        AddRegion(name, IntVec3(1000 * i, 0, 0));
    }
    for (const Case& c : cases)
    {
        Region* region = world->GetRegion(c.index);
        ASSERT_TRUE(region->LoadLevel(false));
        ASSERT_TRUE(region->IsLevelLoaded());
        // Stops one call short of the unload, with the allowance used up exactly.
        for (int call = 1; call < c.unloadedOnCall; ++call)
            region->UpdateUsage();
        EXPECT_TRUE(region->IsLevelLoaded()) << "index " << c.index;
        EXPECT_EQ(region->GetFramesNotUpdated(), static_cast<uint32_t>(c.unloadedOnCall - 1));
        region->UpdateUsage();
        EXPECT_FALSE(region->IsLevelLoaded()) << "index " << c.index;
        EXPECT_EQ(region->GetLevelPtr(), nullptr);
    }

    // Any use starts the count again.
    Region* used = world->GetRegion(1);
    ASSERT_TRUE(used->LoadLevel(false));
    // Region 1 is allowed 607 unused calls, so 700 would unload it. Being used on every hundredth
    // call, it never gets near that.
    for (int call = 0; call < 700; ++call)
    {
        used->UpdateUsage();
        if (call % 100 == 0)
            used->GetLevel(false);
    }
    EXPECT_TRUE(used->IsLevelLoaded());
    // Unloaded regions are not counted.
    world->GetRegion(2)->UpdateUsage();
    EXPECT_EQ(world->GetRegion(2)->GetFramesNotUpdated(), 0u);
}

TEST_F(StreamingTest, UnloadWaitsWhileAnotherThreadHoldsTheRegion)
{
    WriteLevel("levels/a.lvl");
    Region* a = AddRegion("levels/a.lvl");
    ASSERT_TRUE(a->LoadLevel(false));
    ASSERT_EQ(Probes(a).size(), 1u);

    // Another thread holds the region lock.
    Gate gate;
    // The guard lives until the lambda returns, so the lock is held for as long as the gate keeps
    // the thread waiting.
    std::thread holder([a, &gate] {
        CriticalSectionLock guard(RegionTestPeer::LockOf(*a));
        gate.Pass();
    });
    // Once the thread has arrived at the gate it is sure to own the lock; without this wait the
    // calls below could run first.
    gate.WaitForArrival();
    // Region 0 is due after 600 unused calls, so about a hundred of these calls try to unload it
    // and give up.
    for (int call = 0; call < 700; ++call)
        a->UpdateUsage();
    EXPECT_TRUE(a->IsLevelLoaded()) << "the unload never waits for the lock";
    gate.Open();
    // Joining makes sure that the guard has released the lock. The count is still past the
    // allowance, so a single further call is enough to unload.
    holder.join();
    a->UpdateUsage();
    EXPECT_FALSE(a->IsLevelLoaded());
}

TEST_F(StreamingTest, ARegionWaitsInTheQueueOnceWithItsFirstRequest)
{
    WriteLevel("levels/slow.lvl");
    WriteLevel("levels/b.lvl");
    Region* slow = AddRegion("levels/slow.lvl");
    Region* b = AddRegion("levels/b.lvl", IntVec3(1000, 0, 0));
    Region* here = AddRegion("levels/b.lvl", IntVec3(2000, 0, 0));

    // The loading thread is held inside the first load.
    Gate gate;
    StreamProbe::loadGate = &gate;
    slow->BackgroundLoadLevel(false, false);
    // From here on the loading thread is busy with slow, which is no longer counted in the queue.
    // Requests made now stay queued, so the counts below are exact.
    gate.WaitForArrival();
    EXPECT_TRUE(slow->IsLevelLoading());
    EXPECT_EQ(slow->GetLevel(false), nullptr) << "handed to nobody while it loads";

    LevelLoadingThread* thread = LevelLoadingThread::Get();
    b->BackgroundLoadLevel(false, false);
    b->BackgroundLoadLevel(true, false);
    // Even a request put straight into the queue does not add the region a second time.
    thread->Enqueue(b, true);
    EXPECT_EQ(thread->GetQueueCount(), 1u);
    EXPECT_TRUE(b->IsLevelLoading());

    // A waiting region loaded on the calling thread leaves the queue.
    here->BackgroundLoadLevel(false, false);
    // These two are b and here.
    EXPECT_EQ(thread->GetQueueCount(), 2u);
    // This makes a probe while loadGate is set, but on the test's thread, which the gate does not
    // hold.
    ASSERT_TRUE(here->LoadLevel(false));
    EXPECT_EQ(thread->GetQueueCount(), 1u);
    EXPECT_FALSE(here->IsLevelLoading());
    EXPECT_TRUE(here->IsLevelLoaded());

    gate.Open();
    b->WaitForLoadingToFinish();
    // Cleared only after b has loaded: its probe also reads the pointer and passes the gate that
    // is now open. The gate is a local variable, so the pointer must not outlive this test.
    StreamProbe::loadGate = nullptr;
    slow->WaitForLoadingToFinish();
    EXPECT_TRUE(FinishPostLoad(slow));
    ASSERT_TRUE(FinishPostLoad(b));
    // The first request asked for no render data; the two later ones with true changed nothing.
    EXPECT_FALSE(HasRenderData(b)) << "the first request's flag stands";
}

TEST_F(StreamingTest, AFailedLoadLeavesNoLevelAndNoPendingRequest)
{
    Region* here = AddRegion("levels/missing.lvl");
    Region* background = AddRegion("levels/missing.lvl", IntVec3(1000, 0, 0));

    // The same failure is taken down both paths: here on the calling thread, background on the
    // loading thread.
    EXPECT_FALSE(here->LoadLevel(false));
    background->BackgroundLoadLevel(false, false);
    background->WaitForLoadingToFinish();
    for (Region* region : {here, background})
    {
        EXPECT_EQ(region->GetLevelPtr(), nullptr);
        // False after the wait as well, which is how a failed background load differs from a
        // finished one.
        EXPECT_FALSE(region->IsLoadingFinished());
        EXPECT_FALSE(region->IsLevelLoading());
        EXPECT_FALSE(world->IsRegionAwaitingPostLoad(region));
    }

    // Nothing is left pending, so the next request is served.
    WriteLevel("levels/missing.lvl");
    background->BackgroundLoadLevel(false, false);
    background->WaitForLoadingToFinish();
    EXPECT_TRUE(background->IsLoadingFinished());
    EXPECT_TRUE(here->LoadLevel(true));
    EXPECT_TRUE(HasRenderData(here));
}

TEST_F(StreamingTest, LevelsInsideTheMapFileLoadFromTheirByteRange)
{
    MapFileWriter map;
    // The returned index links a region entry to this block of level bytes; two of the regions
    // share it.
    const int levelData = map.AddData(LevelBytes("in map"));
    MapFileWriter::Region inside;
    inside.halfExtents[0] = inside.halfExtents[1] = inside.halfExtents[2] = 100;
    inside.name = "levels/inside.lvl";
    inside.level.data = levelData;
    MapFileWriter::Region background = inside;
    background.offset[0] = 1000;
    MapFileWriter::Region pastEnd = inside;
    pastEnd.offset[0] = 2000;
    // Uses no data block but a range given by hand, whose length of 1 << 20 = 1048576 bytes runs
    // far past the end of this small file.
    pastEnd.level = {-1, 60, 1u << 20};
    map.Regions({inside, background, pastEnd});
    folder.WriteFile("data/world.map", map.Build());
    // Loading a map file gives the world its region table, and without one a RegionLoader requests
    // nothing in the background.
    ASSERT_TRUE(world->Load("world.map", false, false));
    ASSERT_EQ(world->GetNumRegions(), 3);
    Region* here = world->GetRegion(0);

    ASSERT_TRUE(here->LoadLevel(false));
    EXPECT_EQ(ProbeState(here), "in map");

    // A loader's background request is served on the loading thread, under
    // the map file's lock.
    RegionLoader loader(engine->GetResourceLoader(), {world->GetRegion(1)}, false);
    // Both calls are needed on each turn: NextFrame runs the post-load pass, and Update lets the
    // loader see the loaded level and follow its markers.
    EXPECT_TRUE(WaitUntil([&] {
        NextFrame();
        loader.Update(0);
        return loader.GetIsDone();
    }));
    ASSERT_EQ(Probes(world->GetRegion(1)).size(), 1u);
    EXPECT_EQ(Probes(world->GetRegion(1))[0]->createdOn, kLoadingThread);

    // A byte range past the file's end fails the load and leaves nothing.
    EXPECT_FALSE(world->GetRegion(2)->LoadLevel(false));
    EXPECT_EQ(world->GetRegion(2)->GetLevelPtr(), nullptr);
}

TEST_F(StreamingTest, EngineFramesLoadTheViewsRegionAndAgeOutAFarOne)
{
    WriteLevel("levels/a.lvl");
    WriteLevel("levels/far.lvl");
    Region* a = AddRegion("levels/a.lvl");
    Region* far = AddRegion("levels/far.lvl", IntVec3(10000, 0, 0));
    ASSERT_TRUE(far->LoadLevel(false));

    const WorldFrustum view = ViewOf(a);
    Frame(&view);
    EXPECT_TRUE(a->IsLevelLoaded());
    EXPECT_TRUE(HasRenderData(a));

    // Region 1 may go unused for 607 frames.
    for (int frame = 1; frame < 607; ++frame)
        Frame(&view);
    // One frame above and 606 in the loop make 607, the last that the far region may go unused.
    // The next one drops it.
    EXPECT_TRUE(far->IsLevelLoaded());
    Frame(&view);
    EXPECT_FALSE(far->IsLevelLoaded());
    // The view keeps using this region, so its count never builds up.
    EXPECT_TRUE(a->IsLevelLoaded());
}

TEST_F(StreamingTest, TheLoadingThreadEndsWithTheEngine)
{
    WriteLevel("levels/a.lvl");
    Region* a = AddRegion("levels/a.lvl");
    a->BackgroundLoadLevel(false, false);
    a->WaitForLoadingToFinish();
    ASSERT_TRUE(LevelLoadingThread::HasInstantiated());
    EXPECT_TRUE(LoadingThreadRuns());

    // Shutdown ends the engine's world as well, so the pointer is cleared first to keep TearDown
    // from using it.
    world = nullptr;
    engine->Shutdown();
    EXPECT_FALSE(LevelLoadingThread::HasInstantiated());
    EXPECT_FALSE(LoadingThreadRuns());

    // The next user starts a new one.
    LevelLoadingThread::Get();
    // The new thread may take a moment to start and appear under its name, so this waits.
    EXPECT_TRUE(WaitUntil([] { return LoadingThreadRuns(); }));
    // The engine is already shut down, so the test has to end the thread it started.
    LevelLoadingThread::Shutdown();
    EXPECT_FALSE(LoadingThreadRuns());
}

} // namespace
TEST_F(StreamingTest, OnlyTheLoadingThreadPausesAfterEachEntity)
{
    WriteLevel("levels/a.lvl");
    WriteLevel("levels/b.lvl");
    Region* here = AddRegion("levels/a.lvl");
    Region* background = AddRegion("levels/b.lvl", IntVec3(1000, 0, 0));
    // Made after both levels are written, so that only the loads are recorded.
    RecordingCalls calls;

    // A forced load on the calling (main) thread never pauses.
    ASSERT_TRUE(here->LoadLevel(false));
    EXPECT_EQ(calls.Count("Level::PauseAfterEntity"), 0);
    EXPECT_FALSE(Level::IsLoadingThread());

    // The loading thread yields once per entity (the level has one).
    background->BackgroundLoadLevel(false, false);
    // The pause is counted on the other thread, so the count is read only after that load has
    // ended. The first load added none, so the 1 belongs to this one.
    background->WaitForLoadingToFinish();
    ASSERT_TRUE(background->IsLoadingFinished());
    EXPECT_EQ(calls.Count("Level::PauseAfterEntity"), 1);
}

} // namespace GAME
