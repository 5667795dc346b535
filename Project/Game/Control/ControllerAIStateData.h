#pragma once

#include <cstdint>

#include "Engine/World/WorldVec3.h"

namespace GAME {

// What an AI state is entered with; copied by value.
struct ControllerAIStateData
{
    ControllerAIStateData() = default;
    ControllerAIStateData(uint32_t enemy, uint32_t ally, uint32_t skill, const WorldVec3& point)
        : enemyId(enemy), allyId(ally), skillId(skill), pointOfInterest(point)
    {
    }

    uint32_t enemyId = 0;
    uint32_t allyId = 0;
    uint32_t skillId = 0;
    WorldVec3 pointOfInterest;
};

} // namespace GAME
