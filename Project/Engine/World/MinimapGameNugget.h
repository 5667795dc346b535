#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// One marker of the detail map.
struct MinimapGameNugget
{
    bool flag = false;
    int32_t value = 0;
    // What the marker stands for; quest items are 8.
    int32_t kind = 0;
    std::u16string text;
    WorldVec3 position;
    Vec3 direction;
};

} // namespace GAME
