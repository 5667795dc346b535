/*
 * Holds the parsed form of an effect file and the manager that creates such resources by name.
 * Initialize replaces the parsed data, Destroy drops it, and GetEffectData is the way to it for
 * users, giving it out only while the resource counts as loaded.
 */
#include "Engine/Render/Particles/EffectResource.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Render/Particles/EffectData.h"

namespace GAME {

EffectResource::EffectResource(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeEffect)
{
}

EffectResource::~EffectResource()
{
    // Inside a destructor the virtual call runs this class's own version, which frees the data.
    Destroy();
}

Resource::InitResult EffectResource::Initialize(const void* bytes, int size)
{
    auto* loaded = new EffectData();
    loaded->BufferLoad(bytes, size);
    // The new data is filled before the old is deleted, and the resource owns it from here on.
    delete data;
    data = loaded;
    return InitResultSuccess;
}

void EffectResource::InitializeDefault()
{
    Destroy();
}

void EffectResource::Destroy()
{
    delete data;
    // Cleared so that a repeated Destroy, as from the destructor, deletes nothing.
    data = nullptr;
}

unsigned EffectResource::GetSystemMemoryUsage() const
{
    unsigned size = static_cast<unsigned>(GetFileName().size()) + 96;
    if (data != nullptr)
        size += 4 + static_cast<unsigned>(data->GetAllocatedSize());
    return size;
}

EffectData* EffectResource::GetEffectData() const
{
    // The state is read only after this call, which may change it; any state but loaded gives
    // null.
    EnsureAvailable();
    return GetLoadedState() == LoadStateLoaded ? data : nullptr;
}

EffectResourceManager::EffectResourceManager(ResourceLoader* loader) : BaseResourceManager(loader)
{
    TraceEngineCall("EffectResourceManager::EffectResourceManager");
}

EffectResourceManager::~EffectResourceManager()
{
    TraceEngineCall("EffectResourceManager::~EffectResourceManager");
}

Resource* EffectResourceManager::CreateResource(const std::string& name)
{
    return new EffectResource(this, name);
}

void EffectResourceManager::UnloadUnreferencedResources()
{
    TraceEngineCall("EffectResourceManager::UnloadUnreferencedResources");
    BaseResourceManager::UnloadUnreferencedResources();
}

void EffectResourceManager::EvictOldResources(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory,
                                              unsigned delayFrames)
{
    TraceEngineCall("EffectResourceManager::EvictOldResources");
    BaseResourceManager::EvictOldResources(touchedAge, usedAge, minVideoMemory, delayFrames);
}

} // namespace GAME
