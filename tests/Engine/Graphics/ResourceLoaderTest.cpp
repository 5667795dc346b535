#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Support/ResourceFixture.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

using ResourceLoaderTest = ResourceFixture;

TEST_F(ResourceLoaderTest, LoadKeepsTheResultAndFallsBackToDefaultContent)
{
    struct Case
    {
        const char* file; // null: missing
        Resource::InitResult answer;
        Resource::InitResult stored;
        const char* content;
    };
    const Case cases[] = {
        {"data", Resource::InitResultSuccess, Resource::InitResultSuccess, "data"},
        {"data", Resource::InitResultPartialSuccess, Resource::InitResultPartialSuccess, "data"},
        {"data", Resource::InitResultOutOfMemory, Resource::InitResultOutOfMemory, TestResource::kDefaultContent},
        {"data", Resource::InitResultDeviceUnavailable, Resource::InitResultDeviceUnavailable,
         TestResource::kDefaultContent},
        {"data", Resource::InitResultFailed, Resource::InitResultFailed, TestResource::kDefaultContent},
        {"", Resource::InitResultSuccess, Resource::InitResultFailed, TestResource::kDefaultContent},
        {nullptr, Resource::InitResultFailed, Resource::InitResultSuccess, TestResource::kDefaultContent},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string name = "case" + std::to_string(i);
        if (c.file != nullptr)
            files.files[name] = c.file;
        else
            files.missing.push_back(name);
        TestResource* resource = manager.Load(name);
        resource->SetResult(c.answer);

        loader.LoadResource(resource);
        EXPECT_EQ(resource->GetLoadedState(), Resource::LoadStateLoaded) << "case " << i;
        EXPECT_EQ(resource->GetInitResult(), c.stored) << "case " << i;
        EXPECT_EQ(resource->GetContent(), c.content) << "case " << i;
        EXPECT_NE(resource->GetLastAccessCounter(), 0u) << "a load is a use";
    }
    EXPECT_EQ(loader.GetNumLoads(), std::size(cases));
}

TEST_F(ResourceLoaderTest, ResourceChoosesHowMuchOfItsFileToRead)
{
    struct Case
    {
        int length; // -1: the whole file
        Resource::InitResult stored;
        const char* content;
    };
    const Case cases[] = {
        {-1, Resource::InitResultSuccess, "abcdef"},
        {3, Resource::InitResultSuccess, "abc"},
        {0, Resource::InitResultFailed, TestResource::kDefaultContent},
        // More than the file holds is bad data, never a read past its end.
        {7, Resource::InitResultFailed, TestResource::kDefaultContent},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string name = "length" + std::to_string(i);
        files.files[name] = "abcdef";
        TestResource* resource = manager.Load(name);
        resource->SetDataLength(cases[i].length);
        loader.LoadResource(resource);
        EXPECT_EQ(resource->GetInitResult(), cases[i].stored) << "case " << i;
        EXPECT_EQ(resource->GetContent(), cases[i].content) << "case " << i;
    }
}

TEST_F(ResourceLoaderTest, UnsureResultsAreRetriedAtMostEverySixtyFrames)
{
    TestResource* resource = manager.Load("lost.tex");
    resource->SetResult(Resource::InitResultDeviceUnavailable);
    frames.Set(1);
    resource->EnsureAvailable();
    ASSERT_EQ(log.initializeCalls, 1);

    const struct
    {
        unsigned frame;
        int initializeCalls;
    } steps[] = {{100, 2}, {130, 2}, {160, 2}, {161, 3}, {221, 3}};
    for (const auto& step : steps)
    {
        frames.Set(step.frame);
        resource->EnsureAvailable();
        EXPECT_EQ(log.initializeCalls, step.initializeCalls) << "frame " << step.frame;
        EXPECT_TRUE(resource->GetIsLoaded(false));
    }

    // Invalid data is final.
    TestResource* invalid = manager.Load("invalid.tex");
    invalid->SetResult(Resource::InitResultFailed);
    invalid->EnsureAvailable();
    frames.Set(1000);
    invalid->EnsureAvailable();
    EXPECT_EQ(log.initializeCalls, 4);
}

TEST_F(ResourceLoaderTest, EnqueuedResourceStaysInItsFirstQueue)
{
    TestResource* resource = manager.Load("a.tex");
    loader.EnqueueResource(resource, ResourcePriority::Normal, false);
    loader.EnqueueResource(resource, ResourcePriority::High, true);
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::Normal), 1u);
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::High), 0u);

    loader.StartThread();
    EXPECT_TRUE(loader.IsThreadRunning());
    ASSERT_TRUE(WaitUntil([&] { return log.preloadCalls == 1; })) << "the second request added the preload flag";
    EXPECT_TRUE(resource->GetIsLoaded(true));
    EXPECT_EQ(log.initializeCalls, 1);
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::Normal), 0u);
    EXPECT_EQ(loader.GetWorkLoad(), ResourceLoader::WorkLoadNone);

    bool named = false;
    for (const auto& [threadId, name] : GetNamedThreads())
        named = named || name == "Resource Loader Thread";
    EXPECT_TRUE(named);
    loader.StopThread();
    EXPECT_FALSE(loader.IsThreadRunning());
}

