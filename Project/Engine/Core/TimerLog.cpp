/*
 * Times a scope by reading machine time at construction and again at destruction. The label is
 * kept as a pointer, so its text must outlive the object.
 */
#include "Engine/Core/TimerLog.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"

namespace GAME {

TimerLog::TimerLog(const char* label, unsigned minimumMilliseconds)
    : label(label), minimumMilliseconds(minimumMilliseconds), startTime(GetMachineTime())
{
    if (minimumMilliseconds == 0)
        LogLine(LogPriorityInfo, "%s Timer Log Begin for thread %08x", label, GetCurrentThreadId());
}

TimerLog::~TimerLog()
{
    const int elapsed = static_cast<int>(static_cast<unsigned>(GetMachineTime()) - static_cast<unsigned>(startTime));
    // The sign is tested first, because a negative length cast to unsigned would pass as a huge
    // one and reach the minimum.
    if (elapsed < 0 || static_cast<unsigned>(elapsed) < minimumMilliseconds)
        return;
    LogLine(LogPriorityInfo, "%s Timer Log is %d milliseconds for thread %08x", label, elapsed,
            GetCurrentThreadId());
    if (minimumMilliseconds != 0)
        LogLine(LogPriorityError, "%s Timer Log exceeded minimum is %d milliseconds for thread %08x", label,
                elapsed, GetCurrentThreadId());
}

} // namespace GAME
