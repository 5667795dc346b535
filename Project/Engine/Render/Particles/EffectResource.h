#pragma once

#include <string>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

class EffectData;

// One particle effect file as a shared resource: its bytes read into an
// EffectData, which every effect entity of that file plays.
class EffectResource : public Resource
{
public:
    EffectResource(BaseResourceManager* manager, const std::string& fileName);
    ~EffectResource() override;

    // Always ok: a file of the wrong version gives an effect without
    // emitters.
    InitResult Initialize(const void* data, int size) override;
    // There is no default effect.
    void InitializeDefault() override;
    void Destroy() override;
    unsigned GetSystemMemoryUsage() const override;

    // Loads the resource in the calling thread when needed; null when the
    // file could not be loaded.
    EffectData* GetEffectData() const;
    bool GetIsReadyToUse() const { return GetLoadedState() == LoadStateLoaded; }

private:
    EffectData* data = nullptr;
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
