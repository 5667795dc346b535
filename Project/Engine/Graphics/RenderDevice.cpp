#include "Engine/Graphics/RenderDevice.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <mutex>
#include <string>

#include "Engine/Framework/Engine.h"

namespace GAME {

namespace {

struct DeviceLibrary
{
    void* module = nullptr;
    RenderDevice* device = nullptr;
    // Unloading was asked for while the device lived: its module goes when
    // the device is destroyed.
    bool unloadPending = false;
};

// Entries are never removed while modules stay loaded: a device's entry only
// loses its device when the device is destroyed.
struct DeviceLibraryTable
{
    std::mutex lock;
    DeviceLibrary entries[RenderDevice::kMaxLibraries];
    int count = 0;
};

DeviceLibraryTable& GetTable()
{
    static DeviceLibraryTable table;
    return table;
}

const char* const kGenerationNames[RenderGenerationCount] = {
    "Unknown", "GeForce3", "GeForce4", "GeForce5", "GeForce6", "Radeon9000", "R200",
};

const char* const kTextureFormatNames[] = {
    "None", "RGB", "RGBA", "RGBA", "DsDt", "R16F", "R32F", "D16", "D24", "D32",
};

// The folder of the engine library, where device modules live, with its
// trailing '/'; empty when it cannot be found (the module is then looked up
// the system's way).
// The loaded object whose segments hold an address: its path as loaded.
struct ObjectSearch
{
    ElfW(Addr) address = 0;
    std::string path;
    bool found = false;
};

int FindObjectHolding(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<ObjectSearch*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && search.address >= start && search.address - start < segment.p_memsz)
        {
            search.path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            search.found = true;
            return 1;
        }
    }
    return 0;
}

std::string GetEngineLibraryFolder()
{
    // The loaded objects' segments, not dladdr: that also looks for the
    // nearest symbol, a walk over every symbol the engine exports.
    ObjectSearch search;
    search.address = reinterpret_cast<ElfW(Addr)>(&GetEngineLibraryFolder);
    dl_iterate_phdr(&FindObjectHolding, &search);
    if (!search.found)
        return std::string();
    const size_t slash = search.path.rfind('/');
    return slash == std::string::npos ? std::string() : search.path.substr(0, slash + 1);
}

// A device name names a module in the engine's folder and nothing else.
bool IsSafeDeviceName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strchr(name, '\\') == nullptr && std::strstr(name, "..") == nullptr;
}

int FindEntry(const DeviceLibraryTable& table, const RenderDevice* device)
{
    if (device == nullptr)
        return -1;
    for (int i = 0; i < table.count; ++i)
    {
        if (table.entries[i].device == device)
            return i;
    }
    return -1;
}

} // namespace

RenderDevice* RenderDevice::Create(const char* name)
{
    if (!IsSafeDeviceName(name))
        return nullptr;
    DeviceLibraryTable& table = GetTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.count >= kMaxLibraries)
        return nullptr;

    const std::string path = GetEngineLibraryFolder() + name + ".so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return nullptr;
    auto create = reinterpret_cast<CreateRenderDeviceFunction>(dlsym(module, kCreateRenderDeviceExport));
    RenderDevice* device = create != nullptr ? create(gEngine) : nullptr;
    if (device == nullptr)
    {
        // No entry for a module that gave nothing: a later null would
        // otherwise match cleared entries and lose their modules.
        dlclose(module);
        return nullptr;
    }

    const int index = FindEntry(table, device);
    if (index >= 0)
    {
        // The same module opened again holds one more reference; give the
        // old one back so that unloading balances.
        if (table.entries[index].module != module)
            dlclose(table.entries[index].module);
        else
            dlclose(module);
        table.entries[index].module = module;
        table.entries[index].unloadPending = false;
    }
    else
    {
        table.entries[table.count++] = DeviceLibrary{module, device};
    }
    return device;
}

void RenderDevice::Destroy(RenderDevice*& device)
{
    DeviceLibraryTable& table = GetTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const int index = FindEntry(table, device);
    if (index >= 0)
    {
        auto destroy =
            reinterpret_cast<DestroyRenderDeviceFunction>(dlsym(table.entries[index].module, kDestroyRenderDeviceExport));
        if (destroy != nullptr)
        {
            destroy(device);
            DeviceLibrary& entry = table.entries[index];
            entry.device = nullptr;
            if (entry.unloadPending)
            {
                dlclose(entry.module);
                entry = DeviceLibrary();
                if (index == table.count - 1)
                    --table.count;
            }
        }
    }
    device = nullptr;
}

void RenderDevice::UnloadLibraries()
{
    DeviceLibraryTable& table = GetTable();
    std::lock_guard<std::mutex> guard(table.lock);
    // A device still alive (another engine's, torn down later) keeps its
    // module: its code runs until the device is destroyed, which then
    // unloads it.
    int kept = 0;
    for (int i = 0; i < table.count; ++i)
    {
        DeviceLibrary entry = table.entries[i];
        table.entries[i] = DeviceLibrary();
        if (entry.device != nullptr)
        {
            entry.unloadPending = true;
            table.entries[kept++] = entry;
        }
        else if (entry.module != nullptr)
        {
            dlclose(entry.module);
        }
    }
    table.count = kept;
}

int RenderDevice::FindDeviceLibrary(RenderDevice* device)
{
    DeviceLibraryTable& table = GetTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return FindEntry(table, device);
}

const char* RenderDevice::GetNameForGeneration(RenderGenerationId id)
{
    if (id < 0 || id >= RenderGenerationCount)
        return kGenerationNames[RenderGenerationUnknown];
    return kGenerationNames[id];
}

RenderGenerationId RenderDevice::GetGenerationForName(const char* name)
{
    if (name == nullptr)
        return RenderGenerationUnknown;
    for (int i = 0; i < RenderGenerationCount; ++i)
    {
        if (std::strcmp(kGenerationNames[i], name) == 0)
            return static_cast<RenderGenerationId>(i);
    }
    return RenderGenerationUnknown;
}

const char* RenderDevice::GetTextureFormatName(int format)
{
    constexpr int count = static_cast<int>(sizeof(kTextureFormatNames) / sizeof(kTextureFormatNames[0]));
    return format >= 0 && format < count ? kTextureFormatNames[format] : "Unknown";
}

} // namespace GAME
