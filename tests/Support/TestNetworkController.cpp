#include "Support/TestNetworkController.h"

namespace GAME {

void TestNetworkController::AddEntityToHost(int host, Entity* entity)
{
    addedToHost.emplace_back(host, entity);
}

void TestNetworkController::RemoveEntitiesFromHost(int host, const std::vector<Entity*>& entities)
{
    removedFromHost.emplace_back(host, entities);
}

void TestNetworkController::OnEntityAddedToWorld(Entity* entity, bool accepted)
{
    addedToWorld.emplace_back(entity, accepted);
}

void TestNetworkController::OnEntitySpawnFailed(unsigned objectId)
{
    spawnFailed.push_back(objectId);
}

} // namespace GAME
