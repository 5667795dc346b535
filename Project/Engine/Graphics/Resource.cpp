/*
 * Keeps the load state, use stamps and lock through which threads share one piece of loaded
 * content. An accessor goes through EnsureAvailable, which stamps the use and hands a missing
 * resource to its loader. The loader changes the state under the resource lock, and Unload takes
 * the same lock to free the content. The frame stamps come from the installed counter, so without
 * one they stay 0.
 */
#include "Engine/Graphics/Resource.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Files/File.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

namespace {

std::atomic<ResourceFrameCountFunction> gFrameCountFunction{nullptr};

} // namespace

void SetResourceFrameCountFunction(ResourceFrameCountFunction function) { gFrameCountFunction = function; }

unsigned GetResourceFrameCount()
{
    // Read once, so that the null test and the call use the same pointer even if another thread
    // installs a new one in between.
    ResourceFrameCountFunction function = gFrameCountFunction;
    return function != nullptr ? function() : 0;
}

Resource::Resource(BaseResourceManager* manager, const std::string& fileName, ResourceType type)
    : fileName(fileName), type(type), manager(manager)
{
}

Resource::~Resource() = default;

unsigned Resource::GetDataLength(File* file) { return file != nullptr ? file->GetLength() : 0; }

unsigned Resource::GetLastFrameUsed() const { return lastFrameUsed; }

void Resource::LogInfo() const
{
    LogLine(0, "   fileName: %s", fileName.c_str());
    LogLine(0, "   loaded: %u", static_cast<unsigned>(loadState.load()));
    LogLine(0, "   lastFrameUsed: %u", GetLastFrameUsed());
}

unsigned Resource::GetSystemMemoryUsage() const { return static_cast<unsigned>(fileName.size()) + 88; }

void Resource::SetLoadedState(LoadState state) const
{
    loadState.exchange(state);
    lastTouchedFrame = GetResourceFrameCount();
}

bool Resource::GetIsLoaded(bool wait) const
{
    if (wait && GetLoadedState() == LoadStateLoading)
    {
        // The loader holds the lock for the whole load.
        Lock();
        Unlock();
    }
    return GetLoadedState() == LoadStateLoaded;
}

void Resource::MarkAsUsed() const
{
    // Used many times a frame: the frame stamps (each store a full barrier)
    // are written only when they change.
    const unsigned frame = GetResourceFrameCount();
    if (lastFrameUsed.load(std::memory_order_relaxed) != frame)
        lastFrameUsed = frame;
    if (lastTouchedFrame.load(std::memory_order_relaxed) != frame)
        lastTouchedFrame = frame;
    accessCounter = BaseResourceManager::IncrementAccessCounter();
}

void Resource::MarkAsTouched() const { lastTouchedFrame = GetResourceFrameCount(); }

void Resource::Unload(unsigned frame)
{
    // Under the resource lock: waits for a load in progress and keeps a load
    // from starting while the content is freed.
    Lock();
    if (GetLoadedState() == LoadStateLoaded)
    {
        Destroy();
        SetLoadedState(LoadStateNotLoaded);
        // Back to the initial values; the touched frame is not, since SetLoadedState has just
        // stamped it.
        initResult = InitResultSuccess;
        lastFrameUsed = 0;
        accessCounter = 0;
    }
    // Set even when there was nothing to free.
    noEnqueueBeforeFrame = frame;
    Unlock();
}

void Resource::EnsureAvailable() const
{
    MarkAsUsed();
    Resource* self = const_cast<Resource*>(this);
    if (GetLoadedState() == LoadStateLoaded)
    {
        const InitResult result = GetInitResult();
        // Success and outright failure end here: invalid data keeps its default content and is not
        // read again on every access.
        if (result != InitResultPartialSuccess && result != InitResultOutOfMemory &&
            result != InitResultDeviceUnavailable)
            return;
        const int frame = static_cast<int>(GetResourceFrameCount());
        // With the last retry at frame 100, frame 160 still returns (60 <= 60) and frame 161
        // retries.
        if (frame - lastRetryFrame <= kRetryFrames)
            return;
        // Without the unload LoadResource would find the resource loaded and return at once; 0
        // leaves queueing open from any frame.
        self->Unload(0);
        if (loader != nullptr)
            loader->LoadResource(self);
        lastRetryFrame = frame;
        return;
    }
    if (loader != nullptr)
        loader->LoadResource(self);
}

} // namespace GAME
