#pragma once

#include "Engine/Framework/Engine.h"

namespace GAME {

// A line of the networking code for the engine's log at priority 0 (information), 1 (failure)
// or 2 (notable protocol event); nothing without an engine.
template <typename... Args>
void NetLog(int priority, const char* format, Args... args)
{
    if (gEngine == nullptr)
        return;
    if constexpr (sizeof...(Args) == 0)
        gEngine->Log(static_cast<LogPriority>(priority), "%s", format);
    else
        gEngine->Log(static_cast<LogPriority>(priority), format, args...);
}

} // namespace GAME
