#pragma once

#include <cstdint>
#include <map>

#include "Engine/World/WorldVec3.h"

namespace GAME {

// Hands out the points characters move to, so that ranged fighters closing on
// one foe do not crowd one firing spot: each character's last claimed point
// is remembered, and a ranged character's point is pulled back along its path
// until it keeps clear of the points other living characters claimed in the
// same region.
class MovementGoalManager
{
public:
    // Points closer than this (squared) to a claimed one are moved.
    static constexpr float kCrowdDistanceSquared = 20.0f;
    // How far back along its path a crowded point moves each time.
    static constexpr float kStepBack = 3.0f;
    static constexpr unsigned kBytesPerGoal = 16;

    MovementGoalManager() = default;
    virtual ~MovementGoalManager() = default;

    // The point the character should move to, recorded as its goal. An id
    // that names no character, or a point in no region, comes back unchanged
    // and nothing is recorded.
    WorldVec3 GetClosestMovePoint(uint32_t characterId, const WorldVec3& desired);
    void ReleaseMoveGoal(uint32_t characterId);
    unsigned CalculateAllocatedMemory() const { return static_cast<unsigned>(goals.size()) * kBytesPerGoal; }

    // The goal recorded for the character, or null.
    const WorldVec3* FindGoal(uint32_t characterId) const;
    std::size_t GetGoalCount() const { return goals.size(); }

private:
    std::map<uint32_t, WorldVec3> goals;
};

} // namespace GAME
