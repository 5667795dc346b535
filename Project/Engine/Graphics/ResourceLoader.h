#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Thread.h"

namespace GAME {

class Resource;

enum class ResourcePriority : int
{
    Normal = 0,
    High = 1,
};

class File;

// Where the loader opens resource files: the engine's file system once the
// engine installs it. Without a source every file counts as missing.
class ResourceFileSource
{
public:
    virtual ~ResourceFileSource() = default;
    // The open file of that name for reading; null when there is none.
    virtual File* OpenFile(const std::string& fileName) = 0;
    // Closes a file this source opened and clears the pointer.
    virtual void CloseFile(File*& file) = 0;
};

// One waiting load request. A queued resource points at its entry.
struct ResourceQueueEntry
{
    int enqueueTime = 0; // machine time
    bool preloadDependents = false;
    Resource* resource = nullptr;
    int queue = 0;
    std::list<ResourceQueueEntry>::iterator self;
};

// Loads resources ahead of need on its own thread, high priority first, and
// performs the synchronous loads and the unloads that resources and their
// managers ask for. Markers tell a caller when everything queued at high
// priority before a moment has been processed.
class ResourceLoader
{
public:
    enum WorkLoad
    {
        WorkLoadNone = 0,
        WorkLoadLow = 1,
        WorkLoadHigh = 2,
    };

    // More than this many high-priority requests make a high work load.
    static constexpr unsigned kHighWorkLoadEntries = 20;
    static constexpr unsigned kMaxListedQueueEntries = 30;

    ResourceLoader();
    // Stops a running thread; pending requests are dropped.
    ~ResourceLoader();

    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    void StartThread();
    // Sets the stop flag, wakes the thread and waits for it to end.
    void StopThread();

    // Queues an unloaded resource (once; a second request can only add the
    // preload flag), unless the frame is before its no-enqueue-before frame.
    // A loaded one is marked used (or only touched) instead.
    void EnqueueResource(const Resource* resource, ResourcePriority priority, bool preloadDependents = false,
                         bool markAsUsed = true);
    // Loads in the calling thread; a load running elsewhere is waited for.
    void LoadResource(Resource* resource);
    void UnloadResource(Resource* resource, unsigned noEnqueueBeforeFrame);
    void PurgeResource(Resource* resource);
    void PurgeAllResources();

    unsigned CreateMarker();
    bool GetHasMarkerPast(unsigned marker) const;

    // The per-frame statistics. Lines go to `statisticTexts` when given, else
    // to the engine's statistics overlay (Engine::AddStatisticText).
    void Update(std::vector<std::string>* statisticTexts = nullptr, bool graphicsStatsEnabled = false);

    void EnableSingleProcessorMode(bool enable) { singleProcessorMode = enable; }
    bool GetSingleProcessorMode() const { return singleProcessorMode; }
    void EnableDebugging(bool enable) { debugging = enable; }
    bool GetDebugging() const { return debugging; }

    // Not owned; null for none.
    void SetFileSource(ResourceFileSource* source) { fileSource = source; }

    WorkLoad GetWorkLoad() const { return static_cast<WorkLoad>(workLoad.load()); }
    unsigned GetQueueCount(ResourcePriority priority) const;
    unsigned GetNumLoads() const { return numLoads; }
    bool IsThreadRunning() const { return threadRunning; }

private:
    class LoaderThread : public Thread
    {
    public:
        explicit LoaderThread(ResourceLoader& loader) : loader(loader) {}

    protected:
        void Run() override;

    private:
        ResourceLoader& loader;
    };

    void ThreadBody();
    void WriteStatistics(std::vector<std::string>& lines, bool graphicsStatsEnabled);
    // One attempt to take and load the first request.
    enum class Attempt
    {
        Empty, // both queues empty
        Taken, // an entry taken and dealt with
        Busy,  // the first entry's resource is locked elsewhere: left queued
    };
    Attempt ProcessNextEntry();
    void CountMarkers();
    // The caller holds the resource lock.
    void Load(Resource* resource, int enqueueTime);
    void RemoveEntry(ResourceQueueEntry* entry);
    // Under the queue lock.
    void UpdateWorkLoad();

    std::list<ResourceQueueEntry> queues[2];
    mutable CriticalSection queueLock;
    mutable CriticalSection markerLock;
    unsigned markerCounter = 0;
    std::map<unsigned, unsigned> markers;
    std::unique_ptr<LoaderThread> thread;
    std::atomic<bool> stopThread{false};
    std::atomic<bool> threadRunning{false};
    Event event;
    std::atomic<int> workLoad{WorkLoadNone};
    std::atomic<bool> singleProcessorMode{true};
    std::atomic<bool> debugging{false};
    std::atomic<ResourceFileSource*> fileSource{nullptr};
    std::atomic<unsigned> numLoads{0};
    std::atomic<unsigned> totalLoadTime{0};
};

} // namespace GAME
