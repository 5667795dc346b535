#pragma once

#include <atomic>
#include <cstdint>

#include "Engine/Core/ClockSource.h"

namespace GAME {

// A clock the test drives. It installs itself as the time system's clock
// while it lives. Time starts at 0 and only moves through Advance. The
// engine's threads (the resource loader's, the sound backend's) read it while
// the test thread moves it, so the time is one atomic value.
class FakeClock : public ClockSource
{
public:
    // A counterFrequency of 0 stands for a machine without a counter.
    explicit FakeClock(int64_t counterFrequency = 1000000, uint32_t firstMillisecondTick = 0);
    ~FakeClock() override;

    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(int64_t milliseconds) { AdvanceMicroseconds(milliseconds * 1000); }
    void AdvanceMicroseconds(int64_t microseconds) { elapsedMicroseconds.fetch_add(microseconds); }

    bool GetCounterFrequency(int64_t& frequency) const override;
    int64_t GetCounter() const override;
    uint32_t GetMillisecondTicks() const override;

private:
    const int64_t counterFrequency;
    const uint32_t firstMillisecondTick;
    std::atomic<int64_t> elapsedMicroseconds{0};
};

} // namespace GAME
