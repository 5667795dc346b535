/*
 * Keeps a list of resource managers and, when the device's free video memory falls below a limit,
 * has each one evict resources by an age derived from the free amount.
 */
#include "Engine/Graphics/GraphicsEngineBudget.h"

#include <algorithm>

#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

void GraphicsEngineBudget::AddMember(BaseResourceManager* manager)
{
    // Null and repeated managers are dropped, so Evict calls a manager once per pass.
    if (manager != nullptr && std::find(members.begin(), members.end(), manager) == members.end())
        members.push_back(manager);
}

void GraphicsEngineBudget::RemoveMember(BaseResourceManager* manager)
{
    members.erase(std::remove(members.begin(), members.end(), manager), members.end());
}

void GraphicsEngineBudget::Evict(unsigned touchedAge, unsigned usedAge, unsigned minVideoMemory,
                                 unsigned delayFrames)
{
    for (BaseResourceManager* manager : members)
        manager->EvictOldResources(touchedAge, usedAge, minVideoMemory, delayFrames);
}

unsigned GraphicsEngineBudget::GetAge(unsigned freeVideoMemory)
{
    if (freeVideoMemory >= kNoEvictionFree)
        return 0;
    // The age drops from 400 straight to below 60 under this mark; 12 MiB free gives 29.0 + 2, so
    // 31 frames.
    if (freeVideoMemory >= kShortFree)
        return kShortAge;
    // 2 frames with nothing free, 60 at the short mark.
    return static_cast<unsigned>(static_cast<double>(freeVideoMemory) * 2.304713e-6 + 2.0);
}

void GraphicsEngineBudget::MaintainVideoMemory()
{
    if (device == nullptr)
        return;
    const unsigned age = GetAge(device->GetFreeVideoMemory());
    if (age != 0)
        Evict(0xFFFFFFFFu, age, kMinVideoMemory, kReenqueueDelay);
}

} // namespace GAME
