#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// The pending targets a spreading ring of force has reached after `elapsed`
// ms (its radius grows one unit per `expansionTime` ms, or is whole at once
// without one), taken out of `pending`. Targets that may no longer be struck
// (the resolver answers null) are dropped; once the ring is whole nothing
// waits any more.
template <class Resolve>
std::vector<uint32_t> TakeTargetsReachedByRing(std::vector<uint32_t>& pending, const World& world,
                                               const WorldVec3& centre, int elapsed, int expansionTime,
                                               float finalRadius, Resolve resolve)
{
    const float radius = expansionTime > 0 ? static_cast<float>(elapsed) / static_cast<float>(expansionTime)
                                           : finalRadius;
    std::vector<uint32_t> hits;
    std::erase_if(pending, [&](uint32_t id) {
        const auto* target = resolve(id);
        if (target == nullptr)
            return true;
        if (world.GetDistance(target->GetCoords().GetOrigin(), centre) > radius)
            return false;
        hits.push_back(id);
        return true;
    });
    if (radius >= finalRadius)
        pending.clear();
    return hits;
}

} // namespace GAME
