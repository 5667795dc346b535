#pragma once

#include <string>
#include <vector>

#include "Engine/Graphics/BaseResourceManager.h"

namespace GAME {

class RenderDevice;

// The graphics engine's video-memory budget: the device and the managers
// whose resources hold video memory. When free video memory runs short,
// resources unused for a number of frames that shrinks with it are evicted.
class GraphicsEngineBudget
{
public:
    static constexpr unsigned kNoEvictionFree = 64u * 1024 * 1024;
    static constexpr unsigned kShortFree = 24u * 1024 * 1024;
    static constexpr unsigned kShortAge = 400;
    // Resources holding less video memory are not worth evicting.
    static constexpr unsigned kMinVideoMemory = 8192;
    static constexpr unsigned kReenqueueDelay = 200;

    explicit GraphicsEngineBudget(RenderDevice* device) : device(device) {}

    void AddMember(BaseResourceManager* manager);
    void RemoveMember(BaseResourceManager* manager);
    // Every member's EvictOldResources, in order.
    void Evict(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory, unsigned delayFrames);
    // Evicts by the device's free video memory.
    void MaintainVideoMemory();
    // Frames after which a resource is evicted at that much free memory; 0
    // when nothing is evicted.
    static unsigned GetAge(unsigned freeVideoMemory);

private:
    RenderDevice* device;
    std::vector<BaseResourceManager*> members;
};

// A manager of one graphics resource type; a member of the budget when given
// one, running the budget's step after its own.
template <class ResourceClass>
class GraphicsResourceManager : public BaseResourceManager
{
public:
    GraphicsResourceManager(ResourceLoader* loader, GraphicsEngineBudget* budget)
        : BaseResourceManager(loader), budget(budget)
    {
        if (budget != nullptr)
            budget->AddMember(this);
    }
    ~GraphicsResourceManager() override
    {
        if (budget != nullptr)
            budget->RemoveMember(this);
    }

    Resource* CreateResource(const std::string& name) override { return new ResourceClass(this, name); }

    void MaintainBudget() override
    {
        BaseResourceManager::MaintainBudget();
        if (budget != nullptr)
            budget->MaintainVideoMemory();
    }

private:
    GraphicsEngineBudget* budget;
};

} // namespace GAME
