/*
 * Computes smooth noise by blending the ramps of the two table gradients on either side of x,
 * using a table shuffled once with Rand15.
 */
#include "Game/Rules/PerlinNoise.h"

#include <cmath>
#include <cstdint>

#include "Engine/Math/Rand15.h"

namespace GAME {

namespace {

struct PerlinNoiseTable1D
{
    static constexpr int kSize = 256;

    PerlinNoiseTable1D()
    {
        for (int i = 0; i < kSize; ++i) {
            permutation[i] = i;
            float g = static_cast<float>((Rand15() % 512) - 256) / 256.0f;
            // Unit gradients, except the few within 0.01 of zero.
            if (g * g > 0.0001f)
                g = g / std::fabs(g);
            gradient[i] = g;
        }
        for (int k = kSize - 1; k >= 1; --k) {
            const int other = Rand15() % kSize;
            const int32_t swap = permutation[k];
            permutation[k] = permutation[other];
            permutation[other] = swap;
        }
        // Repeats the start of both tables past index 255, so that b + 1 can be 256 without
        // another wrap.
        for (int i = 0; i < kSize + 2; ++i) {
            permutation[kSize + i] = permutation[i];
            gradient[kSize + i] = gradient[i];
        }
    }

    int32_t permutation[2 * kSize + 2];
    float gradient[2 * kSize + 2];
};

const PerlinNoiseTable1D gPerlinNoiseTable;

} // namespace

float PerlinNoise1D(float x)
{
    const float floorX = std::floor(x);
    // Infinity and NaN lie in no cell.
    if (!std::isfinite(floorX))
        return 0.0f;
    // The cell index modulo 256, non-negative whatever the magnitude.
    const double cell = std::fmod(static_cast<double>(floorX), 256.0);
    int b = static_cast<int>(cell < 0.0 ? cell + 256.0 : cell) % 256;
    const float t = x - floorX;
    // The blend weight has zero slope at both ends, which joins neighbouring cells smoothly. With
    // t = 0.5 and gradients 1 and -1, u and v are both 0.5, and so is the result.
    const float s = t * t * (3.0f - 2.0f * t);
    const float u = gPerlinNoiseTable.gradient[gPerlinNoiseTable.permutation[b]] * t;
    const float v = gPerlinNoiseTable.gradient[gPerlinNoiseTable.permutation[b + 1]] * (t - 1.0f);
    return u + s * (v - u);
}

} // namespace GAME
