#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Timer.h"
#include "Engine/Core/TimeSystem.h"
#include "Support/FakeClock.h"

namespace GAME {
namespace {

// Every test starts on a fake clock at 0 with a freshly initialised time
// system: game time 0 and paused, time scale 1.
class TimeSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
    }

    void TearDown() override
    {
        SetUnpauseGameTimeCallback(nullptr);
        ResetTimeSystem();
    }

    // One frame: machine time moves on, then the frame samples the clocks.
    void Frame(int64_t milliseconds)
    {
        clock.Advance(milliseconds);
        UpdateTime();
    }

    FakeClock clock;
};

TEST_F(TimeSystemTest, GameTimeStaysAtZeroUntilFirstUnpause)
{
    Frame(100);
    clock.Advance(5);
    EXPECT_EQ(GetMachineTime(), 105);
    EXPECT_EQ(GetSystemTime(), 100) << "system time moves only at UpdateTime";
    EXPECT_EQ(GetGameTime(), 0);
    EXPECT_TRUE(IsGameTimePaused());

    UnpauseGameTime();
    EXPECT_FALSE(IsGameTimePaused());
    EXPECT_EQ(GetGameTime(), 0);

    // Measured from the last sample before the unpause: 5 + 16.
    Frame(16);
    EXPECT_EQ(GetGameTime(), 21);
    EXPECT_EQ(GetSystemTime(), 121);
}

TEST_F(TimeSystemTest, PausedSpanIsNotCounted)
{
    UnpauseGameTime();
    Frame(5000);
    ASSERT_EQ(GetGameTime(), 5000);

    PauseGameTime();
    for (int frame = 0; frame < 100; ++frame)
        Frame(30);
    EXPECT_EQ(GetGameTime(), 5000);
    EXPECT_EQ(GetSystemTime(), 8000);

    clock.Advance(7); // between the last update and the unpause: counted
    UnpauseGameTime();
    Frame(16);
    EXPECT_EQ(GetGameTime(), 5023);
}

TEST_F(TimeSystemTest, TimeScaleDropsFractionsEveryFrame)
{
    struct Case
    {
        float scale;
        int frameMilliseconds;
        int frames;
        int expectedGameTime;
    };
    const Case cases[] = {
        {1.0f, 16, 3, 48},
        {2.0f, 16, 3, 96},
        {0.5f, 1, 10, 0}, // half a millisecond per frame never adds up
        {0.5f, 3, 4, 4},  // 1.5 per frame counts as 1
        {0.0f, 100, 5, 0},
        // A scale that is no number, or infinite, leaves game time where it is.
        {std::numeric_limits<float>::quiet_NaN(), 16, 3, 0},
        {std::numeric_limits<float>::infinity(), 16, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", frames of " << c.frameMilliseconds);
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        SetTimeScale(c.scale);
        for (int frame = 0; frame < c.frames; ++frame)
            Frame(c.frameMilliseconds);
        EXPECT_EQ(GetGameTime(), c.expectedGameTime);
        // Whatever the scale did, game time goes on from there at the next one.
        SetTimeScale(1.0f);
        Frame(10);
        EXPECT_EQ(GetGameTime(), c.expectedGameTime + 10);
    }
}

TEST_F(TimeSystemTest, GameTimeKeepsEveryMillisecondAfterHoursOfPlay)
{
    UnpauseGameTime();
    Frame(5 * 60 * 60 * 1000); // beyond the 2^24 ms a float holds exactly
    GameTimer timer;
    for (int expected = 18000001; expected <= 18000005; ++expected)
    {
        Frame(1);
        timer.Update();
        EXPECT_EQ(GetGameTime(), expected);
        EXPECT_EQ(timer.GetElapsedTime(), 1);
    }
}

TEST_F(TimeSystemTest, TimersMeasureAcrossTheWrapOfTheMillisecondClocks)
{
    UnpauseGameTime();
    Frame(INT32_MAX - 10);
    GameTimer gameTimer;
    SystemTimer systemTimer;

    Frame(32);
    EXPECT_LT(GetSystemTime(), 0) << "system time wraps like a 32-bit millisecond clock";
    gameTimer.Update();
    systemTimer.Update();
    EXPECT_EQ(gameTimer.GetElapsedTime(), 32);
    EXPECT_EQ(systemTimer.GetElapsedTime(), 32);
    EXPECT_EQ(gameTimer.GetTotalElapsedTime(), 32);
}

TEST_F(TimeSystemTest, ReinitialisingWhileRunningNeitherRewindsNorSkipsGameTime)
{
    UnpauseGameTime();
    Frame(1000);
    clock.Advance(200);
    InitializeTimeSystem();
    EXPECT_EQ(GetMachineTime(), 0);
    EXPECT_EQ(GetGameTime(), 1200);
    Frame(50);
    EXPECT_EQ(GetGameTime(), 1250);
}

int gCallbackCalls = 0;
bool gPausedInCallback = true;

void RecordUnpause()
{
    ++gCallbackCalls;
    gPausedInCallback = IsGameTimePaused();
}

TEST_F(TimeSystemTest, UnpauseTellsTheEngineAfterUnpausing)
{
    gCallbackCalls = 0;
    SetUnpauseGameTimeCallback(&RecordUnpause);
    PauseGameTime();
    EXPECT_EQ(gCallbackCalls, 0);
    UnpauseGameTime();
    EXPECT_EQ(gCallbackCalls, 1);
    EXPECT_FALSE(gPausedInCallback);
}

