/*
 * Loads resources either on a background thread fed by two queues or directly in the thread that
 * calls LoadResource; both ways end in Load, which runs under the resource's lock. EnqueueResource
 * adds an entry and signals the event, and the thread then drains the high queue before the normal
 * one. The queue lock guards the lists and each resource's pointer to its entry, so the two must
 * change together. A thread holding the queue lock may only try a resource lock, because a load
 * holding that lock may itself queue resources. Markers let a caller learn when the high-priority
 * work queued before them has been dealt with.
 */
#include "Engine/Graphics/ResourceLoader.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Files/File.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

namespace {

// Text beyond 511 characters is cut off; vsnprintf still ends the buffer with a null.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

constexpr int kNormalQueue = static_cast<int>(ResourcePriority::Normal);
constexpr int kHighQueue = static_cast<int>(ResourcePriority::High);
constexpr unsigned kBusyRetryMilliseconds = 1;

} // namespace

void ResourceLoader::LoaderThread::Run() { loader.ThreadBody(); }

ResourceLoader::ResourceLoader() : thread(std::make_unique<LoaderThread>(*this)), event(false) {}

// The thread must be gone before the queues are emptied. The purge also clears the entry pointers
// of resources still queued, which would otherwise point into destroyed lists.
ResourceLoader::~ResourceLoader()
{
    StopThread();
    PurgeAllResources();
}

void ResourceLoader::StartThread()
{
    if (threadRunning)
        return;
    // Cleared before the start: after an earlier StopThread the flag is still true, and the new
    // thread would leave its loop at once.
    stopThread = false;
    threadRunning = true;
    thread->Start("ResourceLoader::StartThread");
}

void ResourceLoader::StopThread()
{
    if (!threadRunning)
        return;
    // The flag goes first, so that the thread sees it when the event wakes it. A load already
    // running is finished before the wait ends; entries not yet taken stay queued.
    stopThread = true;
    event.SetSignaled();
    thread->WaitForExit();
    threadRunning = false;
}

void ResourceLoader::ThreadBody()
{
    SetThreadName("Resource Loader Thread");
    while (!stopThread)
    {
        event.Wait();
        // Reset before draining, not after: an entry queued during the drain signals the event
        // again, so at worst the thread makes one empty round. A reset after the drain could wipe
        // out the signal of an entry that had just arrived.
        event.Reset();
        while (!stopThread)
        {
            // A load reads other resources (a mesh its shaders): the fence,
            // moved between entries, keeps their data from being unloaded
            // under it, and holds the thread while a reload has paused the
            // fences.
            BaseResourceManager::SetThreadUnloadFence();
            const Attempt attempt = ProcessNextEntry();
            if (attempt == Attempt::Busy)
            {
                // Waits for the resource's lock, which is only tried: the
                // entry is still first in its queue and not yet dealt with,
                // so the markers do not count it.
                ThreadSleep(kBusyRetryMilliseconds);
                continue;
            }
            // Every attempt counts for the markers, an empty one too.
            CountMarkers();
            if (attempt == Attempt::Empty)
                break;
        }
        // Idle, the thread holds no data: its fence would only keep others'
        // data from going.
        BaseResourceManager::RemoveThreadFenceCounter();
    }
}

ResourceLoader::Attempt ResourceLoader::ProcessNextEntry()
{
    queueLock.Enter();
    // The normal queue is served only while the high one is empty, and the choice is made afresh
    // for each entry.
    std::list<ResourceQueueEntry>& queue = queues[kHighQueue].empty() ? queues[kNormalQueue] : queues[kHighQueue];
    if (queue.empty())
    {
        queueLock.Exit();
        return Attempt::Empty;
    }
    ResourceQueueEntry& entry = queue.front();
    Resource* resource = entry.resource;
    // Taken while the queue lock is held, so that a manager that has purged
    // the resource knows no load of it can start after the purge. A resource
    // whose lock is busy is being loaded or unloaded elsewhere; waiting for
    // it with the queue lock held could deadlock (a load may queue its
    // dependents), so the entry stays where it is and is tried again. The
    // resource is not touched until it is taken: once the queue lock is let
    // go, its manager may purge and delete it.
    if (!resource->TryLock())
    {
        queueLock.Exit();
        return Attempt::Busy;
    }
    // Copied out because RemoveEntry destroys the entry.
    const int enqueueTime = entry.enqueueTime;
    const bool preloadDependents = entry.preloadDependents;
    RemoveEntry(&entry);
    UpdateWorkLoad();
    queueLock.Exit();
    // Another thread may have loaded the resource since it was queued; the entry is then simply
    // dropped.
    if (resource->GetLoadedState() != Resource::LoadStateLoaded)
    {
        Load(resource, enqueueTime);
        // Runs after the queue lock has been released, since queueing the dependents takes that
        // lock again.
        if (preloadDependents)
            resource->PreLoadDependentResources();
    }
    resource->Unlock();
    return Attempt::Taken;
}

