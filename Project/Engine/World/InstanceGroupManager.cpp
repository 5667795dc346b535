#include "Engine/World/InstanceGroupManager.h"

namespace GAME {

void InstanceGroupManager::UpdateEntityData(Entity* /*entity*/)
{
    // No groups are held yet, so there is nothing to refresh.
}

} // namespace GAME
