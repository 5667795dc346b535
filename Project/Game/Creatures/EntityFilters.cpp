/*
 * Predicates that pick entities for queries: two test the class with a cast, the third asks the
 * entity itself.
 */
#include "Game/Creatures/EntityFilters.h"

#include "Game/Items/Player.h"
#include "Game/Items/PlayerSpawnPoint.h"

namespace GAME {

bool FilterGetAllPlayers::operator()(const Entity* entity) const
{
    return DynamicCast<Player>(entity) != nullptr;
}

bool FilterGetPlayerSpawnPoint::operator()(const Entity* entity) const
{
    return DynamicCast<PlayerSpawnPoint>(entity) != nullptr;
}

bool FilterGetSpawnObjects::operator()(const Entity* entity) const
{
    // A null entity is refused before the virtual call.
    return entity != nullptr && entity->ShouldServerSpawn();
}

} // namespace GAME
