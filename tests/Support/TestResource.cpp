/*
 * Supplies resources, in-memory files and a settable frame counter for testing resource loading
 * without real assets. A resource copies its file's bytes in Initialize, charges their size to its
 * manager, and returns that charge through ReleaseContent. Gates made of two events let a test
 * hold a load in the middle of Initialize.
 */
#include "Support/TestResource.h"

#include "Engine/Files/File.h"

#include <algorithm>

namespace GAME {

namespace {

// At file scope because the engine is given a plain function, which cannot carry an object; all
// TestResourceFrameCount instances therefore share it.
std::atomic<unsigned> gTestFrame{0};

unsigned ReadTestFrame() { return gTestFrame; }

} // namespace

TestResource::TestResource(BaseResourceManager* manager, const std::string& fileName, TestResourceLog* log)
    : Resource(manager, fileName, ResourceTypeTexture), log(log)
{
}

TestResource::~TestResource()
{
    // Must happen here: once this destructor has finished, a virtual call no longer reaches this
    // class's Destroy, and the memory charge would stay with the manager.
    if (GetLoadedState() == LoadStateLoaded)
        Destroy();
    if (log != nullptr)
        ++log->deletes;
}

Resource::InitResult TestResource::Initialize(const void* data, int size)
{
    if (log != nullptr)
        ++log->initializeCalls;
    // Signalled before the wait, so a test that sees this event knows the load is held here until
    // it signals the other one.
    if (Event* event = entered.load())
        event->SetSignaled();
    if (Event* event = release.load())
        event->Wait();
    content.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    chargedMemory = static_cast<unsigned>(size);
    if (GetResourceManager() != nullptr)
        GetResourceManager()->IncrementMemoryUsage(chargedMemory);
    // Content and charge are set whatever the answer is, a failure included; InitializeDefault or
    // Destroy gives them back.
    return result;
}

void TestResource::InitializeDefault()
{
    if (log != nullptr)
        ++log->defaultCalls;
    // Returns the charge of an earlier Initialize. The default content itself is not charged.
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
    // Zeroed so that a second release subtracts nothing.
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

namespace {

// A file whose bytes are held in memory.
class MemoryFile : public File
{
public:
    explicit MemoryFile(std::string content) : content(std::move(content)) {}
    FileSource* GetSource() const override { return nullptr; }
    const unsigned char* Lock(uint32_t offset, uint32_t length) override
    {
        // Subtracting avoids the wrap of a 32-bit offset + length. With 10 bytes, offset 8 and
        // length 4 fail since 4 > 2; offset 10 with length 0 passes.
        if (offset > content.size() || length > content.size() - offset)
            return nullptr;
        return reinterpret_cast<const unsigned char*>(content.data()) + offset;
    }
    const unsigned char* Lock() override { return Lock(0, static_cast<uint32_t>(content.size())); }
    void Unlock() override {}
    bool Write(uint32_t, const void*, uint32_t) override { return false; }
    uint32_t GetLength() const override { return static_cast<uint32_t>(content.size()); }

private:
    std::string content;
};

} // namespace

unsigned TestResource::GetDataLength(File* file)
{
    // Read once, so the value tested is the value returned even if another thread changes it.
    const int length = dataLength;
    return length >= 0 ? static_cast<unsigned>(length) : Resource::GetDataLength(file);
}

File* TestResourceFiles::OpenFile(const std::string& fileName)
{
    // A name in both lists counts as missing.
    if (std::find(missing.begin(), missing.end(), fileName) != missing.end())
        return nullptr;
    auto it = files.find(fileName);
    // The caller owns the file until it hands it to CloseFile, which deletes it and nulls the
    // pointer.
    return new MemoryFile(it != files.end() ? it->second : fileName);
}

void TestResourceFiles::CloseFile(File*& file)
{
    delete file;
    file = nullptr;
}

TestResourceFrameCount::TestResourceFrameCount()
{
    gTestFrame = 0;
    SetResourceFrameCountFunction(&ReadTestFrame);
}

// Removes the function whichever instance installed it, so lifetimes should not overlap.
TestResourceFrameCount::~TestResourceFrameCount() { SetResourceFrameCountFunction(nullptr); }

void TestResourceFrameCount::Set(unsigned frame) { gTestFrame = frame; }

unsigned TestResourceFrameCount::Get() const { return gTestFrame; }

} // namespace GAME
