#include "Engine/Core/ClockSource.h"

#include <atomic>
#include <chrono>
#include <ratio>

namespace GAME {

namespace {

// The counter runs at 10 MHz: fine enough for profiling, and its 32-bit tick
// differences stay valid for minutes rather than seconds.
using CounterTicks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

class SteadyClockSource : public ClockSource
{
public:
    bool GetCounterFrequency(int64_t& frequency) const override
    {
        frequency = CounterTicks::period::den / CounterTicks::period::num;
        return true;
    }

    int64_t GetCounter() const override
    {
        return std::chrono::duration_cast<CounterTicks>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    uint32_t GetMillisecondTicks() const override
    {
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(milliseconds.count());
    }
};

std::atomic<ClockSource*> gInstalledClockSource{nullptr};

} // namespace

ClockSource& GetSystemClockSource()
{
    // Never destroyed: the program's static objects, whichever was made
    // first, may read the clock as they end at exit.
    static SteadyClockSource* const source = new SteadyClockSource();
    return *source;
}

ClockSource& GetClockSource()
{
    ClockSource* source = gInstalledClockSource.load(std::memory_order_acquire);
    return source ? *source : GetSystemClockSource();
}

void SetClockSource(ClockSource* source) { gInstalledClockSource.store(source, std::memory_order_release); }

} // namespace GAME
