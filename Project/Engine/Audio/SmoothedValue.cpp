/*
 * Eases a current fraction towards a target that SetTarget derives from the low-high range, one
 * Update at a time.
 */
#include "Engine/Audio/SmoothedValue.h"

#include <algorithm>
#include <cmath>

namespace GAME {

void SmoothedValue::SetTarget(float value)
{
    const float fraction = high != low ? (value - low) / (high - low) : (low != 0.0f ? value / low : 0.0f);
    target = std::clamp(fraction, 0.0f, 1.0f);
}

void SmoothedValue::Update(float x)
{
    const float d = target - current;
    if (std::fabs(d) > epsilon) {
        const float step = d * std::clamp(x, 0.0f, 1.0f) * rate;
        current += step;
        // With rate above 1 a step can overshoot; it then ends on the target.
        if ((d > 0.0f && current > target) || (d < 0.0f && current < target))
            current = target;
    } else if (d != 0.0f) {
        current = target;
    }
}

} // namespace GAME
