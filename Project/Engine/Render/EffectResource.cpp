/*
 * Creates effect resources by name and passes the manager's upkeep calls to the base after tracing
 * them. A resource takes nothing from its file: initialising succeeds whatever the bytes, and
 * destroying releases nothing.
 */
#include "Engine/Render/EffectResource.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

EffectResource::EffectResource(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeEffect)
{
}

EffectResource::~EffectResource()
{
    // Inside a destructor this binds to the class's own Destroy, not to an override in a derived
    // class.
    Destroy();
}

Resource::InitResult EffectResource::Initialize(const void* /*data*/, int /*size*/)
{
    return InitResultSuccess;
}

void EffectResource::Destroy()
{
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
    // The qualified name reaches the base version; without it the method would call itself without
    // end.
    BaseResourceManager::UnloadUnreferencedResources();
}

void EffectResourceManager::EvictOldResources(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory,
                                              unsigned delayFrames)
{
    TraceEngineCall("EffectResourceManager::EvictOldResources");
    BaseResourceManager::EvictOldResources(touchedAge, usedAge, minVideoMemory, delayFrames);
}

} // namespace GAME
