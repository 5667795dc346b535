#pragma once

#include <vector>

#include "Engine/Math/Sphere.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// The entities of class T whose bounds meet the sphere around the point, in
// the order the world finds them.
template <typename T>
std::vector<T*> AreaEntitiesNear(const WorldVec3& centre, float radius)
{
    std::vector<T*> found;
    Region* region = centre.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr)
        return found;
    std::vector<Entity*> around;
    world->GetEntitiesInSphere(around, region, Sphere(centre.GetRegionPosition(), radius), false, EntityListAll);
    for (Entity* entity : around)
        if (T* typed = DynamicCast<T>(entity); typed != nullptr)
            found.push_back(typed);
    return found;
}

// n of the count indices: the first n of `byDistance` when closest is set,
// else drawn one after another without repetition (rand() modulo what is
// left). All of them, in order, when n is below 0.
std::vector<size_t> AreaPick(size_t count, int n, bool closest, const std::vector<float>& byDistance);

} // namespace GAME
