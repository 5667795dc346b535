/*
 * Checks how a resource manager shares resources by name, counts their references and gives their
 * data back. The tests move a clock and a frame counter by hand, so delays and ages are exact
 * numbers rather than real waiting. Deletion goes by the time since the last release, eviction by
 * frames since use or touch, and both eviction and reload also respect the fences that threads
 * publish. Where a second thread or the loader takes part, events hand control back and forth, so
 * each check runs at a known point of the other thread's work.
 */
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Support/ResourceFixture.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

// The manager, loader, log, clock, frame counter and file table that the tests use are inherited
// from ResourceFixture. The log counts initialize, destroy and delete calls, which lets a test
// tell freed data from a deleted resource object.
class ResourceManagerTest : public ResourceFixture
{
protected:
    // Moves the clock and samples it, as a frame does.
    void Advance(int milliseconds)
    {
        // The clock has to move before UpdateTime samples it, or the sample would still hold the
        // old time.
        clock.Advance(milliseconds);
        UpdateTime();
    }

    // Leaves the resource with one reference, its data loaded, and the current frame recorded as
    // its last use. Tests that care about age must therefore set the frame counter before calling
    // this.
    TestResource* LoadAndUse(const std::string& name)
    {
        TestResource* resource = manager.Load(name);
        resource->EnsureAvailable();
        return resource;
    }

    // Searches a snapshot of the manager's list, so asking does not itself add a reference, as
    // another load of the name would.
    unsigned References(const std::string& name) const
    {
        std::vector<ResourceReference> list;
        manager.AppendResourceList(list);
        for (const ResourceReference& reference : list)
        {
            if (reference.resource->GetFileName() == name)
                return reference.referenceCount;
        }
        // Stands for "not in the list", which must differ from 0: an unreferenced resource stays
        // listed with a count of 0 until its delay has passed.
        return 0xFFFFFFFFu;
    }
};

TEST_F(ResourceManagerTest, SharesByNameAndDeletesUnreferencedAfterTheDelay)
{
    // Times in this test: a is released at 1000, b at 3000, and the purges run at 6000, 6001 and
    // 8001.
    Advance(1000);
    const Resource* a = manager.LoadResource("a.tex");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.LoadResource("a.tex"), a);
    const Resource* b = manager.LoadResource("b.tex");
    EXPECT_NE(b, a);
    EXPECT_EQ(References("a.tex"), 2u);
    EXPECT_EQ(a->GetLoadedState(), Resource::LoadStateNotLoaded) << "creating a resource loads nothing";
    EXPECT_EQ(a->GetResourceLoader(), &loader);

    manager.UnloadResource(a);
    manager.UnloadResource(a);
    manager.UnloadResource(a); // one too many: ignored
    manager.UnloadResource(nullptr);
    // The two loads were matched by the first two releases. The third must not wrap the unsigned
    // count, and the entry stays listed at 0.
    EXPECT_EQ(References("a.tex"), 0u);
    Advance(2000);
    manager.UnloadResource(b);

    // a was released at 1000 and b at 3000; both are kept for 5000 ms.
    clock.Advance(3000);
    // At 6000 a has waited exactly 5000 ms, which is not yet enough: the delay has to be exceeded.
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 0);
    // At 6001 a has waited 5001 ms and goes, while b has waited 3001 ms and stays with no
    // references.
    clock.Advance(1);
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 1);
    EXPECT_EQ(References("b.tex"), 0u);
    EXPECT_EQ(manager.GetNumResources(), 1u);

    // The name is free again: a new resource takes it.
    EXPECT_EQ(References("a.tex"), 0xFFFFFFFFu);
    manager.LoadResource("a.tex");
    EXPECT_EQ(References("a.tex"), 1u);
    // At 8001 b has waited 5001 ms and goes. The new a.tex is referenced, so it is the one
    // resource left.
    clock.Advance(2000);
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 2);
    EXPECT_EQ(manager.GetNumResources(), 1u);
}