TEST_F(ResourceLoaderTest, EnqueueingALoadedResourceMarksItUsedOrTouched)
{
    frames.Set(5);
    TestResource* resource = manager.Load("a.tex");
    resource->EnsureAvailable();
    const uint64_t counter = resource->GetLastAccessCounter();

    frames.Set(9);
    loader.EnqueueResource(resource, ResourcePriority::High, false, false);
    EXPECT_EQ(resource->GetLastTouchedFrame(), 9u);
    EXPECT_EQ(resource->GetLastFrameUsed(), 5u);
    EXPECT_EQ(resource->GetLastAccessCounter(), counter);
    EXPECT_FALSE(resource->GetInLoadingQueue());

    frames.Set(12);
    loader.EnqueueResource(resource, ResourcePriority::High, true, true);
    EXPECT_EQ(resource->GetLastFrameUsed(), 12u);
    EXPECT_GT(resource->GetLastAccessCounter(), counter);
    EXPECT_EQ(log.preloadCalls, 1);
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::High), 0u);
}

TEST_F(ResourceLoaderTest, UnloadedResourceIsNotQueuedBeforeItsFrame)
{
    TestResource* resource = manager.Load("a.tex");
    frames.Set(10);
    loader.UnloadResource(resource, 20);
    EXPECT_EQ(log.destroyCalls, 0) << "nothing loaded, only the frame is stored";
    EXPECT_EQ(resource->GetNoEnqueueBeforeFrame(), 20u);

    resource->EnsureAvailable();
    loader.UnloadResource(resource, 20);
    EXPECT_EQ(log.destroyCalls, 1);
    EXPECT_EQ(resource->GetLoadedState(), Resource::LoadStateNotLoaded);
    EXPECT_EQ(resource->GetLastAccessCounter(), 0u);
    EXPECT_EQ(resource->GetLastFrameUsed(), 0u);

    frames.Set(19);
    loader.EnqueueResource(resource, ResourcePriority::Normal);
    EXPECT_FALSE(resource->GetInLoadingQueue());
    frames.Set(20);
    loader.EnqueueResource(resource, ResourcePriority::Normal);
    EXPECT_TRUE(resource->GetInLoadingQueue());
}

TEST_F(ResourceLoaderTest, MainThreadLoadTakesTheResourceOutOfItsQueue)
{
    TestResource* resource = manager.Load("a.tex");
    TestResource* other = manager.Load("b.tex");
    loader.EnqueueResource(resource, ResourcePriority::High);
    loader.EnqueueResource(other, ResourcePriority::Normal);

    resource->EnsureAvailable();
    EXPECT_FALSE(resource->GetInLoadingQueue());
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::High), 0u);
    EXPECT_EQ(loader.GetWorkLoad(), ResourceLoader::WorkLoadLow);

    loader.PurgeResource(other);
    EXPECT_FALSE(other->GetInLoadingQueue());
    EXPECT_EQ(loader.GetWorkLoad(), ResourceLoader::WorkLoadNone);

    loader.EnqueueResource(other, ResourcePriority::Normal);
    loader.EnqueueResource(manager.Load("c.tex"), ResourcePriority::High);
    loader.PurgeAllResources();
    EXPECT_FALSE(other->GetInLoadingQueue());
    EXPECT_EQ(loader.GetQueueCount(ResourcePriority::Normal) + loader.GetQueueCount(ResourcePriority::High), 0u);
}

TEST_F(ResourceLoaderTest, WorkLoadFollowsTheQueues)
{
    const struct
    {
        unsigned high;
        unsigned normal;
        ResourceLoader::WorkLoad workLoad;
    } cases[] = {
        {0, 0, ResourceLoader::WorkLoadNone},
        {0, 1, ResourceLoader::WorkLoadLow},
        {20, 0, ResourceLoader::WorkLoadLow},
        {21, 0, ResourceLoader::WorkLoadHigh},
    };
    for (const auto& c : cases)
    {
        loader.PurgeAllResources();
        for (unsigned i = 0; i < c.high; ++i)
            loader.EnqueueResource(manager.Load("h" + std::to_string(i)), ResourcePriority::High);
        for (unsigned i = 0; i < c.normal; ++i)
            loader.EnqueueResource(manager.Load("n" + std::to_string(i)), ResourcePriority::Normal);
        EXPECT_EQ(loader.GetWorkLoad(), c.workLoad) << c.high << " high, " << c.normal << " normal";
    }
}

