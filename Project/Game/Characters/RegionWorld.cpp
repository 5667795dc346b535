/*
 * Lets callers holding no region, or one without a world, still reach the engine's world.
 */
#include "Game/Characters/RegionWorld.h"

#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"

namespace GAME {

World* WorldOf(const Region* region)
{
    if (region != nullptr && region->GetWorld() != nullptr)
        return region->GetWorld();
    return gEngine != nullptr ? gEngine->GetWorld() : nullptr;
}

} // namespace GAME
