#pragma once

#include <cstdint>
#include <string>

namespace GAME {

struct CrashRecord;

// What the crash report needs that cannot be gathered safely once the
// process has crashed: made when the handlers are installed, read by the
// signal handler.
struct CrashReportSetup
{
    char reportPath[4096] = {};
    char executablePath[4096] = {};
    // "Kestrova version <version> (0x<checksum of the program file>)".
    char versionLine[512] = {};
    // Local time minus UTC, in seconds, when the setup was made.
    long utcOffsetSeconds = 0;
};

// The report "exception.txt" in the folder (which ends with a separator),
// the program's path and checksum, and the local time's offset.
void PrepareCrashReport(const std::string& folder, const std::string& version, CrashReportSetup& setup);

// The plain-text report of the crash, written to the descriptor with
// async-signal-safe calls only: game information, the exception log header
// (program, computer name, date and time in English at the given Unix
// time), the exception, the registers, the call stack of the calling
// thread, the modules of this process and the running processes.
void WriteCrashReport(int descriptor, const CrashRecord& record, const CrashReportSetup& setup, int64_t unixTime);

// Replaces the setup's report file with the report of the crash, dated now.
// False when the file cannot be created. Async-signal-safe.
bool WriteCrashReportFile(const CrashRecord& record, const CrashReportSetup& setup);

// " (EXCEPTION_ACCESS_VIOLATION)" and the like for a code of the table;
// null for any other code.
const char* GetExceptionCodeName(uint32_t code);

// The call stack shows at most this many frames.
constexpr int kMaxCallStackFrames = 100;

} // namespace GAME
