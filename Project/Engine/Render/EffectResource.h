#pragma once

#include <string>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

// The data of one particle-effect file, shared by every effect made from it.
// Effects are not built yet: a loaded effect resource holds no data.
class EffectResource : public Resource
{
public:
    EffectResource(BaseResourceManager* manager, const std::string& fileName);
    ~EffectResource() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
};

// The engine's manager of effect resources: one EffectResource per file name.
class EffectResourceManager : public BaseResourceManager
{
public:
    explicit EffectResourceManager(ResourceLoader* loader);
    ~EffectResourceManager() override;

    Resource* CreateResource(const std::string& name) override;

    // The base's upkeep, reported to the engine call trace: the engine's
    // frame reaches it through this class.
    void UnloadUnreferencedResources();
    void EvictOldResources(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory, unsigned delayFrames);
};

} // namespace GAME
