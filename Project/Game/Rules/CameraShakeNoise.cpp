#include "Game/Rules/CameraShakeNoise.h"

#include <cmath>

#include "Engine/Math/Rand15.h"

namespace GAME {

float CameraShakeNoise(float t)
{
    const float offset = static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * 100.0f;
    const float a = (offset + t) * 0.001f * 3.1415927f;
    // 1 / 4.7: the largest sum of the three terms maps to 1.
    return (std::sin(a * 2.0f + 15.0f) * 0.3f + std::sin(a * 3.78f + 27.0f) * 0.5f +
            std::sin(a * 5.25f + 92.0f) * 0.9f + 3.0f) *
           0.21276596f;
}

} // namespace GAME
