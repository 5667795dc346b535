#pragma once

#include <cstdint>

namespace GAME {

// What an attack action carries so that a ranged hit can aim ahead of a
// moving target: filled by the player's controller; a default one aims at
// nothing.
struct TargetLeadingData
{
    bool useLeading = false;
    uint32_t shooterId = 0;
    uint32_t targetId = 0;
};

} // namespace GAME
