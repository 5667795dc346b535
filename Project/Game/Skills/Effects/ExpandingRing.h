#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Skills/SkillTypes.h"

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

// One ring of a radius skill: where it spreads from, how fast, how far, and
// the targets inside its final radius it has not reached yet.
class ExpandingRing
{
public:
    // Starts a ring, replacing one still spreading; the caller puts the
    // targets inside the final radius into the list returned.
    std::vector<uint32_t>& Start(const WorldVec3& from, int expansion, float radius)
    {
        elapsed = 0;
        expansionTime = expansion;
        finalRadius = radius;
        centre = from;
        pending.clear();
        return pending;
    }
    // The targets reached once `ms` more have passed (see
    // TakeTargetsReachedByRing).
    template <class Resolve>
    std::vector<uint32_t> Spread(const World& world, int ms, Resolve resolve)
    {
        elapsed += ms;
        return TakeTargetsReachedByRing(pending, world, centre, elapsed, expansionTime, finalRadius, resolve);
    }

    bool IsSpreading() const { return !pending.empty(); }
    const std::vector<uint32_t>& GetPending() const { return pending; }
    const WorldVec3& GetCentre() const { return centre; }

private:
    int elapsed = 0;
    int expansionTime = 1;
    float finalRadius = 0.0f;
    WorldVec3 centre;
    std::vector<uint32_t> pending;
};

// A radius skill whose ring (or bolt) is still out is not ready again; to
// the player that reads as its cooldown. True when it holds the skill.
inline bool RingHoldsSkill(bool stillOut, Skill_UseQuery& reason)
{
    if (stillOut)
        reason = Skill_UseQueryCooldown;
    return stillOut;
}

} // namespace GAME
