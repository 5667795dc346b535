#include "Engine/Graphics/BaseResourceManager.h"

#include <algorithm>
#include <map>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Utility.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

namespace {

// The thread fences of the whole engine, shared by every manager.
struct FenceState
{
    CriticalSection lock;
    // Starts at 1: a fence of 0 means "none", so no real fence may be 0.
    std::atomic<uint64_t> accessCounter{1};
    // Thread id -> fence (0 = none). Only threads still running are here: a
    // thread's exit hook takes it out.
    std::map<unsigned, uint64_t> fences;
    std::atomic<uint64_t> oldestFence{0};
    int pauseCount = 0;
    Event fencesRunning{true};
    Event fenceMoved{false};
};

// Never destroyed: threads may still end (and run their exit hooks) while the
// process tears its statics down.
FenceState& Fences()
{
    static FenceState* state = new FenceState();
    return *state;
}

// Under the fence lock: the smallest fence of the live threads, else now.
void RecomputeOldestFence(FenceState& state)
{
    uint64_t oldest = state.accessCounter;
    for (const auto& entry : state.fences)
    {
        const uint64_t fence = entry.second;
        if (fence != 0 && fence < oldest)
            oldest = fence;
    }
    state.oldestFence = oldest;
    state.fenceMoved.SetSignaled();
}

// Under the fence lock: the caller holds nothing from before, so its own fence
// no longer counts.
void RefreshFences(FenceState& state)
{
    auto it = state.fences.find(GetCurrentThreadId());
    if (it != state.fences.end())
        it->second = 0;
    RecomputeOldestFence(state);
}

// Drops the fence of a thread when it ends, whether or not it withdrew it.
// Linux reuses thread ids, so asking the system about an id later could find
// another thread; an exit hook cannot be fooled that way.
struct FenceThreadExitHook
{
    unsigned threadId = 0;

    ~FenceThreadExitHook()
    {
        if (threadId == 0)
            return;
        FenceState& state = Fences();
        CriticalSectionLock lock(state.lock);
        if (state.fences.erase(threadId) != 0)
            RecomputeOldestFence(state);
    }
};

thread_local FenceThreadExitHook tFenceExitHook;

// Under the fence lock.
void SetCallerFence(FenceState& state)
{
    const unsigned threadId = GetCurrentThreadId();
    tFenceExitHook.threadId = threadId;
    const uint64_t fence = state.accessCounter;
    state.fences[threadId] = fence;
    if (fence < state.oldestFence)
        state.oldestFence = fence;
}

bool IsFenced(const Resource* resource)
{
    return resource->GetLastAccessCounter() > Fences().oldestFence.load();
}

void WaitForFenceMove()
{
    FenceState& state = Fences();
    {
        // With no other thread holding a fence nothing would ever move it: a
        // resource touched after the last recount (by the loader thread, say)
        // is held by nobody, so the recount is brought up to now instead.
        CriticalSectionLock guard(state.lock);
        const bool anyFence = std::any_of(state.fences.begin(), state.fences.end(),
                                          [](const auto& entry) { return entry.second != 0; });
        if (!anyFence) {
            RecomputeOldestFence(state);
            state.fenceMoved.Reset();
            return;
        }
    }
    state.fenceMoved.Wait();
    state.fenceMoved.Reset();
}

// With the fences paused: waits until no other thread holds a fence, that is
// until every thread that uses resources has reached its next fence and stays
// there, or has left. A fence alone protects only the data a thread used
// before it; a thread between fences may still take up data that nobody had
// used for a while, so an unload of everything waits for all of them to stop.
void WaitUntilFenceHoldersStop()
{
    FenceState& state = Fences();
    for (;;)
    {
        {
            CriticalSectionLock guard(state.lock);
            // Cleared under the lock: every fence change signals under it too,
            // so none is missed between the look and the wait.
            state.fenceMoved.Reset();
            const bool anyFence = std::any_of(state.fences.begin(), state.fences.end(),
                                              [](const auto& entry) { return entry.second != 0; });
            if (!anyFence)
            {
                RecomputeOldestFence(state);
                state.fenceMoved.Reset();
                return;
            }
        }
        state.fenceMoved.Wait();
    }
}

} // namespace