void ResourceLoader::CountMarkers()
{
    CriticalSectionLock lock(markerLock);
    for (auto it = markers.begin(); it != markers.end();)
    {
        // CreateMarker stores no count of 0, so the decrement cannot wrap around. A marker made
        // with three high entries waiting disappears at the third attempt.
        if (--it->second == 0)
            it = markers.erase(it);
        else
            ++it;
    }
}

// The caller holds the resource's lock. Whatever goes wrong, the resource ends up in the loaded
// state, with default content if need be, so that accessors have something to use; the init result
// tells the cases apart.
void ResourceLoader::Load(Resource* resource, int enqueueTime)
{
    // Checked again under the lock, because another thread may have finished the load while the
    // caller waited for it.
    if (resource->GetLoadedState() == Resource::LoadStateLoaded)
        return;
    resource->SetLoadedState(Resource::LoadStateLoading);
    const int start = GetMachineTime();
    const char* name = resource->GetFileName().c_str();

    ResourceFileSource* source = fileSource;
    File* file = source != nullptr ? source->OpenFile(resource->GetFileName()) : nullptr;
    if (file != nullptr)
    {
        // Stays in force when the length is unusable or the file's bytes cannot be locked, so both
        // are reported as invalid data.
        Resource::InitResult result = Resource::InitResultFailed;
        const unsigned length = resource->GetDataLength(file);
        // A range the file cannot hand out is bad data like an empty one.
        if (length > 0 && length <= static_cast<unsigned>(INT_MAX))
        {
            if (const unsigned char* data = file->Lock(0, length))
            {
                result = resource->Initialize(data, static_cast<int>(length));
                file->Unlock();
            }
        }
        resource->SetInitResult(result);
        switch (result)
        {
        case Resource::InitResultSuccess:
            break;
        // What Initialize managed to build is kept, without default content; EnsureAvailable tries
        // again later.
        case Resource::InitResultPartialSuccess:
            LogLine(1, "Couldn't fully initialize resource '%s'", name);
            break;
        case Resource::InitResultOutOfMemory:
            LogLine(1, "Couldn't initialize resource '%s'  (out of memory)", name);
            resource->InitializeDefault();
            break;
        // Not logged, but retried by EnsureAvailable like running out of memory.
        case Resource::InitResultDeviceUnavailable:
            resource->InitializeDefault();
            break;
        default:
            LogLine(1, "Couldn't initialize resource '%s'  (invalid data)", name);
            resource->InitializeDefault();
            break;
        }
        source->CloseFile(file);
    }
    else
    {
        // The init result is left as it was, so a missing file is not recorded as a failure.
        LogLine(1, "Couldn't load resource '%s' (file not found)", name);
        resource->InitializeDefault();
    }

    // Only now, with the content or its default in place: other threads take this state as leave
    // to use it without the lock.
    resource->SetLoadedState(Resource::LoadStateLoaded);
    resource->MarkAsUsed();

    const int now = GetMachineTime();
    const int elapsed = now - start;
    if (debugging)
    {
        // Queued at 1000, started at 1400 and done at 1450 gives 50 ms for the load and 450 ms
        // since queueing. A time of 0 means that no queue time was passed in.
        if (enqueueTime != 0)
            LogLine(0, "Resource '%s' took %d ms to load and initialize (%d ms since entering queue)", name, elapsed,
                now - enqueueTime);
        else
            LogLine(0, "Resource '%s' took %d ms to load and initialize", name, elapsed);
    }
    ++numLoads;
    totalLoadTime += static_cast<unsigned>(elapsed);
}