TEST_F(ResourceManagerTest, NameRequestedAgainWithinTheDelayKeepsItsData)
{
    TestResource* resource = LoadAndUse("a.tex");
    manager.UnloadResource(resource);
    Advance(3000);
    // 3000 ms is within the delay, so the same object comes back with its data still loaded.
    EXPECT_EQ(manager.LoadResource("a.tex"), resource);
    EXPECT_TRUE(resource->GetIsLoaded(false));

    // 13000 ms after the first release, far beyond the delay. A stale entry in the unreferenced
    // list would get the resource deleted here.
    Advance(10000);
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 0) << "a referenced resource left the unreferenced list";
    EXPECT_EQ(log.initializeCalls, 1);

    // The delay starts afresh with this second release, so 5001 ms from now is enough.
    manager.UnloadResource(resource);
    Advance(5001);
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 1);
    EXPECT_EQ(log.destroyCalls, 1) << "deleting a loaded resource frees its data";
}

TEST_F(ResourceManagerTest, UnreferencedResourceIsNotDeletedWhileTheLoaderLoadsIt)
{
    TestResource* resource = manager.Load("a.tex");
    Event entered(false);
    Event release(false);
    // The gate stops the load halfway: the loader signals entered and then waits for release,
    // which gives the test a load in progress for as long as it needs one.
    resource->SetGate(&entered, &release);
    // The reference is dropped before queueing, so the loader's work is the only thing left that
    // can keep the resource.
    manager.UnloadResource(resource);
    loader.EnqueueResource(resource, ResourcePriority::Normal);
    loader.StartThread();
    entered.Wait();

    // 6000 ms is past the delay, so age no longer explains why the resource survives the purge.
    Advance(6000);
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 0);

    release.SetSignaled();
    EXPECT_TRUE(resource->GetIsLoaded(true));
    // Data can count as loaded while the loader is still finishing the entry. Waiting for the
    // queue flag and the lock makes sure the next purge finds the resource idle. A successful
    // TryLock leaves the lock held, hence the Unlock that follows.
    ASSERT_TRUE(WaitUntil([&] { return !resource->GetInLoadingQueue() && resource->TryLock(); }));
    resource->Unlock();
    manager.UnloadUnreferencedResources();
    EXPECT_EQ(log.deletes, 1);
}

TEST_F(ResourceManagerTest, EvictionVisitsOneFifthOfTheResourcesPerCall)
{
    std::vector<TestResource*> resources;
    for (int i = 0; i < 12; ++i)
        resources.push_back(LoadAndUse("r" + std::to_string(i)));
    // At frame 10 the uses lie more than 5 frames back, and the fence comes after them, so which
    // slice a call visits is all that decides.
    frames.Set(10);
    BaseResourceManager::SetThreadUnloadFence();

    // Slices of ceil(12 / 5) = 3: 0-2, 3-5, 6-8, 9-11 and none.
    for (int call = 0; call < 5; ++call)
    {
        manager.EvictOldResources(0xFFFFFFFFu, 5, 0, 0);
        // After call 0 entries 0 to 2 are unloaded and 3 to 11 remain. Call 3 makes the bound 12,
        // so nothing remains, and call 4 finds an empty slice.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(resources[i]->GetIsLoaded(false), i >= 3 * (call + 1)) << "call " << call << " entry " << i;
    }
}

