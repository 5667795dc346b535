#pragma once

namespace GAME {

// Measures one scope on machine time for diagnostics and reports it to the
// engine log: the start when there is no minimum, the length when it reaches
// the minimum.
class TimerLog
{
public:
    TimerLog(const char* label, unsigned minimumMilliseconds);
    ~TimerLog();

    TimerLog(const TimerLog&) = delete;
    TimerLog& operator=(const TimerLog&) = delete;

private:
    const char* label;
    unsigned minimumMilliseconds;
    int startTime;
};

} // namespace GAME
