#pragma once

#include "Engine/World/Entity.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

// Places entities (or takes them out of their region) as only the world code
// may.
struct EntityTestPeer
{
    static void SetCoords(Entity& entity, const WorldCoords& coords) { entity.SetCoords(coords); }
};

// Destroys every object the object manager still holds, taking entities out
// of their regions first, then the manager itself and its record cache.
void DestroyAllObjects();

} // namespace GAME
