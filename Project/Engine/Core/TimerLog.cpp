#include "Engine/Core/TimerLog.h"

#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"

namespace GAME {

namespace {

// Stands where the engine log goes: that log formats and writes nothing, and
// the engine object that owns it is not part of this library yet.
void WriteLog(int /*priority*/, const char* /*format*/, ...) {}

} // namespace

TimerLog::TimerLog(const char* label, unsigned minimumMilliseconds)
    : label(label), minimumMilliseconds(minimumMilliseconds), startTime(GetMachineTime())
{
    if (minimumMilliseconds == 0)
        WriteLog(0, "%s Timer Log Begin for thread %08x", label, GetCurrentThreadId());
}

TimerLog::~TimerLog()
{
    const int elapsed = static_cast<int>(static_cast<unsigned>(GetMachineTime()) - static_cast<unsigned>(startTime));
    if (elapsed < 0 || static_cast<unsigned>(elapsed) < minimumMilliseconds)
        return;
    WriteLog(0, "%s Timer Log is %d milliseconds for thread %08x", label, elapsed, GetCurrentThreadId());
    if (minimumMilliseconds != 0)
        WriteLog(2, "%s Timer Log exceeded minimum is %d milliseconds for thread %08x", label, elapsed,
                 GetCurrentThreadId());
}

} // namespace GAME
