// The crash report. Everything from WriteCrashReport down runs inside a
// signal handler on a crashed process: only async-signal-safe system calls,
// no allocation, no stdio, no locale; what needs more was prepared by
// PrepareCrashReport.

#include "Main/App/CrashReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "Engine/Core/Utility.h"
#include "Engine/Platform/CrashSignals.h"

namespace GAME {

namespace {

constexpr int kDashCount = 79;
// A longer host name is cut to this many characters in the "System" line.
constexpr size_t kMaxComputerName = 15;
// Frames the unwinder may return: the handler's own frames come first.
constexpr int kFrameCapacity = 256;
// The module table has a fixed size because the handler cannot allocate; files found after it is
// full are left out.
constexpr int kMaxModules = 256;
// Counts the terminator. A path that does not fit is left out, not shortened.
constexpr size_t kMaxModulePath = 1024;

// Indexed by CivilTime::weekday, where 0 is Sunday. Fixed tables keep the report independent of
// the locale.
const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Months count from 1 in CivilTime, so readers of this table subtract 1.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Has to follow the order of the registers in CrashRecord, since one index is used for both
// arrays.
const char* const kRegisterNames[CrashRecord::RegisterCount] = {"RAX", "RBX", "RCX", "RDX",
                                                                "RIP", "RBP", "RDI", "RSI"};

struct CodeName
{
    uint32_t code;
    const char* name;
};

// Each name brings its own leading space and parentheses, because it is written directly after the
// hexadecimal code.
const CodeName kCodeNames[] = {
    {0x80000002, " (EXCEPTION_DATATYPE_MISALIGNMENT)"}, {0x80000003, " (EXCEPTION_BREAKPOINT)"},
    {0x80000004, " (EXCEPTION_SINGLE_STEP)"},           {0xC0000005, " (EXCEPTION_ACCESS_VIOLATION)"},
    {0xC0000006, " (EXCEPTION_IN_PAGE_ERROR)"},         {0xC000001D, " (EXCEPTION_ILLEGAL_INSTRUCTION)"},
    {0xC0000025, " (EXCEPTION_NONCONTINUABLE_EXCEPTION)"}, {0xC0000026, " (EXCEPTION_INVALID_DISPOSITION)"},
    {0xC000008C, " (EXCEPTION_ARRAY_BOUNDS_EXCEEDED)"}, {0xC000008D, " (EXCEPTION_FLT_DENORMAL_OPERAND)"},
    {0xC000008E, " (EXCEPTION_FLT_DIVIDE_BY_ZERO)"},    {0xC000008F, " (EXCEPTION_FLT_INEXACT_RESULT)"},
    {0xC0000090, " (EXCEPTION_FLT_INVALID_OPERATION)"}, {0xC0000091, " (EXCEPTION_FLT_OVERFLOW)"},
    {0xC0000092, " (EXCEPTION_FLT_STACK_CHECK)"},       {0xC0000093, " (EXCEPTION_FLT_UNDERFLOW)"},
    {0xC0000094, " (EXCEPTION_INT_DIVIDE_BY_ZERO)"},    {0xC0000095, " (EXCEPTION_INT_OVERFLOW)"},
    {0xC0000096, " (EXCEPTION_PRIV_INSTRUCTION)"},      {0xC00000FD, " (EXCEPTION_STACK_OVERFLOW)"},
};

// Buffered output to a descriptor.
class ReportWriter
{
public:
    // The descriptor is borrowed: the writer does not close it.
    explicit ReportWriter(int descriptor) : descriptor(descriptor) {}
    // Text can stay in the buffer until here, so the writer has to be destroyed before its
    // descriptor is closed.
    ~ReportWriter() { Flush(); }

    // A copy would hold the same pending bytes and write them a second time.
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    void Text(const char* text, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            // The buffer is emptied just before it would overflow, so text of any length passes
            // through it.
            if (used == sizeof(buffer))
                Flush();
            buffer[used++] = text[i];
        }
    }
    void Text(const char* text) { Text(text, std::strlen(text)); }
    void Char(char c) { Text(&c, 1); }
    void Line() { Char('\n'); }
    // A zero or negative count writes nothing. Number and the column padding rely on that when the
    // text is already wide enough.
    void Repeat(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            Char(c);
    }

    // Lowercase hexadecimal, no leading zeros.
    void Hex(uint64_t value) { Number(value, 16, 0, '0', false); }
    // Uppercase hexadecimal, zero-padded to the width.
    void UpperHex(uint64_t value, int width) { Number(value, 16, width, '0', true); }
    // The width is a minimum: 7 with width 2 and pad '0' gives "07", while 123 stays "123".
    void Decimal(uint64_t value, int width = 0, char pad = ' ') { Number(value, 10, width, pad, false); }

