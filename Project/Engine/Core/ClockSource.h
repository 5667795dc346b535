#pragma once

#include <cstdint>

namespace GAME {

// The hardware clocks under the time system: a high-resolution counter and a
// millisecond tick count. The engine reads the system's monotonic clock;
// tests install a clock they drive themselves (SetClockSource).
class ClockSource
{
public:
    virtual ~ClockSource() = default;

    // Ticks per second of the counter; false when there is no counter.
    virtual bool GetCounterFrequency(int64_t& frequency) const = 0;
    virtual int64_t GetCounter() const = 0;
    // Milliseconds from an arbitrary origin; wraps at 32 bits.
    virtual uint32_t GetMillisecondTicks() const = 0;
};

// The monotonic system clock, counting at 10 MHz.
ClockSource& GetSystemClockSource();

// The clock the time system reads now.
ClockSource& GetClockSource();

// Installs the clock the time system reads from now on; null restores the
// system clock. The caller keeps ownership and must uninstall it before it
// goes away.
void SetClockSource(ClockSource* source);

} // namespace GAME
