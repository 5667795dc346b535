/*
 * Joins a type's two sums into one figure: 200 with modifier 25 gives 250, while -200 with 25
 * gives -150.
 */
#include "Game/Attributes/Character/CharAttributeAccumulator.h"

#include <algorithm>
#include <cmath>

namespace GAME {

float CharAttributeAccumulator::GetValue(CharAttributeType type) const
{
    if (!Valid(type))
        return 0.0f;
    const float v = values[type];
    const float m = modifiers[type];
    if (v >= 0.0f)
        return std::max(v * (1.0f + m * 0.01f), 0.0f);
    return std::min(v + std::fabs(v) * m * 0.01f, 0.0f);
}

} // namespace GAME