BaseResourceManager::BaseResourceManager(ResourceLoader* loader) : loader(loader) { entriesByName.rehash(100); }

BaseResourceManager::~BaseResourceManager() { UnloadAllResources(); }

BaseResourceManager::Entry* BaseResourceManager::FindEntry(const std::string& name) const
{
    auto it = entriesByName.find(name);
    return it == entriesByName.end() ? nullptr : it->second;
}

unsigned BaseResourceManager::GetNumResources() const
{
    CriticalSectionLock guard(lock);
    return static_cast<unsigned>(entries.size());
}

void BaseResourceManager::LeaveUnreferencedList(Entry* entry)
{
    if (!entry->unreferenced)
        return;
    unreferencedEntries.erase(entry->unreferencedPosition);
    entry->unreferenced = false;
}

const Resource* BaseResourceManager::LoadResource(const std::string& name)
{
    CriticalSectionLock guard(lock);
    if (Entry* entry = FindEntry(name))
    {
        if (entry->referenceCount == 0)
            LeaveUnreferencedList(entry);
        ++entry->referenceCount;
        return entry->resource.get();
    }
    Resource* resource = CreateResource(name);
    if (resource == nullptr)
        return nullptr;
    resource->SetResourceLoader(loader);
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->referenceCount = 1;
    entry->resource.reset(resource);
    entry->index = static_cast<unsigned>(entries.size());
    entriesByName[name] = entry.get();
    entries.push_back(std::move(entry));
    return resource;
}

void BaseResourceManager::UnloadResource(const Resource* resource)
{
    if (resource == nullptr)
        return;
    CriticalSectionLock guard(lock);
    Entry* entry = FindEntry(resource->GetFileName());
    if (entry == nullptr || entry->referenceCount == 0)
        return;
    if (--entry->referenceCount != 0)
        return;
    entry->releaseTime = GetSystemTime();
    if (loader != nullptr)
        loader->PurgeResource(entry->resource.get());
    entry->unreferencedPosition = unreferencedEntries.insert(unreferencedEntries.end(), entry);
    entry->unreferenced = true;
}

void BaseResourceManager::RemoveEntry(Entry* entry)
{
    LeaveUnreferencedList(entry);
    entriesByName.erase(entry->name);
    const unsigned index = entry->index;
    std::unique_ptr<Entry> removed = std::move(entries[index]);
    if (index + 1 != entries.size())
    {
        entries[index] = std::move(entries.back());
        entries[index]->index = index;
    }
    entries.pop_back();
    // Deleted once the containers are whole again: a resource's destructor
    // may release other resources of this manager.
    removed.reset();
}

void BaseResourceManager::UnloadUnreferencedResources()
{
    CriticalSectionLock guard(lock);
    while (!unreferencedEntries.empty())
    {
        Entry* entry = unreferencedEntries.front();
        const int age = static_cast<int>(static_cast<uint32_t>(GetMachineTime()) -
                                         static_cast<uint32_t>(entry->releaseTime));
        // Oldest first: every later entry is younger still.
        if (age <= unloadDelay)
            return;
        if (entry->referenceCount != 0)
        {
            LeaveUnreferencedList(entry);
            continue;
        }
        Resource* resource = entry->resource.get();
        if (loader != nullptr)
            loader->PurgeResource(resource);
        // A load holds the resource's lock. Waiting for it here, with the
        // manager locked, could deadlock with a load that asks this manager
        // for its dependents; the next pass deletes the resource instead.
        if (!resource->TryLock())
            return;
        const bool loading = resource->GetLoadedState() == Resource::LoadStateLoading;
        resource->Unlock();
        if (loading)
            return;
        RemoveEntry(entry);
    }
}