TEST_F(ResourceLoaderTest, MarkerPassesOnceTheThreadHasTakenAsManyEntries)
{
    EXPECT_TRUE(loader.GetHasMarkerPast(loader.CreateMarker())) << "nothing queued at high priority";

    Event firstEntered(false), firstRelease(false), thirdEntered(false), thirdRelease(false);
    TestResource* first = manager.Load("first.tex");
    TestResource* third = manager.Load("third.tex");
    first->SetGate(&firstEntered, &firstRelease);
    third->SetGate(&thirdEntered, &thirdRelease);
    loader.EnqueueResource(first, ResourcePriority::High);
    loader.EnqueueResource(manager.Load("second.tex"), ResourcePriority::High);
    loader.EnqueueResource(third, ResourcePriority::High);
    const unsigned marker = loader.CreateMarker();
    EXPECT_FALSE(loader.GetHasMarkerPast(marker));

    loader.StartThread();
    firstEntered.Wait();
    EXPECT_FALSE(loader.GetHasMarkerPast(marker));
    firstRelease.SetSignaled();
    thirdEntered.Wait();
    EXPECT_FALSE(loader.GetHasMarkerPast(marker)) << "two entries taken, the third is loading";
    thirdRelease.SetSignaled();
    EXPECT_TRUE(WaitUntil([&] { return loader.GetHasMarkerPast(marker); }));
}

TEST_F(ResourceLoaderTest, LoadOnTheThreadIsWaitedForAndNotRepeated)
{
    Event entered(false), release(false);
    TestResource* resource = manager.Load("a.tex");
    resource->SetGate(&entered, &release);
    loader.EnqueueResource(resource, ResourcePriority::Normal);
    loader.StartThread();
    entered.Wait();
    EXPECT_EQ(resource->GetLoadedState(), Resource::LoadStateLoading);

    std::atomic<bool> userDone{false};
    std::thread user([&] {
        resource->EnsureAvailable();
        userDone = true;
    });
    ThreadSleep(20);
    EXPECT_FALSE(userDone) << "the user waits for the running load";
    release.SetSignaled();
    user.join();
    EXPECT_TRUE(resource->GetIsLoaded(false));
    EXPECT_EQ(log.initializeCalls, 1);
}

TEST_F(ResourceLoaderTest, QueuedResourceWhoseLockIsHeldWaitsItsTurnAndIsLoadedAfterwards)
{
    TestResource* resource = manager.Load("a.tex");
    // Held elsewhere (an unload or a load of another thread) when the
    // thread comes to it.
    resource->Lock();
    loader.EnqueueResource(resource, ResourcePriority::High);
    const unsigned marker = loader.CreateMarker();
    loader.StartThread();
    ThreadSleep(20);
    EXPECT_TRUE(resource->GetInLoadingQueue()) << "the entry is kept while the resource is busy";
    EXPECT_FALSE(loader.GetHasMarkerPast(marker)) << "the entry has not been dealt with";
    EXPECT_EQ(log.initializeCalls, 0);

    resource->Unlock();
    EXPECT_TRUE(WaitUntil([&] { return resource->GetIsLoaded(false); }));
    EXPECT_TRUE(WaitUntil([&] { return loader.GetHasMarkerPast(marker); }));
    EXPECT_EQ(log.initializeCalls, 1);
    EXPECT_EQ(resource->GetContent(), "a.tex");
}

TEST_F(ResourceLoaderTest, StatisticsDescribeTheQueues)
{
    std::vector<std::string> lines;
    loader.Update(&lines, false);
    EXPECT_TRUE(lines.empty());

    clock.Advance(100);
    loader.EnqueueResource(manager.Load("n.tex"), ResourcePriority::Normal);
    clock.Advance(200);
    loader.EnqueueResource(manager.Load("h1.tex"), ResourcePriority::High);
    loader.EnqueueResource(manager.Load("h2.tex"), ResourcePriority::High);
    clock.Advance(50);

    loader.Update(&lines, true);
    EXPECT_EQ(lines, std::vector<std::string>{"3 resources in queue"});

    lines.clear();
    loader.EnableDebugging(true);
    loader.Update(&lines, false);
    const std::vector<std::string> expected = {
        "Resource loader low work load",
        "2 resources in the loading queue 1 (50 ms since entering queue)",
        "+h1.tex",
        "+h2.tex",
        "1 resources in the loading queue 0 (250 ms since entering queue)",
        "-n.tex",
    };
    EXPECT_EQ(lines, expected);

    lines.clear();
    TestResource* loaded = manager.Load("loaded.tex");
    loader.LoadResource(loaded);
    loader.PurgeAllResources();
    loader.Update(&lines, false);
    EXPECT_EQ(lines, (std::vector<std::string>{"Resource loader no work load",
                                               "0 ms average resource loading time (1 resources)"}));
}

TEST_F(ResourceLoaderTest, SystemMemoryUsageCountsTheName)
{
    TestResource resource(nullptr, "Fonts/Arial.fnt", nullptr);
    EXPECT_EQ(resource.GetSystemMemoryUsage(), 103u);
    EXPECT_EQ(resource.GetVideoMemoryUsage(), 0u);
}

} // namespace
} // namespace GAME
