#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/CriticalSection.h"

namespace GAME {

class Resource;
class ResourceLoader;

// One entry of a manager as its listings hand it out.
struct ResourceReference
{
    unsigned referenceCount = 0;
    const Resource* resource = nullptr;
};

// Owns the resources of one kind by name and counts their references. A
// resource whose last reference goes stays for a while, so that asking for it
// again soon costs no reload. Resource data is unloaded when it has not been
// used for some frames, when memory runs over the budget, or on demand.
//
// Several threads use resource data, so data is unloaded only when no thread
// may still read it: every use takes a number from one global access counter,
// each thread that uses resources publishes a fence (the counter at a point
// where it holds no data taken earlier), and data whose last use is not newer
// than the oldest fence of the live threads may go.
class BaseResourceManager
{
public:
    static constexpr unsigned kDefaultMemoryBudget = 0x3200000;
    static constexpr int kDefaultUnloadDelay = 5000; // milliseconds
    static constexpr unsigned kNumSlices = 5;

    explicit BaseResourceManager(ResourceLoader* loader);
    // Deletes every resource, referenced or not.
    virtual ~BaseResourceManager();

    BaseResourceManager(const BaseResourceManager&) = delete;
    BaseResourceManager& operator=(const BaseResourceManager&) = delete;

    // An unloaded resource of the manager's kind for the name, bound to this
    // manager; null when it cannot be made.
    virtual Resource* CreateResource(const std::string& name) = 0;
    // The resource of the name with one more reference, created on the first
    // request. Its data is not loaded here.
    virtual const Resource* LoadResource(const std::string& name);
    // Over the budget, evicts the current slice's resources not touched for
    // two frames or more.
    virtual void MaintainBudget();

    // One reference less; at none the resource is kept, loaded, for the
    // unload delay.
    void UnloadResource(const Resource* resource);
    // Deletes the resources released longer than the unload delay ago.
    void UnloadUnreferencedResources();
    // Visits the next fifth of the resources and unloads the data of those
    // used more than usedAge frames ago or touched more than touchedAge frames
    // ago (with a video memory above minVideoMemory, unless that is 0), and
    // keeps them from being queued again for delayFrames frames. Data still
    // behind a thread's fence stays. Skipped when the lock is busy.
    void EvictOldResources(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory, unsigned delayFrames);
    // Unloads the named resource's data now, unless a fence protects it.
    bool ReloadResource(const std::string& name);
    // Unloads the data of every resource; with waitForFences, waits until
    // every thread has passed its fence. True when every resource was unloaded.
    bool ReloadAllResources(bool waitForFences);
    // Deletes every resource; true when some were still referenced.
    bool UnloadAllResources();
    // Queues an unloaded resource on the loader at high priority.
    void PreLoadResource(const Resource* resource);

    void EnablePreLoading(bool enable) { preloadingEnabled = enable; }
    void SetMemoryBudget(unsigned bytes) { memoryBudget = bytes; }
    unsigned GetMemoryBudget() const { return memoryBudget; }
    unsigned GetMemoryUsage() const { return memoryUsage; }
    void IncrementMemoryUsage(unsigned bytes) { memoryUsage += bytes; }
    void DecrementMemoryUsage(unsigned bytes) { memoryUsage -= bytes; }
    ResourceLoader* GetResourceLoader() const { return loader; }
    unsigned GetNumResources() const;

    void ListLoadedResources();
    void AppendResourceList(std::vector<ResourceReference>& list) const;
    // The resources by name, ignoring case (names equal but for case in byte
    // order), with their references.
    void WriteResourceLog(const char* title, FILE* file);

    // Raises the global access counter and returns the new value.
    static uint64_t IncrementAccessCounter();
    static uint64_t GetAccessCounter();
    // The oldest fence of the live threads, as last worked out.
    static uint64_t GetOldestFence();
    // Called by a thread where it holds no resource data taken earlier: moves
    // its fence to now, after waiting while the fences are paused.
    static void SetThreadUnloadFence();
    // Counted. While paused, threads wait at their next fence.
    static void SetThreadFencesPaused(bool pause);
    static bool AreThreadFencesPaused();
    // A thread that stops using resources withdraws its fence.
    static void RemoveThreadFenceCounter();
    // Forgets every fence and pause, for an engine started again.
    static void ResetThreadFences();

protected:
    // Unloads the resource's data now unless its last use is newer than the
    // oldest fence; with wait, first waits for the fences to pass it. A
    // caller that waits must not hold the manager's lock.
    bool UnloadIfUnfenced(Resource* resource, bool wait);

private:
    struct Entry
    {
        std::string name;
        unsigned referenceCount = 0;
        int releaseTime = 0;
        std::unique_ptr<Resource> resource;
        unsigned index = 0;
        bool unreferenced = false;
        std::list<Entry*>::iterator unreferencedPosition;
    };

    Entry* FindEntry(const std::string& name) const;
    // Deletes the entry and its resource; the last entry takes its index.
    void RemoveEntry(Entry* entry);
    void LeaveUnreferencedList(Entry* entry);
    // Unloads at once, or false while a fence protects the data.
    bool UnloadNowIfUnfenced(Resource* resource);

    std::atomic<unsigned> memoryBudget{kDefaultMemoryBudget};
    std::atomic<unsigned> memoryUsage{0};
    int unloadDelay = kDefaultUnloadDelay;
    ResourceLoader* loader;
    std::unordered_map<std::string, Entry*> entriesByName;
    std::vector<std::unique_ptr<Entry>> entries;
    std::list<Entry*> unreferencedEntries;
    bool preloadingEnabled = true;
    mutable CriticalSection lock;
    unsigned nextSlice = 0;
    unsigned numSlices = kNumSlices;
};

} // namespace GAME