void BaseResourceManager::EvictOldResources(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory,
                                            unsigned delayFrames)
{
    if (!lock.TryToEnter())
        return;
    const unsigned now = GetResourceFrameCount();
    const size_t count = entries.size();
    const size_t sliceSize = (count + numSlices - 1) / numSlices;
    const size_t first = std::min(count, nextSlice * sliceSize);
    const size_t last = std::min(count, first + sliceSize);
    nextSlice = (nextSlice + 1) % numSlices;

    for (size_t i = first; i < last; ++i)
    {
        Resource* resource = entries[i]->resource.get();
        if (resource->GetLoadedState() != Resource::LoadStateLoaded)
            continue;
        const bool old = now - resource->GetLastFrameUsed() > usedAge || now - resource->GetLastTouchedFrame() > touchedAge;
        if (!old)
            continue;
        if (minVideoMemory != 0 && resource->GetVideoMemoryUsage() <= minVideoMemory)
            continue;
        // Data that a thread may still be reading stays until its fence passes.
        if (IsFenced(resource))
            continue;
        if (loader != nullptr)
            loader->UnloadResource(resource, now + delayFrames);
        else
            resource->Unload(now + delayFrames);
    }
    lock.Exit();
}

void BaseResourceManager::MaintainBudget()
{
    if (memoryUsage > memoryBudget)
        EvictOldResources(1, 0xFFFFFFFFu, 0, 0);
}

bool BaseResourceManager::UnloadNowIfUnfenced(Resource* resource)
{
    if (IsFenced(resource))
        return false;
    if (loader != nullptr)
        loader->UnloadResource(resource, 0);
    else
        resource->Unload(0);
    return true;
}

bool BaseResourceManager::UnloadIfUnfenced(Resource* resource, bool wait)
{
    if (resource == nullptr)
        return false;
    while (wait && IsFenced(resource))
        WaitForFenceMove();
    return UnloadNowIfUnfenced(resource);
}

bool BaseResourceManager::ReloadResource(const std::string& name)
{
    CriticalSectionLock guard(lock);
    Entry* entry = FindEntry(name);
    return entry != nullptr && UnloadNowIfUnfenced(entry->resource.get());
}

bool BaseResourceManager::ReloadAllResources(bool waitForFences)
{
    if (loader != nullptr)
        loader->PurgeAllResources();
    if (waitForFences)
    {
        SetThreadFencesPaused(true);
        WaitUntilFenceHoldersStop();
    }

    std::vector<std::string> names;
    {
        CriticalSectionLock guard(lock);
        names.reserve(entries.size());
        for (const auto& entry : entries)
            names.push_back(entry->name);
    }

    unsigned failures = 0;
    for (const std::string& name : names)
    {
        CriticalSectionLock guard(lock);
        Entry* entry = FindEntry(name);
        // The manager's lock is let go while waiting: a thread on its way to
        // its fence may need it. The entry is looked up again afterwards.
        while (waitForFences && entry != nullptr && IsFenced(entry->resource.get()))
        {
            lock.Exit();
            WaitForFenceMove();
            lock.Enter();
            entry = FindEntry(name);
        }
        if (entry != nullptr && !UnloadNowIfUnfenced(entry->resource.get()))
            ++failures;
    }

    if (waitForFences)
    {
        SetThreadFencesPaused(false);
        FenceState& state = Fences();
        CriticalSectionLock guard(state.lock);
        SetCallerFence(state);
    }
    return failures == 0;
}

bool BaseResourceManager::UnloadAllResources()
{
    CriticalSectionLock guard(lock);
    bool referenced = false;
    for (const auto& entry : entries)
    {
        if (entry->referenceCount != 0)
        {
            LogLine(2, "Resource not unloaded '%s' (%d references)", entry->name.c_str(),
                static_cast<int>(entry->referenceCount));
            referenced = true;
        }
    }
    // The containers are emptied first: a resource's destructor may release
    // other resources of this manager.
    std::vector<std::unique_ptr<Entry>> removed;
    removed.swap(entries);
    unreferencedEntries.clear();
    entriesByName.clear();
    for (const auto& entry : removed)
    {
        Resource* resource = entry->resource.get();
        if (loader != nullptr)
            loader->PurgeResource(resource);
        // Waits for a load in progress before the resource goes.
        resource->Lock();
        resource->Unlock();
        entry->resource.reset();
    }
    return referenced;
}

