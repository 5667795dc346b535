#pragma once

namespace GAME {

// How bad a logged event is.
enum LogPriority : int
{
    LogPriorityInfo = 0,
    // A failure that the caller survives.
    LogPriorityWarning = 1,
    LogPriorityError = 2
};

// A log line of engine code beneath the engine object. Like the engine's own
// log calls it formats and writes nothing; the calls keep their texts and
// priorities where they are raised.
[[gnu::format(printf, 2, 3)]] inline void LogLine(int /*priority*/, const char* /*format*/, ...) {}

} // namespace GAME
