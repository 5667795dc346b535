#pragma once

#include <cstdint>

namespace GAME {

// What a skill decided when it launched a projectile; handed back with every
// collision the projectile reports.
struct ProjectileInfo
{
    // The skill that launched it.
    uint32_t skillId = 0;
    // The character that cast the skill.
    uint32_t casterId = 0;
};

} // namespace GAME
