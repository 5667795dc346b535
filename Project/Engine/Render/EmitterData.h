#pragma once

#include <array>

#include "Engine/Scene/CurveData.h"

namespace GAME {

// One particle emitter's settings: switches and the curves its particles are
// evaluated against over their life. Indices out of range read as false / null.
class EmitterData
{
public:
    static constexpr int kBooleanCount = 12;
    static constexpr int kCurveCount = 26;
    // Particles head for the emitter's target.
    static constexpr int kAimAtTarget = 3;
    // Size of a particle's debug box over its life.
    static constexpr int kSizeCurve = 5;

    bool GetBoolean(int index) const { return IsIndex(index, kBooleanCount) && booleans[index]; }
    void SetBoolean(int index, bool value)
    {
        if (IsIndex(index, kBooleanCount))
            booleans[index] = value;
    }
    const CurveData* GetCurve(int index) const { return IsIndex(index, kCurveCount) ? &curves[index] : nullptr; }
    CurveData* GetCurve(int index) { return IsIndex(index, kCurveCount) ? &curves[index] : nullptr; }

private:
    static bool IsIndex(int index, int count) { return index >= 0 && index < count; }

    std::array<bool, kBooleanCount> booleans{};
    std::array<CurveData, kCurveCount> curves;
};

} // namespace GAME