TEST_F(ResourceManagerTest, EvictionSelectsByAgeAndVideoMemory)
{
    // The first three numbers describe the resource and the next three are limits passed to the
    // eviction. An age must exceed its limit, and exceeding either one is enough; 0xFFFFFFFF
    // switches a limit off. Used at 70 gives age 30, over 20, even if touched at 95. Touched at 95
    // gives age 5, over 3, but touched at 98 gives only 2.
    struct Case
    {
        unsigned usedFrame;
        unsigned touchedFrame;
        unsigned videoMemory;
        unsigned touchedAge;
        unsigned usedAge;
        unsigned minVideoMemory;
        bool evicted;
    };
    // Evicted at frame 100.
    const Case cases[] = {
        {90, 90, 0, 20, 20, 0, false},
        {70, 70, 0, 0xFFFFFFFFu, 20, 0, true},
        {70, 95, 0, 0xFFFFFFFFu, 20, 0, true},
        {95, 95, 0, 3, 0xFFFFFFFFu, 0, true},
        {95, 98, 0, 3, 0xFFFFFFFFu, 0, false},
        {70, 70, 8192, 0xFFFFFFFFu, 20, 8192, false},
        {70, 70, 8193, 0xFFFFFFFFu, 20, 8192, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // A manager of its own for each case keeps the resource alone in the list, so it falls in
        // the first slice and one call reaches it.
        TestResourceManager caseManager(&loader, &log);
        TestResource* resource = caseManager.Load("a.tex");
        resource->SetVideoMemory(c.videoMemory);
        // Use comes first and touch second, because using also counts as touching. The later touch
        // moves the touched frame alone, which the case with 70 and 95 relies on.
        frames.Set(c.usedFrame);
        resource->EnsureAvailable();
        frames.Set(c.touchedFrame);
        resource->MarkAsTouched();
        frames.Set(100);
        // Without a fence after the use, the data would be held whatever its age.
        BaseResourceManager::SetThreadUnloadFence();

        caseManager.EvictOldResources(c.touchedAge, c.usedAge, c.minVideoMemory, 200);
        EXPECT_EQ(!resource->GetIsLoaded(false), c.evicted) << "case " << i;
        // An evicted resource may not be queued again for 200 frames, so 100 + 200 = 300. One that
        // stays keeps 0.
        EXPECT_EQ(resource->GetNoEnqueueBeforeFrame(), c.evicted ? 300u : 0u) << "case " << i;
    }
}

TEST_F(ResourceManagerTest, EvictionLeavesDataNewerThanTheOldestFence)
{
    TestResource* resource = LoadAndUse("a.tex");
    frames.Set(50);
    // All limits are 0 and the data is old, so the missing fence is the only thing that protects
    // it.
    manager.EvictOldResources(0, 0, 0, 0);
    EXPECT_TRUE(resource->GetIsLoaded(false)) << "used after the last fence";

    BaseResourceManager::SetThreadUnloadFence();
    // The first call has already moved on from the slice with the resource, so it takes a full
    // round of calls to be sure of visiting it again.
    for (unsigned call = 0; call < BaseResourceManager::kNumSlices; ++call)
        manager.EvictOldResources(0, 0, 0, 0);
    EXPECT_FALSE(resource->GetIsLoaded(false));
}

TEST_F(ResourceManagerTest, BudgetEvictsOnlyWhenExceeded)
{
    frames.Set(8);
    TestResource* a = LoadAndUse("a.tex");
    frames.Set(9);
    TestResource* b = LoadAndUse("b.tex");
    frames.Set(10);
    BaseResourceManager::SetThreadUnloadFence();
    // Each of the two resources counts 5 bytes, so the usage equals the budget set next.
    ASSERT_EQ(manager.GetMemoryUsage(), 10u);

    manager.SetMemoryBudget(10);
    // Usage equal to the budget is not over it. Such a call does not move on to the next slice
    // either, or the call after it would visit b instead of a.
    manager.MaintainBudget();
    EXPECT_TRUE(a->GetIsLoaded(false));
    EXPECT_TRUE(b->GetIsLoaded(false));

    // One byte over: the first slice (a, touched two frames ago) goes.
    manager.SetMemoryBudget(9);
    // Two resources make slices of one. The usage of 10 is over 9, and a was last touched at frame
    // 8, two frames before the current 10.
    manager.MaintainBudget();
    EXPECT_FALSE(a->GetIsLoaded(false));
    EXPECT_EQ(manager.GetMemoryUsage(), 5u);

    // The next slice holds b, touched one frame ago: it stays.
    manager.SetMemoryBudget(0);
    manager.MaintainBudget();
    EXPECT_TRUE(b->GetIsLoaded(false));
}

TEST_F(ResourceManagerTest, UnloadAllDeletesEveryResourceAndReportsReferencedOnes)
{
    // The two rounds differ only in whether b still has its reference when everything is unloaded.
    for (bool keepReference : {false, true})
    {
        TestResourceLog caseLog;
        TestResourceManager caseManager(&loader, &caseLog);
        const Resource* a = caseManager.LoadResource("a.tex");
        a->EnsureAvailable();
        const Resource* b = caseManager.LoadResource("b.tex");
        caseManager.UnloadResource(a);
        if (!keepReference)
            caseManager.UnloadResource(b);

        // The result tells whether something was still referenced, and it does not hold anything
        // back: both resources are deleted in either round.
        EXPECT_EQ(caseManager.UnloadAllResources(), keepReference);
        EXPECT_EQ(caseLog.deletes, 2);
        // Only a was ever loaded, so deleting b has no data to free.
        EXPECT_EQ(caseLog.destroyCalls, 1);
        EXPECT_EQ(caseManager.GetNumResources(), 0u);
        caseManager.UnloadUnreferencedResources(); // the unreferenced list is empty too
    }
}

TEST_F(ResourceManagerTest, ReloadUnloadsOnlyUnfencedData)
{
    TestResource* before = LoadAndUse("before.tex");
    // This fence divides the two uses: before.tex was used ahead of it and may be unloaded,
    // after.tex is used behind it and may not.
    BaseResourceManager::SetThreadUnloadFence();
    TestResource* after = LoadAndUse("after.tex");
    TestResource* queued = manager.Load("queued.tex");
    // The loader thread is never started here, so the entry would stay queued if the reload did
    // not remove it.
    loader.EnqueueResource(queued, ResourcePriority::High);

    // False means that some data had to stay loaded, here that of after.tex.
    EXPECT_FALSE(manager.ReloadAllResources(false));
    EXPECT_FALSE(before->GetIsLoaded(false));
    EXPECT_TRUE(after->GetIsLoaded(false));
    EXPECT_FALSE(queued->GetInLoadingQueue()) << "pending loads are dropped";

    // An unknown name and data still held by a fence give the same answer, false.
    EXPECT_FALSE(manager.ReloadResource("unknown.tex"));
    EXPECT_FALSE(manager.ReloadResource("after.tex"));
    BaseResourceManager::SetThreadUnloadFence();
    EXPECT_TRUE(manager.ReloadResource("after.tex"));
    EXPECT_FALSE(after->GetIsLoaded(false));
    EXPECT_TRUE(manager.ReloadAllResources(false));

    // Reloaded data comes back on the next use.
    after->EnsureAvailable();
    EXPECT_TRUE(after->GetIsLoaded(false));
    EXPECT_EQ(after->GetContent(), "after.tex");
    // One load of before.tex and two of after.tex. The queued resource was dropped before it was
    // ever loaded.
    EXPECT_EQ(log.initializeCalls, 3);
}

TEST_F(ResourceManagerTest, PreLoadQueuesUnloadedResourcesAtHighPriority)
{
    TestResource* loaded = LoadAndUse("loaded.tex");
    TestResource* unloaded = manager.Load("unloaded.tex");

    manager.EnablePreLoading(false);
    manager.PreLoadResource(unloaded);
    EXPECT_FALSE(unloaded->GetInLoadingQueue());

    manager.EnablePreLoading(true);
    manager.PreLoadResource(loaded);
    manager.PreLoadResource(unloaded);
    manager.PreLoadResource(nullptr);
    // The loaded resource, the null pointer and the request made while preloading was off added
    // nothing, so one entry is left.
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::High), 1u);
    EXPECT_TRUE(unloaded->GetInLoadingQueue());
}

