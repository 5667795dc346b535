#pragma once

#include <cstdint>

namespace GAME {

// Keeps the main loop to at most a given number of passes a second, on every
// screen (intro, menus, loading, world): after each pass it says how long to
// sleep so that the passes keep to slots their share of a second apart. A
// pass slower than its share sleeps not at all, and a pass that overran its
// slot by more than a share starts the slots again from its end, so a stall
// is never made up by a burst of quick passes.
class FramePacer
{
public:
    // The cap when the display does not tell its refresh rate.
    static constexpr int kDefaultRate = 60;

    // Passes a second; 0 or less means kDefaultRate. The slots start again
    // with the next pass.
    void SetRate(int passesPerSecond);
    int GetRate() const { return rate; }

    // The first slot begins at `nowMicroseconds` (any steady origin).
    void Start(int64_t nowMicroseconds);
    // A pass ended at `nowMicroseconds`: the whole milliseconds to sleep
    // before the next slot. Without Start the first pass is taken to have
    // started now.
    int EndPass(int64_t nowMicroseconds);

private:
    int rate = kDefaultRate;
    // The first slot's time and the slots counted from it (the next pass's
    // slot is origin + slots / rate seconds); -1 before Start.
    int64_t origin = 0;
    int64_t slots = -1;
};

} // namespace GAME
