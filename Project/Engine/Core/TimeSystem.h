#pragma once

#include <cstdint>

namespace GAME {

// The engine's three clocks, in whole milliseconds:
// - machine time: read live from the counter, 0 at InitializeTimeSystem;
// - system time: machine time sampled once per frame by UpdateTime;
// - game time: system time advanced only while not paused, times the time
//   scale. Game time starts paused and stays at 0 until the first unpause.

// Restarts machine time at 0 and takes a first sample (UpdateTime).
void InitializeTimeSystem();

// Samples machine time into system time and, unless paused, advances game
// time by the scaled machine time since the last advance. Once per frame.
void UpdateTime();

int GetMachineTime();
int GetSystemTime();
// Game time is kept in 64 bits so that it never drops a millisecond; this
// returns its low 32 bits, which wrap like the machine clock after 24 days.
int GetGameTime();

void PauseGameTime();
// The first update after this measures from the last sampled system time, so
// the paused span does not count.
void UnpauseGameTime();
bool IsGameTimePaused();

// Game milliseconds per machine millisecond; used from the next UpdateTime.
void SetTimeScale(float scale);

int64_t GetPerformanceCounter();
// Milliseconds between two counter values, to the microsecond.
float ElapsedMilliseconds(const int64_t& from, const int64_t& to);
// Counter ticks since initialisation, low 32 bits (machine time when there is
// no counter).
unsigned GetMachineClockTicks();
unsigned GetMachineClockTicksPerSecond();

// Called by UnpauseGameTime after it has unpaused, so that the engine can
// drop the paused span from its frame timer. Null for none.
using UnpauseGameTimeCallback = void (*)();
void SetUnpauseGameTimeCallback(UnpauseGameTimeCallback callback);

// Returns every clock to its state before the first initialisation: game time
// 0 and paused, time scale 1. For an engine that is shut down and created again.
void ResetTimeSystem();

} // namespace GAME