TEST_F(ResourceManagerTest, ResourceLogListsEntriesByNameIgnoringCase)
{
    files.files["b.tex"] = "bee";
    // Loading is what puts "bee" between the brackets below; the entries that are never loaded
    // show empty ones.
    manager.LoadResource("b.tex")->EnsureAvailable();
    manager.LoadResource("b.tex");
    // Loaded as a.tex and then A.tex, the reverse of the expected listing, because 'A' (65) comes
    // before 'a' (97) in byte order.
    manager.LoadResource("a.tex");
    manager.LoadResource("A.tex");
    manager.LoadResource("c.tex");

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    manager.WriteResourceLog("Textures", file);
    // The same stream was just written, and C requires a reposition before it may be read.
    std::rewind(file);
    std::string text;
    char buffer[256];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, count);
    std::fclose(file);

    const std::string rule(59, '=');
    // Names that differ only in case follow byte order, whatever order they were loaded in.
    EXPECT_EQ(text, rule + "\r\n" + "Textures - 4 \r\n" + rule + "\r\n" +
                        " 1 references - 'A.tex'  ()\r\n"
                        " 1 references - 'a.tex'  ()\r\n"
                        " 2 references - 'b.tex'  (bee)\r\n"
                        " 1 references - 'c.tex'  ()\r\n"
                        "\r\n\r\n");
}