// Acts by state: an unloaded resource is queued, a loaded one is only stamped and may queue its
// dependents, and one being loaded is left alone. The call never waits for a load. markAsUsed
// matters only for a loaded resource.
void ResourceLoader::EnqueueResource(const Resource* resource, ResourcePriority priority, bool preloadDependents,
                                     bool markAsUsed)
{
    if (resource == nullptr)
        return;
    switch (resource->GetLoadedState())
    {
    case Resource::LoadStateNotLoaded:
    {
        CriticalSectionLock lock(queueLock);
        // At most one entry per resource. A second request can add the wish for dependents but
        // leaves the entry in its queue with its old time, even if it now asks for high priority.
        if (resource->queueEntry == nullptr)
        {
            const unsigned frame = GetResourceFrameCount();
            // After Unload(500) a request at frame 499 is ignored and one at frame 500 is queued.
            if (frame >= resource->GetNoEnqueueBeforeFrame())
            {
                const int queueIndex = priority == ResourcePriority::High ? kHighQueue : kNormalQueue;
                std::list<ResourceQueueEntry>& queue = queues[queueIndex];
                ResourceQueueEntry& entry = queue.emplace_back();
                entry.enqueueTime = GetMachineTime();
                entry.preloadDependents = preloadDependents;
                entry.resource = const_cast<Resource*>(resource);
                entry.queue = queueIndex;
                // List elements do not move, so this iterator and the resource's pointer to the
                // entry stay valid while other entries come and go. They allow removal without a
                // search.
                entry.self = std::prev(queue.end());
                resource->queueEntry = &entry;
            }
        }
        else if (preloadDependents)
        {
            resource->queueEntry->preloadDependents = true;
        }
        event.SetSignaled();
        UpdateWorkLoad();
        break;
    }
    case Resource::LoadStateLoaded:
        if (markAsUsed)
            resource->MarkAsUsed();
        else
            resource->MarkAsTouched();
        if (preloadDependents)
            const_cast<Resource*>(resource)->PreLoadDependentResources();
        break;
    default:
        break;
    }
}

// Returns with the resource loaded, by waiting for a load in progress or by loading in the calling
// thread.
void ResourceLoader::LoadResource(Resource* resource)
{
    if (resource == nullptr || resource->GetIsLoaded(true))
        return;
    int enqueueTime = 0;
    if (debugging && IsMainThread())
    {
        {
            CriticalSectionLock lock(queueLock);
            if (const ResourceQueueEntry* entry = resource->queueEntry)
            {
                LogLine(2, "Resource '%s' loaded in main thread while in queue %d", resource->GetFileName().c_str(),
                    entry->queue);
                // Has to be read before PurgeResource destroys the entry.
                enqueueTime = entry->enqueueTime;
            }
        }
        LogLine(1, "Resource '%s' loaded from the main thread", resource->GetFileName().c_str());
    }
    // Takes the entry out first, so that the loader thread does not pick up the same resource
    // later. The queue lock is released again before the resource lock is awaited; holding both
    // here could deadlock with a load that queues its dependents.
    PurgeResource(resource);
    resource->Lock();
    Load(resource, enqueueTime);
    resource->Unlock();
}

void ResourceLoader::UnloadResource(Resource* resource, unsigned noEnqueueBeforeFrame)
{
    if (resource == nullptr)
        return;
    if (debugging)
        LogLine(0, "Unloading resource '%s'", resource->GetFileName().c_str());
    resource->Unload(noEnqueueBeforeFrame);
}

// Needs the queue lock held. The entry is destroyed here, so callers must not use it afterwards.
void ResourceLoader::RemoveEntry(ResourceQueueEntry* entry)
{
    entry->resource->queueEntry = nullptr;
    queues[entry->queue].erase(entry->self);
}

void ResourceLoader::PurgeResource(Resource* resource)
{
    if (resource == nullptr)
        return;
    CriticalSectionLock lock(queueLock);
    if (resource->queueEntry != nullptr)
    {
        RemoveEntry(resource->queueEntry);
        UpdateWorkLoad();
    }
}

void ResourceLoader::PurgeAllResources()
{
    CriticalSectionLock lock(queueLock);
    for (std::list<ResourceQueueEntry>& queue : queues)
    {
        // The resources outlive their entries, so their pointers are cleared before the list is.
        for (ResourceQueueEntry& entry : queue)
            entry.resource->queueEntry = nullptr;
        queue.clear();
    }
    UpdateWorkLoad();
}

