#pragma once

#include <cstdint>

namespace GAME {

// The ripple a point disturbance makes on water; 0 makes none.
enum SplashType : int32_t
{
    SplashTypeNone = 0,
};

} // namespace GAME
