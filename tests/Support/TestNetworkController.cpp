/*
 * Appends each watched call to its public list in call order. Entity pointers are kept without
 * ownership, so a test may follow them only while the entity lives.
 */
#include "Support/TestNetworkController.h"

namespace GAME {

void TestNetworkController::AddEntityToClient(int host, Entity* entity)
{
    addedToHost.emplace_back(host, entity);
}

void TestNetworkController::RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities)
{
    removedFromHost.emplace_back(host, entities);
}

void TestNetworkController::OnEntityAdded(Entity* entity, bool accepted)
{
    addedToWorld.emplace_back(entity, accepted);
}

void TestNetworkController::OnReplicationFailed(unsigned objectId)
{
    spawnFailed.push_back(objectId);
}

} // namespace GAME
