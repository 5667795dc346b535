#include "Engine/World/InstanceGroupManager.h"

namespace GAME {

namespace {

InstanceGroupManager* gInstanceGroupManager = nullptr;

} // namespace

InstanceGroupManager* InstanceGroupManager::Get()
{
    if (gInstanceGroupManager == nullptr)
        gInstanceGroupManager = new InstanceGroupManager();
    return gInstanceGroupManager;
}

void InstanceGroupManager::Destroy()
{
    delete gInstanceGroupManager;
    gInstanceGroupManager = nullptr;
}

void InstanceGroupManager::UpdateEntityData(Entity* /*entity*/)
{
    // No groups are held yet, so there is nothing to refresh.
}

} // namespace GAME
