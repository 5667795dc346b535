/*
 * Keeps a queue of regions whose levels one worker thread loads in order of arrival. The queue,
 * the loading pointer and the quit flag are shared under queueLock, while the load itself runs
 * with the lock free, so other threads can go on queueing and cancelling. Waiting for a region
 * means waiting until it is neither in the queue nor the one in the loading pointer.
 */
#include "Engine/World/Streaming/LevelLoadingThread.h"

#include <algorithm>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Levels/Level.h"
#include "Engine/World/Region.h"

namespace GAME {

LevelLoadingThread::LevelLoadingThread()
{
    Start(kThreadName);
}

LevelLoadingThread::~LevelLoadingThread()
{
    {
        // Set under the lock, so the worker cannot test the flag, miss the notify and then sleep
        // for good.
        std::lock_guard<std::mutex> lock(queueLock);
        quit = true;
    }
    changed.notify_all();
    // A load in progress finishes first, as quit is tested between loads. After the join nothing
    // else takes entries, and the rest can be released.
    WaitForExit();
    std::lock_guard<std::mutex> lock(queueLock);
    while (!queue.empty())
        ReleaseWaiting(queue.front().region);
}

void LevelLoadingThread::Shutdown()
{
    if (HasInstantiated())
        Destroy();
}

void LevelLoadingThread::Enqueue(Region* region, bool withRenderData)
{
    if (region == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        if (Contains(region))
            return;
        queue.push_back({region, withRenderData});
        // Set before the lock is released; otherwise the worker could finish the load and clear
        // the flag first, leaving it stuck at true.
        region->queued = true;
    }
    changed.notify_all();
}

void LevelLoadingThread::ReleaseWaiting(Region* region)
{
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [region](const Entry& entry) { return entry.region == region; }),
                queue.end());
    region->ClearLoadPending();
    region->queued = false;
}

void LevelLoadingThread::Cancel(Region* region)
{
    {
        std::lock_guard<std::mutex> lock(queueLock);
        if (!Contains(region))
            return;
        ReleaseWaiting(region);
    }
    changed.notify_all();
}

void LevelLoadingThread::Remove(Region* region)
{
    std::unique_lock<std::mutex> lock(queueLock);
    if (Contains(region))
        ReleaseWaiting(region);
    // The wait gives up the lock while it sleeps, which the worker needs in order to clear
    // loading. Called from within the region's own load, this would never return.
    changed.wait(lock, [this, region] { return loading != region; });
}

void LevelLoadingThread::Forget(Region* region)
{
    if (HasInstantiated())
        Get()->Remove(region);
}

void LevelLoadingThread::WaitFor(const Region* region)
{
    std::unique_lock<std::mutex> lock(queueLock);
    changed.wait(lock, [this, region] { return loading != region && !Contains(region); });
}

unsigned LevelLoadingThread::GetQueueCount() const
{
    std::lock_guard<std::mutex> lock(queueLock);
    return static_cast<unsigned>(queue.size());
}

bool LevelLoadingThread::IsWaiting(const Region* region) const
{
    std::lock_guard<std::mutex> lock(queueLock);
    return Contains(region);
}

bool LevelLoadingThread::Contains(const Region* region) const
{
    return std::any_of(queue.begin(), queue.end(), [region](const Entry& entry) { return entry.region == region; });
}

void LevelLoadingThread::Run()
{
    // Levels loaded here pause after each entity; forced loads elsewhere do not.
    Level::SetLoadingThread(true);
    for (;;)
    {
        Entry entry;
        {
            std::unique_lock<std::mutex> lock(queueLock);
            changed.wait(lock, [this] { return quit || !queue.empty(); });
            if (quit)
                return;
            // Leaving the queue and becoming the loading region happen in one locked step, so
            // WaitFor cannot slip through between the two.
            entry = queue.front();
            queue.erase(queue.begin());
            loading = entry.region;
        }

        BaseResourceManager::SetThreadUnloadFence();
        entry.region->InternalLoadLevel(entry.withRenderData);
        BaseResourceManager::SetThreadUnloadFence();
        {
            std::lock_guard<std::mutex> lock(queueLock);
            entry.region->queued = false;
            loading = nullptr;
        }
        changed.notify_all();
        BaseResourceManager::RemoveThreadFenceCounter();
        ThreadSleep(1);
    }
}

} // namespace GAME