// Needs the queue lock held, as it reads both lists. Only the high queue can raise the load to
// high; a long normal queue still counts as low.
void ResourceLoader::UpdateWorkLoad()
{
    if (queues[kHighQueue].size() > kHighWorkLoadEntries)
        workLoad = WorkLoadHigh;
    else if (!queues[kHighQueue].empty() || !queues[kNormalQueue].empty())
        workLoad = WorkLoadLow;
    else
        workLoad = WorkLoadNone;
}

unsigned ResourceLoader::GetQueueCount(ResourcePriority priority) const
{
    CriticalSectionLock lock(queueLock);
    return static_cast<unsigned>(queues[priority == ResourcePriority::High ? kHighQueue : kNormalQueue].size());
}

unsigned ResourceLoader::CreateMarker()
{
    // Marker lock first: the thread takes it alone, the queue lock alone.
    CriticalSectionLock markerGuard(markerLock);
    CriticalSectionLock queueGuard(queueLock);
    const unsigned marker = ++markerCounter;
    // Counts the high entries waiting now; later ones line up behind them and do not delay the
    // marker. With an empty high queue nothing is stored, and the marker is past from the start.
    if (!queues[kHighQueue].empty())
        markers[marker] = static_cast<unsigned>(queues[kHighQueue].size());
    return marker;
}

bool ResourceLoader::GetHasMarkerPast(unsigned marker) const
{
    CriticalSectionLock lock(markerLock);
    // A marker is past once its count is gone, so a number that was never handed out also reads as
    // past.
    return markers.find(marker) == markers.end();
}

void ResourceLoader::Update(std::vector<std::string>* statisticTexts, bool graphicsStatsEnabled)
{
    std::vector<std::string> overlayLines;
    std::vector<std::string>& lines = statisticTexts != nullptr ? *statisticTexts : overlayLines;
    WriteStatistics(lines, graphicsStatsEnabled);
    if (statisticTexts == nullptr && gEngine != nullptr)
    {
        // Passed through "%s", because a file name in the line may contain a percent sign.
        for (const std::string& line : overlayLines)
            gEngine->AddStatisticText("%s", line.c_str());
    }
}

void ResourceLoader::WriteStatistics(std::vector<std::string>& lines, bool graphicsStatsEnabled)
{
    if (debugging)
    {
        static const char* const kWorkLoadTexts[] = {"Resource loader no work load", "Resource loader low work load",
                                                     "Resource loader high work load"};
        lines.push_back(kWorkLoadTexts[GetWorkLoad()]);

        CriticalSectionLock lock(queueLock);
        // One copy serves both the test against 0 and the division.
        const unsigned loads = numLoads;
        if (loads > 0)
            lines.push_back(Format("%d ms average resource loading time (%d resources)",
                                   static_cast<int>(totalLoadTime / loads), static_cast<int>(loads)));
        const int now = GetMachineTime();
        // Shared by both queues: names from the high queue use up the limit first, while the
        // summary lines still give the full counts.
        unsigned listed = 0;
        for (int queueIndex : {kHighQueue, kNormalQueue})
        {
            const std::list<ResourceQueueEntry>& queue = queues[queueIndex];
            if (queue.empty())
                continue;
            // New entries go to the back, so the front one has waited longest and its time is the
            // one shown.
            lines.push_back(Format("%d resources in the loading queue %d (%d ms since entering queue)",
                                   static_cast<int>(queue.size()), queueIndex, now - queue.front().enqueueTime));
            const char* nameFormat = queueIndex == kHighQueue ? "+%s" : "-%s";
            for (const ResourceQueueEntry& entry : queue)
            {
                if (listed >= kMaxListedQueueEntries)
                    break;
                lines.push_back(Format(nameFormat, entry.resource->GetFileName().c_str()));
                ++listed;
            }
        }
    }
    else if (graphicsStatsEnabled)
    {
        CriticalSectionLock lock(queueLock);
        const size_t queued = queues[kHighQueue].size() + queues[kNormalQueue].size();
        if (queued > 0)
            lines.push_back(Format("%d resources in queue", static_cast<int>(queued)));
    }
}

} // namespace GAME
