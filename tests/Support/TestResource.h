#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

// What the test resources of one test went through.
struct TestResourceLog
{
    std::atomic<int> initializeCalls{0};
    std::atomic<int> defaultCalls{0};
    std::atomic<int> destroyCalls{0};
    std::atomic<int> preloadCalls{0};
    std::atomic<int> deletes{0};
};

// A resource whose content is its file's bytes. It charges its manager one
// byte of memory per byte of content while loaded.
class TestResource : public Resource
{
public:
    static constexpr const char* kDefaultContent = "default";

    TestResource(BaseResourceManager* manager, const std::string& fileName, TestResourceLog* log);
    ~TestResource() override;

    InitResult Initialize(const void* data, int size) override;
    void InitializeDefault() override;
    void Destroy() override;
    void PreLoadDependentResources() override;
    unsigned GetVideoMemoryUsage() const override { return videoMemory; }
    std::string GetDebugInfo() const override { return "(" + content + ")"; }

    // What Initialize answers from now on.
    void SetResult(InitResult result) { this->result = result; }
    void SetVideoMemory(unsigned bytes) { videoMemory = bytes; }
    // Bytes of the file to read; -1 for the whole file.
    void SetDataLength(int bytes) { dataLength = bytes; }
    unsigned GetDataLength(File* file) override;
    // Initialize signals `entered`, then waits for `release` (either may be null).
    void SetGate(Event* entered, Event* release);

    const std::string& GetContent() const { return content; }

private:
    void ReleaseContent();

    TestResourceLog* log;
    std::atomic<InitResult> result{InitResultSuccess};
    unsigned videoMemory = 0;
    std::atomic<int> dataLength{-1};
    std::atomic<Event*> entered{nullptr};
    std::atomic<Event*> release{nullptr};
    std::string content;
    unsigned chargedMemory = 0;
};

class TestResourceManager : public BaseResourceManager
{
public:
    TestResourceManager(ResourceLoader* loader, TestResourceLog* log) : BaseResourceManager(loader), log(log) {}
    Resource* CreateResource(const std::string& name) override { return new TestResource(this, name, log); }

    TestResource* Load(const std::string& name)
    {
        return static_cast<TestResource*>(const_cast<Resource*>(LoadResource(name)));
    }

    using BaseResourceManager::UnloadIfUnfenced;

private:
    TestResourceLog* log;
};

// Files by name. Names in `missing` do not exist; any other name not in
// `files` is a file whose content is the name itself.
class TestResourceFiles : public ResourceFileSource
{
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> missing;

    File* OpenFile(const std::string& fileName) override;
    void CloseFile(File*& file) override;
};

// Installs a frame counter the test sets, for as long as it lives.
class TestResourceFrameCount
{
public:
    TestResourceFrameCount();
    ~TestResourceFrameCount();

    TestResourceFrameCount(const TestResourceFrameCount&) = delete;
    TestResourceFrameCount& operator=(const TestResourceFrameCount&) = delete;

    void Set(unsigned frame);
    unsigned Get() const;
};

} // namespace GAME
