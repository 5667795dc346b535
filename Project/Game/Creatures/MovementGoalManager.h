#pragma once

#include <cstddef>

namespace GAME {

// Hands out the points characters move to, so that they do not crowd one spot.
// It starts with no goals; the goals come with movement.
class MovementGoalManager
{
public:
    MovementGoalManager() = default;
    virtual ~MovementGoalManager() = default;

    std::size_t CalculateAllocatedMemory() const { return 0; }
};

} // namespace GAME
