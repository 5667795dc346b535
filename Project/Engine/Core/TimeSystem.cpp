#include "Engine/Core/TimeSystem.h"

#include <atomic>
#include <cmath>

#include "Engine/Core/ClockSource.h"
#include "Engine/Core/CriticalSection.h"

namespace GAME {

namespace {

// The process-wide clock state. The readers take single words without the
// lock, so every word that a reader may see is atomic.
struct TimeState
{
    std::atomic<bool> counterAvailable{true};
    std::atomic<int64_t> counterStart{0};
    std::atomic<int64_t> counterFrequency{0};
    std::atomic<uint32_t> millisecondStart{0};
    std::atomic<int32_t> systemTime{0};
    // Whole game milliseconds. 64 bits: a float would stop holding every
    // millisecond after 4.7 hours of play.
    std::atomic<int64_t> gameTime{0};
    std::atomic<bool> paused{true};
    std::atomic<float> timeScale{1.0f};
    std::atomic<UnpauseGameTimeCallback> unpauseCallback{nullptr};

    // Guarded by the lock.
    int32_t gameTimeBase = 0;

    // Guards paused, the base, system time and game time against each other.
    CriticalSection lock;
};

TimeState& State()
{
    static TimeState state;
    return state;
}

// later - earlier on a clock that wraps at 32 bits.
int32_t WrappingDifference(int32_t later, int32_t earlier)
{
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

// ticks * unitsPerSecond / frequency, truncated toward zero. Split into whole
// seconds and the rest so that long spans do not overflow the product.
int64_t TicksToUnits(int64_t ticks, int64_t unitsPerSecond, int64_t frequency)
{
    if (frequency <= 0)
        return 0;
    return ticks / frequency * unitsPerSecond + ticks % frequency * unitsPerSecond / frequency;
}

// The whole part of value; fallback when it is no number or out of range
// (only an absurd time scale gets there).
int64_t WholeMilliseconds(double value, int64_t fallback)
{
    if (!(std::fabs(value) < 9.0e18))
        return fallback;
    return static_cast<int64_t>(value);
}

} // namespace

void InitializeTimeSystem()
{
    TimeState& state = State();
    {
        CriticalSectionLock lock(state.lock);
        const int32_t before = GetMachineTime();

        ClockSource& clock = GetClockSource();
        int64_t frequency = 0;
        if (clock.GetCounterFrequency(frequency) && frequency > 0)
        {
            state.counterFrequency = frequency;
            state.counterStart = clock.GetCounter();
            state.counterAvailable = true;
        }
        else
        {
            state.millisecondStart = clock.GetMillisecondTicks();
            state.counterAvailable = false;
        }

        // Machine time has just moved its origin: the base moves with it, so
        // that a running game time neither runs backwards nor skips ahead.
        state.gameTimeBase = static_cast<int32_t>(static_cast<uint32_t>(state.gameTimeBase) +
                                                  static_cast<uint32_t>(WrappingDifference(GetMachineTime(), before)));
    }
    UpdateTime();
}

void UpdateTime()
{
    TimeState& state = State();
    CriticalSectionLock lock(state.lock);
    const int32_t now = GetMachineTime();
    if (!state.paused)
    {
        const int64_t gameTime = state.gameTime;
        const double advanced = static_cast<double>(gameTime) +
                                static_cast<double>(WrappingDifference(now, state.gameTimeBase)) *
                                    static_cast<double>(state.timeScale.load());
        state.gameTime = WholeMilliseconds(advanced, gameTime);
        state.gameTimeBase = now;
    }
    state.systemTime = now;
}

int GetMachineTime()
{
    const TimeState& state = State();
    const ClockSource& clock = GetClockSource();
    if (state.counterAvailable)
    {
        const int64_t milliseconds = TicksToUnits(clock.GetCounter() - state.counterStart, 1000, state.counterFrequency);
        return static_cast<int32_t>(static_cast<uint32_t>(milliseconds));
    }
    return static_cast<int32_t>(clock.GetMillisecondTicks() - state.millisecondStart);
}

int GetSystemTime() { return State().systemTime; }

int GetGameTime() { return static_cast<int32_t>(static_cast<uint32_t>(State().gameTime.load())); }

void PauseGameTime()
{
    TimeState& state = State();
    CriticalSectionLock lock(state.lock);
    state.paused = true;
}

void UnpauseGameTime()
{
    TimeState& state = State();
    CriticalSectionLock lock(state.lock);
    state.gameTimeBase = state.systemTime;
    state.paused = false;
    if (UnpauseGameTimeCallback callback = state.unpauseCallback)
        callback();
}

bool IsGameTimePaused() { return State().paused; }

void SetTimeScale(float scale) { State().timeScale = scale; }

int64_t GetPerformanceCounter() { return GetClockSource().GetCounter(); }

float ElapsedMilliseconds(const int64_t& from, const int64_t& to)
{
    int64_t frequency = 0;
    if (!GetClockSource().GetCounterFrequency(frequency))
        frequency = 0;
    const int64_t microseconds = TicksToUnits(to - from, 1000000, frequency);
    return static_cast<float>(static_cast<double>(microseconds) * 0.001);
}

unsigned GetMachineClockTicks()
{
    const TimeState& state = State();
    if (state.counterAvailable)
        return static_cast<uint32_t>(GetClockSource().GetCounter()) - static_cast<uint32_t>(state.counterStart);
    return static_cast<uint32_t>(GetMachineTime());
}

unsigned GetMachineClockTicksPerSecond() { return static_cast<uint32_t>(State().counterFrequency); }

void SetUnpauseGameTimeCallback(UnpauseGameTimeCallback callback) { State().unpauseCallback = callback; }

void ResetTimeSystem()
{
    TimeState& state = State();
    CriticalSectionLock lock(state.lock);
    state.counterAvailable = true;
    state.counterStart = 0;
    state.counterFrequency = 0;
    state.millisecondStart = 0;
    state.systemTime = 0;
    state.gameTime = 0;
    state.gameTimeBase = 0;
    state.paused = true;
    state.timeScale = 1.0f;
}

} // namespace GAME
