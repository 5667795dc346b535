#pragma once

#include "Engine/Math/Rand15.h"

namespace GAME {

// A real between the bounds drawn on the engine's 15-bit generator, as the
// bosses' AI decisions draw them (only where the controller runs).
inline float BossTimerRandomFloat(float low, float high)
{
    return low + static_cast<float>(Rand15()) / 32767.0f * (high - low);
}

} // namespace GAME
