#pragma once

#include <cstdint>
#include <type_traits>

#include "Engine/Math/MathUtil.h"

namespace GAME {

// Four float channels, nominally 0..1.
struct Color
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red_, float green_, float blue_, float alpha_)
        : red(red_), green(green_), blue(blue_), alpha(alpha_)
    {
    }

    bool operator==(const Color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // Perceived brightness; alpha plays no part.
    float GetLuminance() const { return 0.3f * red + 0.59f * green + 0.11f * blue; }

    // Limits every channel to [low, high]; the low bound is applied first, so high
    // wins when low > high.
    void Clamp(float low, float high)
    {
        red = Min(Max(red, low), high);
        green = Min(Max(green, low), high);
        blue = Min(Max(blue, low), high);
        alpha = Min(Max(alpha, low), high);
    }
};

// a + t (b - a) on each channel.
inline Color Lerp(const Color& a, const Color& b, float t)
{
    return Color(a.red + t * (b.red - a.red), a.green + t * (b.green - a.green),
                 a.blue + t * (b.blue - a.blue), a.alpha + t * (b.alpha - a.alpha));
}

// Packed as 0xAARRGGBB, each channel limited to 0..1 and rounded from
// channel × 255: the form of every 32-bit colour handed to a render device.
inline uint32_t ColorToArgb(const Color& color)
{
    auto channel = [](float value) -> uint32_t {
        // Also catches NaN, which fails both comparisons.
        if (!(value > 0.0f))
            return 0;
        if (value >= 1.0f)
            return 255;
        return static_cast<uint32_t>(value * 255.0f + 0.5f);
    };
    return (channel(color.alpha) << 24) | (channel(color.red) << 16) | (channel(color.green) << 8) |
           channel(color.blue);
}

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Color) == 16 && std::is_trivially_copyable_v<Color>);

} // namespace GAME