// Threads that use resources publish fences; data is not unloaded before the
// fences of the threads that used it have passed.
TEST_F(ResourceManagerTest, WorkerFenceProtectsDataUntilItPassesOrTheThreadEnds)
{
    TestResource* first = manager.Load("first.tex");
    TestResource* second = manager.Load("second.tex");
    // Each event hands control to the other thread once, so every check falls between two known
    // steps of the worker.
    Event workerUsedFirst(false), firstChecked(false), workerPassed(false), workerUsedSecond(false),
        secondChecked(false);

    std::thread worker([&] {
        // The worker uses first.tex behind this fence, so the data is held until the worker
        // publishes another.
        BaseResourceManager::SetThreadUnloadFence();
        first->EnsureAvailable();
        workerUsedFirst.SetSignaled();
        firstChecked.Wait();
        BaseResourceManager::SetThreadUnloadFence();
        second->EnsureAvailable();
        workerPassed.SetSignaled();
        secondChecked.Wait();
        // Ends without withdrawing its fence.
    });

    workerUsedFirst.Wait();
    // This thread moves its own fence past the use, which leaves the worker's as the only one in
    // the way.
    BaseResourceManager::SetThreadUnloadFence();
    EXPECT_FALSE(manager.ReloadResource("first.tex"));
    EXPECT_TRUE(first->GetIsLoaded(false));
    firstChecked.SetSignaled();

    workerPassed.Wait();
    BaseResourceManager::SetThreadUnloadFence();
    // Both threads have now published a fence since first.tex was used. second.tex was used after
    // the worker's latest fence, so it must stay.
    EXPECT_TRUE(manager.ReloadResource("first.tex"));
    EXPECT_FALSE(manager.ReloadResource("second.tex"));

    secondChecked.SetSignaled();
    worker.join();
    EXPECT_TRUE(manager.ReloadResource("second.tex")) << "the fence of an ended thread is dropped";
    EXPECT_FALSE(second->GetIsLoaded(false));
}

TEST_F(ResourceManagerTest, EvictionAndBudgetLeaveDataBehindAWorkersFence)
{
    TestResource* resource = manager.Load("a.tex");
    Event used(false), checked(false);
    frames.Set(1);
    std::thread worker([&] {
        BaseResourceManager::SetThreadUnloadFence();
        resource->EnsureAvailable();
        used.SetSignaled();
        checked.Wait();
        BaseResourceManager::SetThreadUnloadFence();
    });
    used.Wait();
    // The last use is 99 frames back, against limits of 0 and a budget of 0, so both paths would
    // unload the data if the worker's fence did not hold it.
    frames.Set(100);
    BaseResourceManager::SetThreadUnloadFence();
    manager.SetMemoryBudget(0);
    // A full round of slices, so that the one holding the resource is certainly visited.
    for (unsigned call = 0; call < BaseResourceManager::kNumSlices; ++call)
    {
        manager.EvictOldResources(0, 0, 0, 0);
        manager.MaintainBudget();
    }
    EXPECT_TRUE(resource->GetIsLoaded(false)) << "the worker may still read it";

    checked.SetSignaled();
    worker.join();
    // A new fence from this thread as well, now that the worker has passed its own and ended.
    BaseResourceManager::SetThreadUnloadFence();
    for (unsigned call = 0; call < BaseResourceManager::kNumSlices; ++call)
        manager.EvictOldResources(0, 0, 0, 0);
    EXPECT_FALSE(resource->GetIsLoaded(false));
}

TEST_F(ResourceManagerTest, WithdrawnFenceNoLongerHoldsData)
{
    TestResource* resource = manager.Load("a.tex");
    Event used(false), checked(false), withdrawn(false), done(false);
    std::thread worker([&] {
        BaseResourceManager::SetThreadUnloadFence();
        resource->EnsureAvailable();
        used.SetSignaled();
        checked.Wait();
        BaseResourceManager::RemoveThreadFenceCounter();
        withdrawn.SetSignaled();
        // Keeps the worker alive during the second reload, so the data is freed by the withdrawal
        // and not by the end of the thread.
        done.Wait();
    });
    used.Wait();
    BaseResourceManager::SetThreadUnloadFence();
    EXPECT_FALSE(manager.ReloadResource("a.tex"));
    checked.SetSignaled();
    withdrawn.Wait();
    EXPECT_TRUE(manager.ReloadResource("a.tex"));
    done.SetSignaled();
    worker.join();
}

