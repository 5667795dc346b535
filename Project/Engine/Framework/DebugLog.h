#pragma once

#include "Engine/Core/LogLine.h"

namespace GAME {

// A listener for the engine's log lines. Engine::AddLog registers none, so
// no listener is ever called.
class DebugLog
{
public:
    virtual ~DebugLog() = default;

    // The category's name, or null for none.
    virtual void Log(LogPriority priority, const char* category, const char* text) = 0;
};

} // namespace GAME
