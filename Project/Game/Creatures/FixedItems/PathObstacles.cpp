/*
 * Gives each collision box of an entity its own obstacle, created in the region before it is
 * attached. The caller's vector owns them, and a second call appends another set rather than
 * replacing the first.
 */
#include "Game/Creatures/FixedItems/PathObstacles.h"

#include "Engine/PathFinding/DynamicObstacle.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"

namespace GAME {

void AddEntityPathObstacles(const Entity& entity, std::vector<std::unique_ptr<DynamicObstacle>>& into)
{
    Region* region = entity.GetCoords().GetRegion();
    if (region == nullptr || !PathFinder::HasInstantiated())
        return;
    for (int index = 0; index < entity.GetNumCollisionBoxes(); ++index) {
        auto obstacle = std::make_unique<DynamicObstacle>();
        obstacle->Create(region, entity.GetCollisionBox(index));
        obstacle->Attach();
        into.push_back(std::move(obstacle));
    }
}

} // namespace GAME
