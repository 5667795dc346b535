#pragma once

#include <cmath>
#include <cstdint>

#include "Engine/Math/Vec3.h"

namespace GAME {

// The flags word and the compact number forms shared by the packet buffers' position and
// placement encodings.
struct NetPositionForm
{
    static constexpr int kNoRegion = 0x0FFF;         // also the region-index mask
    static constexpr uint16_t kByteForm = 0x2000;    // whole part and 1/128 as two signed bytes
    static constexpr uint16_t kShortForm = 0x4000;   // signed 16-bit whole part, signed byte of 1/128
    static constexpr uint16_t kByteRotation = 0x8000; // rotation as nine signed bytes of 1/127

    // The smallest form that holds every coordinate (NaN fits none of the compact ones).
    static uint16_t ChooseForm(const Vec3& position)
    {
        auto allBelow = [&](float limit) {
            return std::fabs(position.x) < limit && std::fabs(position.y) < limit && std::fabs(position.z) < limit;
        };
        if (allBelow(128.0f))
            return kByteForm;
        if (allBelow(32768.0f))
            return kShortForm;
        return 0;
    }

    // The 1/128 steps of what is left of c after its whole part, truncated toward zero.
    static int8_t Fraction(float c, int whole) { return static_cast<int8_t>((c - static_cast<float>(whole)) * 128.0f); }
};

} // namespace GAME