    void Flush()
    {
        size_t done = 0;
        // A write may take only part of the bytes, so the loop goes on from where it stopped and
        // repeats a call interrupted by a signal. After another error the rest is dropped, and the
        // buffer is still reset so that later text has room.
        while (done < used) {
            const ssize_t count = ::write(descriptor, buffer + done, used - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += static_cast<size_t>(count);
        }
        used = 0;
    }

private:
    void Number(uint64_t value, unsigned base, int width, char pad, bool upper)
    {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        // Enough for a 64-bit value, which has at most 20 decimal digits.
        char text[24];
        int length = 0;
        // Digits come out lowest first and are written back to front: 31 in base 16 stores "f" and
        // "1", then prints "1f". Testing at the end of the loop lets 0 print as "0".
        do {
            text[length++] = digits[value % base];
            value /= base;
        } while (value != 0);
        Repeat(pad, width - length);
        while (length > 0)
            Char(text[--length]);
    }

    int descriptor;
    char buffer[2048];
    size_t used = 0;
};

// The month runs from 1 to 12 and the weekday from 0, Sunday, to 6.
struct CivilTime
{
    int year, month, day, weekday, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's
// algorithm), plus the time of day.
CivilTime ToCivilTime(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need a step back. For -1 the rest becomes
    // 86399 and the day -1, which is 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilTime time{};
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    // Day 0 was a Thursday, index 4. Adding 7 before the second remainder keeps earlier days in
    // range: day -5 gives -1, then 6, Saturday.
    time.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    // Counts days from 1 March of year 0, so that a leap day falls at the end of the counted year.
    // For day 0 of 1970, z is 719468, the era 4, the day of the era 135080, the year of the era
    // 369 and the day of the year 306; the month index 10 then becomes January, day 1, and the
    // year 369 + 1600 + 1 = 1970.
    const int64_t z = days + 719468;
    // Subtracting 146096 first makes the division round down for negative z.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    return time;
}

void WriteHeading(ReportWriter& out, const char* title)
{
    out.Text(title);
    out.Line();
    out.Repeat('-', kDashCount);
    out.Line();
    out.Line();
}

void WriteLogHeader(ReportWriter& out, const char* title, const CrashReportSetup& setup, int64_t unixTime)
{
    WriteHeading(out, title);
    out.Text("Executable: ");
    out.Text(setup.executablePath);
    out.Line();

    out.Text("System:     ");
    struct utsname system;
    // strnlen stops at the terminator or at the limit, whichever comes first. A failed call and an
    // empty name both print "<Unknown>".
    if (uname(&system) == 0 && system.nodename[0] != '\0')
        out.Text(system.nodename, strnlen(system.nodename, kMaxComputerName));
    else
        out.Text("<Unknown>");
    out.Line();

    // The offset is the one stored by PrepareCrashReport, so no time zone data is needed in the
    // handler. After the addition the UTC conversion yields local time.
    const CivilTime now = ToCivilTime(unixTime + setup.utcOffsetSeconds);
    out.Text("Date:       ");
    out.Text(kDayNames[now.weekday]);
    out.Text(", ");
    out.Decimal(static_cast<uint64_t>(now.day), 2, '0');
    out.Char(' ');
    out.Text(kMonthNames[now.month - 1]);
    out.Char(' ');
    out.Decimal(static_cast<uint64_t>(now.year), 4, '0');
    out.Line();

    // Hour 0 prints as 12 AM, 12 as 12 PM and 13 as 01 PM.
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    out.Text("Time:       ");
    out.Decimal(static_cast<uint64_t>(hour12), 2, '0');
    out.Char(':');
    out.Decimal(static_cast<uint64_t>(now.minute), 2, '0');
    out.Char(':');
    out.Decimal(static_cast<uint64_t>(now.second), 2, '0');
    out.Text(now.hour < 12 ? " AM" : " PM");
    out.Line();
    out.Line();
}

void WriteExceptionInformation(ReportWriter& out, const CrashRecord& record)
{
    WriteHeading(out, "Exception Information");
    out.Text("Code:       0x");
    out.Hex(record.code);
    // A code that is not in the table is written as a bare number.
    if (const char* name = GetExceptionCodeName(record.code))
        out.Text(name);
    out.Line();
    out.Text("Flags:      0x");
    out.Hex(record.flags);
    out.Line();
    out.Text("Address:    0x");
    out.Hex(record.address);
    out.Line();
    out.Text("Parameters: ");
    for (unsigned i = 0; i < record.parameterCount; ++i) {
        out.Text("0x");
        out.Hex(record.parameters[i]);
        out.Char(' ');
    }
    out.Line();
    // A signal another process sent is no fault of ours: say who sent it.
    if (record.sent && record.senderProcess != getpid()) {
        // A signal that carries this process's own id as sender adds no line.
        out.Text("Sent by:    process ");
        out.Decimal(static_cast<uint64_t>(record.senderProcess));
        out.Line();
    }
    out.Line();

    WriteHeading(out, "Registers");
    for (int i = 0; i < CrashRecord::RegisterCount; ++i) {
        out.Text(kRegisterNames[i]);
        out.Text(" = 0x");
        out.Hex(record.registers[i]);
        out.Line();
    }
    out.Line();
}

// The calling thread's frames from the faulting one outwards: the frames of
// the handler itself, found by the faulting instruction's address, are left
// out.
void WriteCallStack(ReportWriter& out, int descriptor, const CrashRecord& record)
{
    // Static, which keeps 256 pointers off the handler's stack.
    static void* frames[kFrameCapacity];
    const int count = backtrace(frames, kFrameCapacity);
    int first = 0;
    for (int i = 0; i < count; ++i) {
        // If no frame has the faulting address, first stays 0 and the handler's own frames are
        // listed too. With a match at index 3 out of 20 frames, 17 remain.
        if (reinterpret_cast<uint64_t>(frames[i]) == record.address && record.address != 0) {
            first = i;
            break;
        }
    }
    const int available = count - first;
    const int shown = available < kMaxCallStackFrames ? available : kMaxCallStackFrames;
    // backtrace_symbols_fd writes straight to the descriptor, past the writer's buffer. Without
    // this flush the frames would land in the file ahead of their heading.
    out.Flush();
    if (shown > 0)
        backtrace_symbols_fd(frames + first, shown, descriptor);
    // The walk ended on its own before the limit.
    if (available < kMaxCallStackFrames && count < kFrameCapacity) {
        // Not written when the frame array was filled, because the walk may then have been cut off
        // by its size.
        out.Text("End of call stack");
        out.Line();
    }
}

// One mapped file. The end is exclusive, and the span may include gaps between the file's
// mappings.
struct Module
{
    char path[kMaxModulePath];
    uint64_t base;
    uint64_t end;
};

// Filled by GetModuleList and then read by WriteModules. Both tables are shared static storage, so
// only one report can be built at a time.
Module gModules[kMaxModules];
// Positions in gModules sorted by path; sorting these avoids moving records of more than 1024
// bytes.
int gModuleOrder[kMaxModules];

// Moves text past the digits and leaves it on the first other character. False when there was no
// digit; leading zeros are accepted.
bool ParseHex(const char*& text, uint64_t& value)
{
    value = 0;
    const char* start = text;
    for (;; ++text) {
        const char c = *text;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return text != start;
}

// One line of /proc/self/maps: "start-end perms offset device inode path".
void AddMapping(const char* line, int& moduleCount)
{
    uint64_t start = 0;
    uint64_t end = 0;
    // The order of the tests moves the pointer along: past the start address, over the dash, past
    // the end address. "00400000-00452000 r-xp" gives 0x400000 and 0x452000.
    if (!ParseHex(line, start) || *line++ != '-' || !ParseHex(line, end))
        return;
    // Skips permissions, offset, device and inode. The path is then the whole rest of the line, so
    // one containing spaces stays intact.
    for (int field = 0; field < 4; ++field) {
        while (*line == ' ')
            ++line;
        while (*line != ' ' && *line != '\0')
            ++line;
    }
    while (*line == ' ')
        ++line;
    // Anonymous memory and entries such as "[heap]" or "[stack]" are not files. GetModuleList also
    // depends on the slash being there.
    if (*line != '/')
        return;
    // A file is commonly mapped in several pieces, which are merged here: 0x1000-0x3000 and
    // 0x5000-0x6000 become 0x1000-0x6000.
    for (int i = 0; i < moduleCount; ++i) {
        if (std::strcmp(gModules[i].path, line) == 0) {
            gModules[i].base = start < gModules[i].base ? start : gModules[i].base;
            gModules[i].end = end > gModules[i].end ? end : gModules[i].end;
            return;
        }
    }
    const size_t length = std::strlen(line);
    if (moduleCount == kMaxModules || length >= kMaxModulePath)
        return;
    Module& module = gModules[moduleCount++];
    std::memcpy(module.path, line, length + 1);
    module.base = start;
    module.end = end;
}

// The files mapped into this process, each with its lowest address and the
// span up to its highest; listed on the standard output as they are found.
int GetModuleList()
{
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // With a count of 0, WriteModules leaves out its whole section.
    if (maps < 0)
        return 0;
    int moduleCount = 0;
    static char chunk[4096];
    // The extra 128 bytes are for the fields in front of the path.
    static char line[kMaxModulePath + 128];
    size_t lineLength = 0;
    for (;;) {
        const ssize_t count = ::read(maps, chunk, sizeof(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // A read can end in the middle of a line. The line and its length live outside the read
        // loop, so the next chunk continues it.
        for (ssize_t i = 0; i < count; ++i) {
            if (chunk[i] != '\n') {
                // Characters beyond the buffer are dropped, with one byte kept for the terminator.
                if (lineLength + 1 < sizeof(line))
                    line[lineLength++] = chunk[i];
                continue;
            }
            line[lineLength] = '\0';
            AddMapping(line, moduleCount);
            lineLength = 0;
        }
    }
    ::close(maps);

    // This listing has a writer of its own, which flushes when the function returns; nothing of it
    // goes into the report.
    ReportWriter listing(STDOUT_FILENO);
    for (int i = 0; i < moduleCount; ++i) {
        const Module& module = gModules[i];
        // The search cannot fail, since AddMapping accepts only paths that begin with a slash.
        const char* name = std::strrchr(module.path, '/') + 1;
        listing.UpperHex(module.base, 8);
        listing.Text("h ");
        listing.Decimal(module.end - module.base, 6);
        listing.Char(' ');
        // The name fills exactly 15 columns: longer ones are cut, shorter ones padded.
        const size_t nameLength = strnlen(name, 15);
        listing.Text(name, nameLength);
        listing.Repeat(' ', static_cast<int>(15 - nameLength));
        listing.Char(' ');
        listing.Text(module.path);
        listing.Line();
    }
    return moduleCount;
}

// Folds only ASCII letters, which needs no locale. Bytes are compared unsigned, so UTF-8 text
// sorts after ASCII, and equal strings answer false, as a strict order requires.
bool LessIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(*a >= 'A' && *a <= 'Z' ? *a - 'A' + 'a' : *a);
        const unsigned char y = static_cast<unsigned char>(*b >= 'A' && *b <= 'Z' ? *b - 'A' + 'a' : *b);
        if (x != y || x == 0)
            return x < y;
    }
}

void WriteModules(ReportWriter& out, const CrashReportSetup& setup)
{
    const int count = GetModuleList();
    if (count == 0)
        return;
    // An insertion sort on positions, which needs no memory beyond the table, whereas qsort may
    // allocate. For "/b", "/A", "/c" the order goes from 0 to 1, 0 and ends as 1, 0, 2.
    for (int i = 0; i < count; ++i) {
        int j = i;
        while (j > 0 && LessIgnoringCase(gModules[i].path, gModules[gModuleOrder[j - 1]].path)) {
            gModuleOrder[j] = gModuleOrder[j - 1];
            --j;
        }
        gModuleOrder[j] = i;
    }
    WriteHeading(out, "Modules");
    for (int i = 0; i < count; ++i) {
        const Module& module = gModules[gModuleOrder[i]];
        struct stat info;
        // A file that can no longer be found, such as one deleted while mapped, is listed without
        // a date.
        if (::stat(module.path, &info) == 0) {
            // The short date form: month/day/year.
            const CivilTime date = ToCivilTime(static_cast<int64_t>(info.st_mtime) + setup.utcOffsetSeconds);
            char text[16];
            int length = 0;
            // Appends a number without leading zeros, so 7 March 2024 becomes "3/7/2024".
            const auto put = [&](int value) {
                char digits[12];
                int n = 0;
                do {
                    digits[n++] = static_cast<char>('0' + value % 10);
                    value /= 10;
                } while (value > 0);
                while (n > 0)
                    text[length++] = digits[--n];
            };
            put(date.month);
            text[length++] = '/';
            put(date.day);
            text[length++] = '/';
            put(date.year);
            out.Text(text, static_cast<size_t>(length));
            // Pads the date to 14 columns so that the paths line up; "3/7/2024" gets 6 spaces.
            out.Repeat(' ', 14 - length);
        }
        out.Text(module.path);
        out.Text(" (0x");
        out.Hex(module.base);
        out.Text(") ");
        out.Line();
    }
    out.Line();
}

// One line per running process: its command name from /proc/<pid>/comm.
void WriteProcesses(ReportWriter& out)
{
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    static char entries[8192];
    bool any = false;
    for (;;) {
        // The system call is used directly because opendir allocates. One call returns many
        // records of varying length, and d_reclen leads from each to the next.
        const long count = syscall(SYS_getdents64, proc, entries, sizeof(entries));
        if (count <= 0)
            break;
        for (long offset = 0; offset < count;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            // Process folders are the entries of /proc whose names are all digits; the others are
            // skipped.
            bool numeric = name[0] != '\0';
            for (const char* c = name; *c != '\0'; ++c)
                numeric = numeric && *c >= '0' && *c <= '9';
            if (!numeric)
                continue;
            // Builds, for example, "/proc/1234/comm". The 6 bytes copied last include the
            // terminator, and 6 + 20 + 6 = 32 bytes fit the array.
            char path[64] = "/proc/";
            const size_t nameLength = strnlen(name, 20);
            std::memcpy(path + 6, name, nameLength);
            std::memcpy(path + 6 + nameLength, "/comm", 6);
            const int comm = ::open(path, O_RDONLY | O_CLOEXEC);
            // A process may end between the listing and this open; it is simply passed over.
            if (comm < 0)
                continue;
            char command[64];
            ssize_t length = ::read(comm, command, sizeof(command));
            ::close(comm);
            // The kernel ends the name with a newline, which is removed because Line adds one.
            while (length > 0 && (command[length - 1] == '\n' || command[length - 1] == '\0'))
                --length;
            if (length <= 0)
                continue;
            // The heading waits for the first name, so no empty section appears when none can be
            // read.
            if (!any)
                WriteHeading(out, "Processes");
            any = true;
            out.Text(command, static_cast<size_t>(length));
            out.Line();
        }
    }
    ::close(proc);
    if (any)
        out.Line();
}

} // namespace

// Runs in the signal handler, so it only scans a constant table. The result is a string constant
// that must not be freed, or null for an unknown code.
const char* GetExceptionCodeName(uint32_t code)
{
    for (const CodeName& entry : kCodeNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Has to run before a crash, in normal context, since it uses std::string and stdio. The results
// go into plain character arrays that the handler can read without allocating.
void PrepareCrashReport(const std::string& folder, const std::string& version, CrashReportSetup& setup)
{
    const auto copy = [](char* target, size_t size, const std::string& text) {
        // Text that is too long is cut to leave room for the terminator.
        const size_t length = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(target, text.data(), length);
        target[length] = '\0';
    };
    // The file name is appended as it is, so the folder has to end with a separator.
    copy(setup.reportPath, sizeof(setup.reportPath), ToSystemPath(folder + "exception.txt"));

    char executable[sizeof(setup.executablePath)] = {};
    // readlink adds no terminator, so its returned length marks the end. On failure the stored
    // path is empty.
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    copy(setup.executablePath, sizeof(setup.executablePath), length > 0 ? std::string(executable, length) : "");

    char checksum[16];
    std::snprintf(checksum, sizeof(checksum), "%x", CalculateFileChecksum("/proc/self/exe"));
    copy(setup.versionLine, sizeof(setup.versionLine), "Kestrova version " + version + " (0x" + checksum + ")");

    const time_t now = std::time(nullptr);
    struct tm local = {};
    // Seconds east of UTC, for example 3600 one hour ahead. If the conversion fails, 0 makes the
    // report show UTC.
    setup.utcOffsetSeconds = localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;

    // The unwinder loads its library on first use, which a crashed process
    // must not have to do.
    void* frame[1];
    backtrace(frame, 1);
}

// Sections are written in a fixed order through one writer, whose destructor sends the last bytes
// as this function returns. The descriptor remains open for the caller to close.
void WriteCrashReport(int descriptor, const CrashRecord& record, const CrashReportSetup& setup, int64_t unixTime)
{
    ReportWriter out(descriptor);
    out.Text("Game Information ");
    out.Line();
    out.Repeat('-', kDashCount);
    out.Line();
    out.Text(setup.versionLine);
    out.Line();
    out.Line();

    WriteLogHeader(out, "Exception Log", setup, unixTime);
    WriteExceptionInformation(out, record);
    WriteHeading(out, "Call Stack");
    // Gets the descriptor as well as the writer, because the symbol lines bypass the buffer.
    WriteCallStack(out, descriptor, record);
    out.Line();
    WriteModules(out, setup);
    WriteProcesses(out);
}

bool WriteCrashReportFile(const CrashRecord& record, const CrashReportSetup& setup)
{
    // O_TRUNC empties an existing report, so the file describes only the latest crash.
    const int descriptor = ::open(setup.reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    WriteCrashReport(descriptor, record, setup, static_cast<int64_t>(now.tv_sec));
    ::close(descriptor);
    // True means the file could be opened; failed writes are not reflected in it.
    return true;
}

} // namespace GAME
