/*
 * Derives both the counter and the millisecond ticks from one atomic count of microseconds, so
 * they move together.
 */
#include "Support/FakeClock.h"

namespace GAME {

FakeClock::FakeClock(int64_t counterFrequency, uint32_t firstMillisecondTick)
    : counterFrequency(counterFrequency), firstMillisecondTick(firstMillisecondTick)
{
    SetClockSource(this);
}

FakeClock::~FakeClock() { SetClockSource(nullptr); }

bool FakeClock::GetCounterFrequency(int64_t& frequency) const
{
    frequency = counterFrequency;
    return counterFrequency > 0;
}

int64_t FakeClock::GetCounter() const
{
    // Split so that long runs at high frequencies do not overflow.
    const int64_t elapsed = elapsedMicroseconds.load();
    // At 3000000 counts a second, 2500000 microseconds give 6000000 + 1500000 = 7500000.
    return elapsed / 1000000 * counterFrequency + elapsed % 1000000 * counterFrequency / 1000000;
}

uint32_t FakeClock::GetMillisecondTicks() const
{
    // Unsigned, so it wraps: from 0xFFFFFFF0, 32 ms later it reads 0x10.
    return firstMillisecondTick + static_cast<uint32_t>(elapsedMicroseconds.load() / 1000);
}

} // namespace GAME
