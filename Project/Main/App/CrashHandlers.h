#pragma once

namespace GAME {

// Makes the crash report ready and catches fatal signals: a crash writes
// "exception.txt" into the user folder (replacing an older one) and the
// process then ends by its signal. Also routes failed assertions of the
// program, the game library and the engine to one callback, which logs the
// text. Called at the end of start-up and again when the options change.
void InstallCrashHandlers();

// The callback the three libraries are given.
void ReportAssertion(const char* message);

} // namespace GAME
