#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Measures where the main thread spends its time. A Profile on the stack
// times its scope while profiling is on for the frame: the duration goes to
// the node of that name under the enclosing scope (the call tree) and to a
// flat table keyed by the name's address, which the frame profiler overlay
// reads and empties once a frame. Off, a scope costs two tests.
//
// Names are not copied: pass texts that outlive the process's profiling
// (string literals). Everything here is main-thread data without a lock;
// scopes on other threads do nothing.
class Profile
{
public:
    struct TimeInfo
    {
        const char* name = nullptr;
        // Milliseconds.
        float time = 0.0f;
        int calls = 0;
    };

    explicit Profile(const char* name);
    // A scope longer than limitMilliseconds (0: no limit) is an overrun: it
    // stops an attached debugger and is counted.
    Profile(const char* name, unsigned limitMilliseconds);
    ~Profile();

    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // The switch asked for; it takes effect at the next frame boundary.
    static void Enable(bool enable);
    // At the start of every frame: switching on clears the tree's statistics.
    static void BeginFrame();
    // At the end of every frame: a switch-off takes effect here.
    static void EndFrame();
    static bool IsEnabledForFrame();

    // Writes the call tree as XML, overwriting the file; nothing when no
    // scope was ever entered or the file cannot be opened.
    static void DumpToFile(const std::string& path);
    // Appends the flat table's entries and empties it.
    static void GetTimeInfo(std::vector<TimeInfo>& times);

    static void StartCycleCount(uint64_t& count);
    // Turns the stored start into the ticks since then.
    static void EndCycleCount(uint64_t& count);
    // Of the counter that scopes read.
    static uint64_t GetTicksPerSecond();

    // Structure only, for frame scopes without a Profile object: no timing.
    // Main thread only, like every scope.
    static void PushScope(const char* name);
    static void PopScope();

    // Scopes that ran over their limit since the last Reset.
    static unsigned GetOverrunCount();

    // Forgets the whole tree, the flat table, the switches and the overrun
    // count: for a process that brings its engine up again.
    static void Reset();

private:
    void Enter(const char* name, unsigned limitMilliseconds);

    uint64_t start = 0;
    unsigned limit = 0;
    const char* name = nullptr;
    // Whether this scope entered the tree, so that a scope which straddles
    // a switch at a frame boundary leaves only what it entered.
    bool entered = false;
};

} // namespace GAME
