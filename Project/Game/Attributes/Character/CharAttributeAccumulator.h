#pragma once

#include <array>

#include "Game/Attributes/Character/CharAttributeType.h"

namespace GAME {

// Per type, a value sum and a percent modifier sum, combined on reading.
class CharAttributeAccumulator
{
public:
    CharAttributeAccumulator() { Clear(); }

    void Clear()
    {
        values.fill(0.0f);
        modifiers.fill(0.0f);
    }
    void AddValue(CharAttributeType type, float x)
    {
        if (Valid(type))
            values[type] += x;
    }
    void AddModifier(CharAttributeType type, float x)
    {
        if (Valid(type))
            modifiers[type] += x;
    }
    float GetModifier(CharAttributeType type) const { return Valid(type) ? modifiers[type] : 0.0f; }
    // A modifier scales a positive value and moves a negative one toward 0;
    // the result never crosses 0.
    float GetValue(CharAttributeType type) const;

private:
    static bool Valid(int type) { return type >= 0 && type < kCharAttributeTypeCount; }

    std::array<float, kCharAttributeTypeCount> values;
    std::array<float, kCharAttributeTypeCount> modifiers;
};

} // namespace GAME
