#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace GAME {

// A float truncated toward zero, held at the int range (NaN gives 0): values
// come from records, saves and packets, and a conversion out of range would
// be undefined.
inline int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The same for unsigned values; below 0 gives 0.
inline uint32_t TruncateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967040.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

} // namespace GAME
