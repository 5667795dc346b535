#pragma once

#include "Engine/Core/TimeSystem.h"

namespace GAME {

// Measures intervals on one of the engine's clocks, optionally smoothed over
// the last 10 frames. Embedded by value; it advances only when UpdateTime
// samples the clocks, so every timer sees the same time within a frame.
class Timer
{
public:
    static constexpr unsigned SampleCapacity = 10;

    // Starts measuring again from now and forgets the history.
    void Reset();

    // Ends the current interval. Without smoothing the elapsed time is the
    // raw interval and the history is cleared; with it, the mean of the last
    // (up to) 10 intervals.
    void Update(bool smooth = false);

    int GetElapsedTime() const { return elapsed; }
    // Since the last Reset, regardless of Update.
    int GetTotalElapsedTime() const;

    // The system's raw millisecond tick count.
    static unsigned GetTime();

protected:
    Timer() = default;
    Timer(const Timer&) = default;
    Timer& operator=(const Timer&) = default;
    ~Timer() = default;

    // The clock this timer runs on, in milliseconds.
    virtual int GetInternalTime() const = 0;

    // What every concrete constructor does once it can read its clock: a
    // fresh timer reports 0 elapsed.
    void Start();

private:
    int start = 0;
    int previous = 0;
    int current = 0;
    int elapsed = 0;
    unsigned sampleCount = 0;
    unsigned nextSample = 0;
    int samples[SampleCapacity] = {};
};

// Runs on game time: stops while the game is paused, follows the time scale.
class GameTimer final : public Timer
{
public:
    GameTimer();

protected:
    int GetInternalTime() const override;
};

// Runs on system time: keeps running through pauses, never scaled.
class SystemTimer final : public Timer
{
public:
    SystemTimer();

protected:
    int GetInternalTime() const override;
};

} // namespace GAME