TEST_F(ResourceManagerTest, ReloadWaitingForFencesHoldsWorkersAtTheirNextFence)
{
    TestResource* resource = manager.Load("a.tex");
    Event workerUsed(false);
    std::atomic<bool> sawPause{false};
    std::atomic<int> stateAfterFence{-1};

    std::thread worker([&] {
        BaseResourceManager::SetThreadUnloadFence();
        resource->EnsureAvailable();
        workerUsed.SetSignaled();
        // The worker does not publish its next fence until the reload has begun to wait, so the
        // two are certain to meet.
        sawPause = WaitUntil([] { return BaseResourceManager::AreThreadFencesPaused(); });
        // This call lets the waiting reload go ahead, and it returns only once the reload has
        // finished and lifted the pause.
        BaseResourceManager::SetThreadUnloadFence();
        stateAfterFence = resource->GetLoadedState();
    });

    workerUsed.Wait();
    BaseResourceManager::SetThreadUnloadFence();
    // The resource is behind the worker's fence: the reload waits for it.
    EXPECT_TRUE(manager.ReloadAllResources(true));
    worker.join();

    EXPECT_TRUE(sawPause);
    EXPECT_FALSE(resource->GetIsLoaded(false));
    EXPECT_EQ(stateAfterFence, Resource::LoadStateNotLoaded) << "the worker passed its fence only after the reload";
    EXPECT_FALSE(BaseResourceManager::AreThreadFencesPaused());
}

// A load on the loader thread reads resources it takes up after its fence (a
// mesh its shaders). A reload that waits lets every thread reach its next fence
// before it unloads anything, even data no fence protects.
TEST_F(ResourceManagerTest, ReloadWaitingForFencesLetsTheLoaderFinishItsEntryFirst)
{
    TestResource* shared = LoadAndUse("shared.tex");
    // Puts shared.tex outside the protection of any fence, so only the waiting of the reload can
    // keep it.
    BaseResourceManager::SetThreadUnloadFence();
    TestResource* loading = manager.Load("loading.tex");
    Event entered(false), release(false);
    loading->SetGate(&entered, &release);
    loader.EnqueueResource(loading, ResourcePriority::Normal);
    loader.StartThread();
    entered.Wait();

    std::atomic<bool> sawPause{false};
    std::atomic<bool> sharedKeptDuringLoad{false};
    // A separate thread has to open the gate, since this one is blocked in the reload until the
    // loader finishes its entry.
    std::thread checker([&] {
        sawPause = WaitUntil([] { return BaseResourceManager::AreThreadFencesPaused(); });
        // Sampled before the gate opens; afterwards the reload is free to unload and the answer
        // would mean nothing.
        sharedKeptDuringLoad = log.destroyCalls == 0 && shared->GetIsLoaded(false);
        release.SetSignaled();
    });
    EXPECT_TRUE(manager.ReloadAllResources(true));
    checker.join();

    EXPECT_TRUE(sawPause);
    EXPECT_TRUE(sharedKeptDuringLoad) << "data was unloaded while the loader was in the middle of an entry";
    EXPECT_FALSE(shared->GetIsLoaded(false));
    EXPECT_FALSE(loading->GetIsLoaded(false));
    // shared.tex and loading.tex: the load in progress is allowed to finish, and its data is then
    // unloaded too.
    EXPECT_EQ(log.destroyCalls, 2);
}

TEST_F(ResourceManagerTest, FencePauseIsCounted)
{
    // Two pauses need two releases, so after the first release the fences are still paused.
    BaseResourceManager::SetThreadFencesPaused(true);
    BaseResourceManager::SetThreadFencesPaused(true);
    BaseResourceManager::SetThreadFencesPaused(false);
    EXPECT_TRUE(BaseResourceManager::AreThreadFencesPaused());
    BaseResourceManager::SetThreadFencesPaused(false);
    BaseResourceManager::SetThreadFencesPaused(false); // unbalanced: ignored
    EXPECT_FALSE(BaseResourceManager::AreThreadFencesPaused());
    // Shows that the extra release left the count at 0. At -1, this pause would only have brought
    // it back to 0.
    BaseResourceManager::SetThreadFencesPaused(true);
    EXPECT_TRUE(BaseResourceManager::AreThreadFencesPaused());
}

} // namespace
} // namespace GAME
