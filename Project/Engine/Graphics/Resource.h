#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Engine/Core/CriticalSection.h"

namespace GAME {

class BaseResourceManager;
class File;
class ResourceLoader;
struct ResourceQueueEntry;

// The engine's frame count as resources, their loader and their managers read
// it. The engine installs its own counter; until then (and after a null) it is
// always 0. Tests install a counter they drive.
using ResourceFrameCountFunction = unsigned (*)();
void SetResourceFrameCountFunction(ResourceFrameCountFunction function);
unsigned GetResourceFrameCount();

// A named item of loaded content (texture, mesh, sound ...). Its manager
// creates it unloaded and shares it by reference count; its data is loaded on
// first use in the calling thread, or earlier on the loader thread, and may be
// unloaded and loaded again any number of times while the object lives.
class Resource
{
public:
    enum ResourceType
    {
        ResourceTypeAnimation = 0,
        ResourceTypeEffect = 1,
        ResourceTypeFont = 2,
        ResourceTypeMesh = 3,
        ResourceTypeShader = 4,
        ResourceTypeSound = 5,
        ResourceTypeTexture = 6,
    };

    enum LoadState
    {
        LoadStateNotLoaded = 0,
        LoadStateLoading = 1,
        LoadStateLoaded = 2,
    };

    enum InitResult
    {
        InitResultSuccess = 0,
        InitResultPartialSuccess = 1,
        // Creation failed for now (out of memory, device going away): retried.
        InitResultOutOfMemory = 2,
        InitResultDeviceUnavailable = 3,
        InitResultFailed = 4,
    };

    // Frames that must pass before a partly initialised resource is retried.
    static constexpr int kRetryFrames = 60;

    Resource(BaseResourceManager* manager, const std::string& fileName, ResourceType type);
    // Derived classes free their loaded data (Destroy) in their own destructor.
    virtual ~Resource();

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Queues the resources this one will need; nothing by default.
    virtual void PreLoadDependentResources() {}
    // How many leading bytes of the open file to read: all of them by
    // default, 0 without a file.
    virtual unsigned GetDataLength(File* file);
    // Builds the content from the file's bytes.
    virtual InitResult Initialize(const void* data, int size) = 0;
    // Gives usable default content after a failed initialisation.
    virtual void InitializeDefault() {}
    // Frees the loaded content.
    virtual void Destroy() = 0;
    virtual unsigned GetLastFrameUsed() const;
    virtual std::string GetDebugInfo() const { return std::string(); }
    virtual void LogInfo() const;
    virtual unsigned GetSystemMemoryUsage() const;
    virtual unsigned GetVideoMemoryUsage() const { return 0; }

    const std::string& GetFileName() const { return fileName; }
    ResourceType GetType() const { return type; }
    BaseResourceManager* GetResourceManager() const { return manager; }
    void SetResourceLoader(ResourceLoader* newLoader) { loader = newLoader; }
    ResourceLoader* GetResourceLoader() const { return loader; }

    LoadState GetLoadedState() const { return static_cast<LoadState>(loadState.load()); }
    // Atomic, so that another thread sees "loaded" only once the content is
    // complete. Also touches the resource.
    void SetLoadedState(LoadState state) const;
    bool GetIsNotUnloaded() const { return GetLoadedState() != LoadStateNotLoaded; }
    // True when loaded. With wait set and a load running, waits for it first.
    bool GetIsLoaded(bool wait) const;
    bool GetInLoadingQueue() const { return queueEntry != nullptr; }

    void SetInitResult(InitResult result) const { initResult = result; }
    InitResult GetInitResult() const { return static_cast<InitResult>(initResult.load()); }

    unsigned GetLastTouchedFrame() const { return lastTouchedFrame; }
    uint64_t GetLastAccessCounter() const { return accessCounter; }
    unsigned GetNoEnqueueBeforeFrame() const { return noEnqueueBeforeFrame; }

    // A use: stamps both frames and takes the next global access counter.
    void MarkAsUsed() const;
    // A sign of interest without a use: stamps the touched frame only.
    void MarkAsTouched() const;

    // Held for the whole of a load, whoever performs it.
    void Lock() const { lock.Enter(); }
    bool TryLock() const { return lock.TryToEnter(); }
    void Unlock() const { lock.Exit(); }

    // Frees the content now, waiting for a load in progress, and keeps the
    // loader from queueing the resource again before `frame`.
    void Unload(unsigned frame);

    // Called first by every accessor that needs the content: marks the use and
    // loads the content now when it is missing; a partial result is retried at
    // most every kRetryFrames frames.
    void EnsureAvailable() const;

private:
    friend class ResourceLoader;

    std::string fileName;
    ResourceType type;
    BaseResourceManager* manager;
    ResourceLoader* loader = nullptr;
    mutable std::atomic<int> loadState{LoadStateNotLoaded};
    std::atomic<unsigned> noEnqueueBeforeFrame{0};
    mutable std::atomic<unsigned> lastFrameUsed{0};
    mutable std::atomic<unsigned> lastTouchedFrame{0};
    mutable std::atomic<uint64_t> accessCounter{0};
    mutable std::atomic<int> initResult{InitResultSuccess};
    mutable std::atomic<int> lastRetryFrame{0};
    // Guarded by the loader's queue lock.
    mutable ResourceQueueEntry* queueEntry = nullptr;
    mutable CriticalSection lock;
};

} // namespace GAME
