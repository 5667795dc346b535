#pragma once

#include <functional>

#include "Engine/Core/Thread.h"

namespace GAME {

// Polls a condition another thread makes true; gives up after ten seconds.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (condition())
            return true;
        ThreadSleep(1);
    }
    return condition();
}

} // namespace GAME