void BaseResourceManager::PreLoadResource(const Resource* resource)
{
    if (preloadingEnabled && loader != nullptr && resource != nullptr && !resource->GetIsLoaded(false))
        loader->EnqueueResource(resource, ResourcePriority::High);
}

void BaseResourceManager::ListLoadedResources()
{
    CriticalSectionLock guard(lock);
    for (const auto& [name, entry] : entriesByName)
        LogLine(0, "Resource '%s' %s", name.c_str(), entry->resource->GetDebugInfo().c_str());
}

void BaseResourceManager::AppendResourceList(std::vector<ResourceReference>& list) const
{
    CriticalSectionLock guard(lock);
    for (const auto& [name, entry] : entriesByName)
        list.push_back(ResourceReference{entry->referenceCount, entry->resource.get()});
}

void BaseResourceManager::WriteResourceLog(const char* title, FILE* file)
{
    if (file == nullptr)
        return;
    CriticalSectionLock guard(lock);
    std::vector<const Entry*> sorted;
    sorted.reserve(entries.size());
    for (const auto& entry : entries)
        sorted.push_back(entry.get());
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
        return LessNoCaseAscii(a->resource->GetFileName(), b->resource->GetFileName());
    });

    const std::string rule(59, '=');
    std::fprintf(file, "%s\r\n", rule.c_str());
    std::fprintf(file, "%s - %u \r\n", title != nullptr ? title : "", static_cast<unsigned>(sorted.size()));
    std::fprintf(file, "%s\r\n", rule.c_str());
    for (const Entry* entry : sorted)
        std::fprintf(file, "%2u references - '%s'  %s\r\n", entry->referenceCount,
                     entry->resource->GetFileName().c_str(), entry->resource->GetDebugInfo().c_str());
    std::fprintf(file, "\r\n\r\n");
}

uint64_t BaseResourceManager::IncrementAccessCounter() { return ++Fences().accessCounter; }

uint64_t BaseResourceManager::GetAccessCounter() { return Fences().accessCounter; }

uint64_t BaseResourceManager::GetOldestFence() { return Fences().oldestFence; }

void BaseResourceManager::SetThreadUnloadFence()
{
    FenceState& state = Fences();
    {
        CriticalSectionLock guard(state.lock);
        RefreshFences(state);
    }
    // While the fences are paused the thread waits here, holding nothing.
    for (;;)
    {
        state.fencesRunning.Wait();
        CriticalSectionLock guard(state.lock);
        if (state.pauseCount == 0)
        {
            SetCallerFence(state);
            return;
        }
    }
}

void BaseResourceManager::SetThreadFencesPaused(bool pause)
{
    FenceState& state = Fences();
    CriticalSectionLock guard(state.lock);
    if (pause)
    {
        RefreshFences(state);
        if (state.pauseCount == 0)
            state.fencesRunning.Reset();
        ++state.pauseCount;
    }
    else if (state.pauseCount > 0 && --state.pauseCount == 0)
    {
        state.fencesRunning.SetSignaled();
    }
}

bool BaseResourceManager::AreThreadFencesPaused()
{
    FenceState& state = Fences();
    CriticalSectionLock guard(state.lock);
    return state.pauseCount > 0;
}

void BaseResourceManager::RemoveThreadFenceCounter()
{
    FenceState& state = Fences();
    CriticalSectionLock guard(state.lock);
    if (state.fences.erase(GetCurrentThreadId()) != 0)
        RecomputeOldestFence(state);
}

void BaseResourceManager::ResetThreadFences()
{
    FenceState& state = Fences();
    CriticalSectionLock guard(state.lock);
    state.fences.clear();
    state.oldestFence = 0;
    state.pauseCount = 0;
    state.fencesRunning.SetSignaled();
    state.fenceMoved.Reset();
}

} // namespace GAME
