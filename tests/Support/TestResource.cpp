#include "Support/TestResource.h"

#include <algorithm>

namespace GAME {

namespace {

std::atomic<unsigned> gTestFrame{0};

unsigned ReadTestFrame() { return gTestFrame; }

} // namespace

TestResource::TestResource(BaseResourceManager* manager, const std::string& fileName, TestResourceLog* log)
    : Resource(manager, fileName, ResourceTypeTexture), log(log)
{
}

TestResource::~TestResource()
{
    if (GetLoadedState() == LoadStateLoaded)
        Destroy();
    if (log != nullptr)
        ++log->deletes;
}

Resource::InitResult TestResource::Initialize(const void* data, int size)
{
    if (log != nullptr)
        ++log->initializeCalls;
    if (Event* event = entered.load())
        event->SetSignaled();
    if (Event* event = release.load())
        event->Wait();
    content.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    chargedMemory = static_cast<unsigned>(size);
    if (GetResourceManager() != nullptr)
        GetResourceManager()->IncrementMemoryUsage(chargedMemory);
    return result;
}

void TestResource::InitializeDefault()
{
    if (log != nullptr)
        ++log->defaultCalls;
    ReleaseContent();
    content = kDefaultContent;
}

void TestResource::Destroy()
{
    if (log != nullptr)
        ++log->destroyCalls;
    ReleaseContent();
}

void TestResource::ReleaseContent()
{
    if (GetResourceManager() != nullptr)
        GetResourceManager()->DecrementMemoryUsage(chargedMemory);
    chargedMemory = 0;
    content.clear();
}

void TestResource::PreLoadDependentResources()
{
    if (log != nullptr)
        ++log->preloadCalls;
}

void TestResource::SetGate(Event* enteredEvent, Event* releaseEvent)
{
    entered = enteredEvent;
    release = releaseEvent;
}

bool TestResourceFiles::ReadFile(const std::string& fileName, std::vector<uint8_t>& data)
{
    if (std::find(missing.begin(), missing.end(), fileName) != missing.end())
        return false;
    auto it = files.find(fileName);
    const std::string& content = it != files.end() ? it->second : fileName;
    data.assign(content.begin(), content.end());
    return true;
}

TestResourceFrameCount::TestResourceFrameCount()
{
    gTestFrame = 0;
    SetResourceFrameCountFunction(&ReadTestFrame);
}

TestResourceFrameCount::~TestResourceFrameCount() { SetResourceFrameCountFunction(nullptr); }

void TestResourceFrameCount::Set(unsigned frame) { gTestFrame = frame; }

unsigned TestResourceFrameCount::Get() const { return gTestFrame; }

} // namespace GAME
