// The resource loader's thread reading and initialising textures queued from a
// folder on the headless device (awaited by a marker), against the same files
// read plainly and made into textures on the calling thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Writers/DdsWriter.h"
#include "Support/TempFolder.h"

namespace {

using namespace GAME;

// 32 × 32 texels of four bytes: 4 KiB of texels a file.
constexpr int kTextureSide = 32;

// A texture made on the device from its file's bytes.
class DeviceTexture : public Resource
{
public:
    // The device is borrowed, and texture stays null until Initialize succeeds.
    DeviceTexture(BaseResourceManager* manager, const std::string& name, RenderDevice* device)
        : Resource(manager, name, ResourceTypeTexture), device(device)
    {
    }
    // During destruction a virtual call no longer reaches a derived class from the base, so this
    // class has to release its texture itself.
    ~DeviceTexture() override { Destroy(); }

    // A null texture from the device is reported as a failed initialisation, so the caller learns
    // of it from the result alone.
    InitResult Initialize(const void* data, int size) override
    {
        texture = device->CreateTextureFromFile(data, size, 0);
        return texture != nullptr ? InitResultSuccess : InitResultFailed;
    }
    void Destroy() override
    {
        if (texture != nullptr)
            device->DestroyTexture(texture);
    }

private:
    RenderDevice* device;
    RenderTexture* texture = nullptr;
};

class DeviceTextureManager : public BaseResourceManager
{
public:
    // The device pointer is passed on to each texture, whose destructor may still use it, so the
    // device must outlive the manager's textures.
    DeviceTextureManager(ResourceLoader* loader, RenderDevice* device) : BaseResourceManager(loader), device(device) {}
    Resource* CreateResource(const std::string& name) override { return new DeviceTexture(this, name, device); }

private:
    RenderDevice* device;
};

// Lets the loader open and close its files through the benchmark's file system. That is held by
// reference, so it must outlive this object.
class FolderFiles : public ResourceFileSource
{
public:
    explicit FolderFiles(FileSystem& files) : files(files) {}
    File* OpenFile(const std::string& name) override { return files.OpenFile(name.c_str(), FileMode::Read); }
    void CloseFile(File*& file) override { files.CloseFile(file); }

private:
    FileSystem& files;
};

// The files, the file system over them and the device, made once.
struct Fixture
{
    // Writes the same image count times under different names, textures/t0.dds, textures/t1.dds
    // and so on, so each load costs the same. The names are relative to the folder root, which is
    // added as the source they are looked up in.
    explicit Fixture(int count)
    {
        const std::vector<uint8_t> dds = WriteSolidDds(kTextureSide, kTextureSide, 10, 20, 30, 255, false);
        for (int i = 0; i < count; ++i)
        {
            names.push_back("textures/t" + std::to_string(i) + ".dds");
            folder.WriteFile(names.back(), dds);
        }
        files.AddSource(FileSystem::PartitionBase, folder.Root().string(), nullptr, false, false, false);
        // Create can return null, so both benchmarks test the device before using it.
        device = RenderDevice::Create("Null");
    }
    // The destructor body runs before the members are destroyed, so the device goes while the
    // files and the folder still exist.
    ~Fixture() { RenderDevice::Destroy(device); }

    // Declared before files, so it is destroyed after the file system that reads from it.
    TempFolder folder;
    FileSystem files;
    std::vector<std::string> names;
    RenderDevice* device = nullptr;
};

void TextureLoads_Ours(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    if (fixture.device == nullptr)
    {
        state.SkipWithError("Null.so is not beside libEngine.so");
        // SkipWithError only records the error; the return is what keeps a null device from being
        // used.
        return;
    }
    // Locals are destroyed in reverse order: the manager goes before the loader it was given, the
    // loader before its file source, and the fixture with the device last.
    FolderFiles source(fixture.files);
    ResourceLoader loader;
    // Set before the thread starts, so the thread has a source from its first request on.
    loader.SetFileSource(&source);
    loader.StartThread();
    DeviceTextureManager manager(&loader, fixture.device);
    std::vector<Resource*> resources;
    // The resource objects are made once, outside the timing, and queued again in each iteration.
    // The cast is there because LoadResource returns a const pointer while the loader's calls take
    // a mutable one.
    for (const std::string& name : fixture.names)
        resources.push_back(const_cast<Resource*>(manager.LoadResource(name)));

    for (auto _ : state)
    {
        for (Resource* resource : resources)
            loader.EnqueueResource(resource, ResourcePriority::High);
        // Taken after the last texture is queued, so waiting for it waits for the whole batch.
        const unsigned marker = loader.CreateMarker();
        // Polled gently, as a streaming caller does once a frame, so as not
        // to contend with the loader for the marker lock.
        while (!loader.GetHasMarkerPast(marker))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Unloading is not timed, but it has to happen in each iteration, so that the next one
        // loads the textures afresh.
        state.PauseTiming();
        for (Resource* resource : resources)
            loader.UnloadResource(resource, 0);
        state.ResumeTiming();
    }
    // The thread is stopped before the manager gets its resources back, so the two do not work on
    // them at once.
    loader.StopThread();
    for (Resource* resource : resources)
        manager.UnloadResource(resource);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void TextureLoads_Baseline(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    if (fixture.device == nullptr)
    {
        state.SkipWithError("Null.so is not beside libEngine.so");
        return;
    }
    std::vector<RenderTexture*> textures;
    for (auto _ : state)
    {
        for (const std::string& name : fixture.names)
        {
            File* file = fixture.files.OpenFile(name.c_str(), FileMode::Read);
            const uint32_t length = file->GetLength();
            // The locked bytes are handed to the device before Unlock, and the file is closed only
            // after that.
            const unsigned char* bytes = file->Lock(0, length);
            textures.push_back(fixture.device->CreateTextureFromFile(bytes, static_cast<int>(length), 0));
            file->Unlock();
            fixture.files.CloseFile(file);
        }
        state.PauseTiming();
        for (RenderTexture*& texture : textures)
            fixture.device->DestroyTexture(texture);
        // Drops the pointers to the destroyed textures so the next iteration does not destroy them
        // again. The vector keeps its capacity, so later iterations do not pay for growing it.
        textures.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Real time is needed because the work happens on the loader's thread while this one mostly
// sleeps; the calling thread's CPU time would leave that work out.
BENCHMARK(TextureLoads_Ours)->Name("ResourceLoader/Ours")->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);
// Measured in real time as well, so that the two results can be compared.
BENCHMARK(TextureLoads_Baseline)
    ->Name("ResourceLoader/Baseline")
    ->Arg(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
