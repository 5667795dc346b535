#pragma once

#include <string>

namespace GAME {

// Where a crash report goes: the engine's log path.
void SetCrashReportFolder(const std::string& path);
std::string GetCrashReportFolder();

// Routes failed assertions of the program, the game library and the engine
// to one callback, which logs the text. The report of a crash itself is not
// written yet.
void InstallCrashHandlers();

// The callback the three libraries are given.
void ReportAssertion(const char* message);

} // namespace GAME