TEST(MachineTimeTest, ClocksFollowTheCounterOrTheMillisecondTicks)
{
    struct Case
    {
        int64_t frequency; // 0: no counter
        uint32_t firstTick;
        int64_t advanceMicroseconds;
        int expectedMachineTime;
        unsigned expectedClockTicks;
        unsigned expectedTicksPerSecond;
    };
    const Case cases[] = {
        {1000000, 500, 2500700, 2500, 2500700, 1000000},
        {10000000, 0, 1999, 1, 19990, 10000000},
        // 40 days at 10 MHz: machine time and ticks keep their low 32 bits.
        {10000000, 0, 3456000000000, int32_t(3456000000u), uint32_t(34560000000000 & 0xFFFFFFFF), 10000000},
        // The system clock's own rate: ticks times 1000 would overflow 64 bits.
        {1000000000, 0, 17280000000000, int32_t(17280000000u & 0xFFFFFFFF), uint32_t(17280000000000000 & 0xFFFFFFFF),
         1000000000},
        // Without a counter the tick count serves both, across its wrap.
        {0, 0xFFFFFF00u, 1000000, 1000, 1000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "frequency " << c.frequency << ", advance " << c.advanceMicroseconds);
        FakeClock clock(c.frequency, c.firstTick);
        ResetTimeSystem();
        clock.Advance(123);
        InitializeTimeSystem();
        EXPECT_EQ(GetMachineTime(), 0) << "initialisation restarts machine time";
        clock.AdvanceMicroseconds(c.advanceMicroseconds);
        EXPECT_EQ(GetMachineTime(), c.expectedMachineTime);
        EXPECT_EQ(GetMachineClockTicks(), c.expectedClockTicks);
        EXPECT_EQ(GetMachineClockTicksPerSecond(), c.expectedTicksPerSecond);
        EXPECT_EQ(Timer::GetTime(), clock.GetMillisecondTicks());
    }
    ResetTimeSystem();
}

TEST(MachineTimeTest, ElapsedMillisecondsHasMicrosecondResolutionOverLongSpans)
{
    FakeClock clock(10000000);
    const int64_t from = GetPerformanceCounter();
    clock.AdvanceMicroseconds(1500);
    EXPECT_FLOAT_EQ(ElapsedMilliseconds(from, GetPerformanceCounter()), 1.5f);
    EXPECT_FLOAT_EQ(ElapsedMilliseconds(GetPerformanceCounter(), from), -1.5f);

    // 30 days of counter ticks times a million would overflow 64 bits.
    const int64_t thirtyDays = int64_t(30) * 24 * 60 * 60 * 10000000;
    EXPECT_FLOAT_EQ(ElapsedMilliseconds(0, thirtyDays), 2592000000.0f);
}

class TimerTest : public TimeSystemTest
{
protected:
    // Advances one frame and updates the timer.
    int Step(Timer& timer, int milliseconds, bool smooth)
    {
        Frame(milliseconds);
        timer.Update(smooth);
        return timer.GetElapsedTime();
    }
};

TEST_F(TimerTest, SmoothingAveragesTheLastTenFrames)
{
    SystemTimer timer;
    EXPECT_EQ(timer.GetElapsedTime(), 0);

    EXPECT_EQ(Step(timer, 10, true), 10);
    EXPECT_EQ(Step(timer, 20, true), 15);
    EXPECT_EQ(Step(timer, 30, true), 20);
    std::vector<int> reported;
    for (int frame = 0; frame < 10; ++frame)
        reported.push_back(Step(timer, 16, true));
    EXPECT_EQ(reported[0], (10 + 20 + 30 + 16) / 4);
    EXPECT_EQ(reported[8], (30 + 16 * 9) / 10) << "the 30 is still in the window";
    EXPECT_EQ(reported[9], 16) << "the early frames have left the window";

    EXPECT_EQ(Step(timer, 40, false), 40);
    EXPECT_EQ(Step(timer, 100, true), 100) << "an unsmoothed update clears the history";
}

TEST_F(TimerTest, GameTimerStopsWhilePausedAndSystemTimerDoesNot)
{
    UnpauseGameTime();
    Frame(10);
    GameTimer gameTimer;
    SystemTimer systemTimer;

    PauseGameTime();
    EXPECT_EQ(Step(gameTimer, 500, false), 0);
    systemTimer.Update();
    EXPECT_EQ(systemTimer.GetElapsedTime(), 500);
    EXPECT_EQ(gameTimer.GetTotalElapsedTime(), 0);
    EXPECT_EQ(systemTimer.GetTotalElapsedTime(), 500);

    UnpauseGameTime();
    SetTimeScale(2.0f);
    EXPECT_EQ(Step(gameTimer, 20, false), 40);
    EXPECT_EQ(gameTimer.GetTotalElapsedTime(), 40);

    systemTimer.Reset();
    clock.Advance(50); // not sampled yet: every timer still sees the frame's time
    systemTimer.Update();
    EXPECT_EQ(systemTimer.GetElapsedTime(), 0);
    EXPECT_EQ(systemTimer.GetTotalElapsedTime(), 0);
    EXPECT_EQ(Step(systemTimer, 0, false), 50);
    EXPECT_EQ(systemTimer.GetTotalElapsedTime(), 50);
}

} // namespace
} // namespace GAME
