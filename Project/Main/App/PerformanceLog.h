#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "Engine/World/WorldVec3.h"

namespace GAME {

// The performance run asked for on the command line: a file of waypoints the
// run visits and the log "PerfLog.txt" of what each frame cost there.
class PerformanceLog
{
public:
    static constexpr const char* kLogFileName = "PerfLog.txt";
    static constexpr const char* kHeader = "x, y, z, Region, Memory Used, Video Memory Free, Frame Rate, Triangles, "
                                           "Triangles Per Second, Draw Calls";

    PerformanceLog() = default;
    ~PerformanceLog();

    PerformanceLog(const PerformanceLog&) = delete;
    PerformanceLog& operator=(const PerformanceLog&) = delete;

    // Appends the waypoints of the file (records as WorldVec3::Write writes
    // them, up to its end; a cut last record is ignored). When at least one
    // was read, opens the log in the working folder with its header line.
    // True when the log is open afterwards: the caller then makes the player
    // invulnerable. A missing or empty file changes nothing.
    bool Start(const std::string& waypointFile);
    // Closes the log when it is open.
    void Close();

    bool IsOpen() const { return output != nullptr; }
    const std::deque<WorldVec3>& GetWaypoints() const { return waypoints; }

private:
    std::FILE* output = nullptr;
    std::deque<WorldVec3> waypoints;
};

} // namespace GAME
