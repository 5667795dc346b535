#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Engine/Core/Singleton.h"
#include "Engine/Core/Thread.h"

namespace GAME {

class Region;

// Loads regions' levels in the background, one region at a time, first come
// first served. Created and started on first use (Get); the engine stops it at
// shut-down (Shutdown) and the next use starts a fresh one.
class LevelLoadingThread : public Thread, public Singleton<LevelLoadingThread>
{
    friend class Singleton<LevelLoadingThread>;

public:
    static constexpr const char* kThreadName = "Level Loading Thread";

    // Appends the region unless it waits already: a region keeps its first
    // entry and flag. The region counts as queued until its load has run.
    void Enqueue(Region* region, bool withRenderData);
    // Drops the region's waiting entry, if any, clearing its queued and
    // pending flags; a load already running goes on.
    void Cancel(Region* region);
    // For a region about to go: drops its waiting entry (clearing its queued
    // and pending flags, as no load will run) and waits while the thread is
    // loading it.
    void Remove(Region* region);
    // Remove on the running thread, if there is one; for a region's destructor.
    static void Forget(Region* region);
    // Sleeps until the region is neither waiting nor being loaded.
    void WaitFor(const Region* region);

    unsigned GetQueueCount() const;
    bool IsWaiting(const Region* region) const;

    // Stops the thread, joins it and destroys the instance; regions still
    // waiting are released as Remove does. Nothing when there is none.
    static void Shutdown();

protected:
    void Run() override;

private:
    LevelLoadingThread();
    ~LevelLoadingThread() override;

    struct Entry
    {
        Region* region = nullptr;
        bool withRenderData = false;
    };

    // Under queueLock.
    bool Contains(const Region* region) const;
    void ReleaseWaiting(Region* region);

    mutable std::mutex queueLock;
    // Signalled when an entry arrives, a load ends or the thread must quit.
    std::condition_variable changed;
    std::vector<Entry> queue;
    // The region whose load runs now; null between loads.
    const Region* loading = nullptr;
    bool quit = false;
};

} // namespace GAME
