/*
 * Turns clock readings into elapsed times. Update shifts current into previous, reads the derived
 * timer's clock through GetInternalTime and stores the difference, raw or averaged over a ring of
 * samples. The concrete constructors call Start, since the base constructor cannot yet reach the
 * derived override.
 */
#include "Engine/Core/Timer.h"

#include <algorithm>
#include <cstdint>

#include "Engine/Core/ClockSource.h"

namespace GAME {

namespace {

// later - earlier on a clock that wraps at 32 bits.
int Difference(int later, int earlier)
{
    // Unsigned subtraction stays right across the wrap: from 0x7FFFFFFF to 0x80000000 gives 1.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

} // namespace

void Timer::Start()
{
    Reset();
    Update(false);
}

void Timer::Reset()
{
    start = previous = current = GetInternalTime();
    elapsed = 0;
    sampleCount = 0;
    nextSample = 0;
}

void Timer::Update(bool smooth)
{
    previous = current;
    current = GetInternalTime();
    const int delta = Difference(current, previous);
    if (!smooth)
    {
        elapsed = delta;
        sampleCount = 0;
        nextSample = 0;
        return;
    }

    if (nextSample >= SampleCapacity)
        nextSample = 0;
    samples[nextSample++] = delta;
    sampleCount = std::max(sampleCount, nextSample);

    uint32_t sum = 0;
    for (unsigned i = 0; i < sampleCount; ++i)
        sum += static_cast<uint32_t>(samples[i]);
    // sampleCount is at least 1 here; samples 16, 17 and 19 give 52 / 3 = 17.
    elapsed = static_cast<int32_t>(sum / sampleCount);
}

int Timer::GetTotalElapsedTime() const { return Difference(GetInternalTime(), start); }

unsigned Timer::GetTime() { return GetClockSource().GetMillisecondTicks(); }

GameTimer::GameTimer() { Start(); }

int GameTimer::GetInternalTime() const { return GetGameTime(); }

SystemTimer::SystemTimer() { Start(); }

int SystemTimer::GetInternalTime() const { return GetSystemTime(); }

} // namespace GAME
