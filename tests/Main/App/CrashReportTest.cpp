/*
 * Crashes child processes on purpose and checks the exception.txt that the crash handlers leave
 * behind. Each death test forks, installs the handlers in the child and triggers one fault; the
 * parent then checks the signal that ended the child and reads the report from the fixture's
 * temporary user folder. SplitLines, Section and ValueAfter take the report apart for the
 * comparisons. The last tests call the report code directly, which lets them choose the time and
 * the exception code.
 */
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Platform/CrashSignals.h"
#include "Main/App/CrashHandlers.h"
#include "Main/App/CrashReport.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {

// The crashes, outside any anonymous namespace so that the report's call
// stack can name them. Sanitizer checks would stop them before the fault.

volatile int gZero = 0;
// Volatile on both levels: the compiler can neither assume the pointer is null nor drop the write
// through it, so the fault really happens at run time.
volatile int* volatile gNullPointer = nullptr;

__attribute__((noinline, no_sanitize("undefined"))) void CrashTestNullWrite()
{
    *gNullPointer = 1;
}

// The volatile operand keeps the division from being folded away. On x86 an integer division by
// zero raises SIGFPE.
__attribute__((noinline, no_sanitize("undefined"))) void CrashTestDivideByZero()
{
    gZero = 10 / gZero;
}

__attribute__((noinline)) void CrashTestTrap()
{
    // On x86 this becomes an undefined instruction, which the system reports as SIGILL.
    __builtin_trap();
}

__attribute__((noinline)) void CrashTestBreakpoint()
{
    __asm__ volatile("int3");
}

__attribute__((noinline)) void CrashTestAbort()
{
    std::abort();
}

// Uses up the stack at 512 bytes or more a call, so a stack of 8 MiB is gone after at most 16384
// calls. The -1 exit is not reached when starting from 0; it gives the function a way to return.
__attribute__((noinline, no_sanitize("undefined"))) int CrashTestRecursion(int depth)
{
    if (depth == -1)
        return 0;
    volatile char padding[512];
    padding[depth % sizeof(padding)] = static_cast<char>(depth);
    // Reading padding after the call keeps this from being a tail call, which the compiler could
    // turn into a loop that never fills the stack.
    return CrashTestRecursion(depth + 1) + padding[0];
}

void CrashTestRunaway()
{
    CrashTestRecursion(0);
}

// Faults with 150 frames of this one function on the stack, well over the 100 that the report
// shows.
__attribute__((noinline, no_sanitize("undefined"))) int CrashTestAtDepth(int depth)
{
    if (depth == 150) {
        *gNullPointer = depth;
        return 0;
    }
    // The volatile result and the addition leave work to do after the call, so each level keeps a
    // frame of its own.
    volatile int below = CrashTestAtDepth(depth + 1);
    return below + 1;
}

void CrashTestDeep()
{
    CrashTestAtDepth(1);
}

namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text)
{
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The report underlines its titles with exactly 79 dashes; Section does not recognise a title with
// any other length below it.
const std::string kDashes(79, '-');

// The lines of a section: after its title, the dash line and the empty
// line, up to the next empty line. Empty when the section is missing.
Lines Section(const Lines& lines, const std::string& title)
{
    // Matching all three lines keeps a title's text inside some other section from being taken for
    // a heading. A section without content returns the same empty list as a missing one, so
    // callers check the size first.
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != title || lines[i + 1] != kDashes || !lines[i + 2].empty())
            continue;
        Lines body;
        for (size_t j = i + 3; j < lines.size() && !lines[j].empty(); ++j)
            body.push_back(lines[j]);
        return body;
    }
    return {};
}

// Returns the rest of the first line that starts with the prefix. If there is none, the result
// names the prefix, so the failed comparison itself says what was absent.
std::string ValueAfter(const Lines& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "<missing " + prefix + ">";
}

std::string OwnExecutable()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Linux cuts this name to 15 characters, so it can differ from the executable's file name. Reading
// it from the kernel gives the form to look for in the process list.
std::string OwnCommandName()
{
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Lower case without padding or 0x, the way the report prints its checksum.
std::string HexText(uint64_t value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// A user of the test's own, so the report lands in the test's folder.
class CrashReportTest : public ::testing::Test
{
protected:
    CrashReportTest()
        : home("HOME", folder.Path("home").c_str()), config("XDG_CONFIG_HOME", folder.Path("config").c_str()),
          documents("XDG_DOCUMENTS_DIR", folder.Path("docs").c_str())
    {
        // The folder has to exist before a crash: as the test without a user folder shows, no
        // report appears when it is missing.
        std::filesystem::create_directories(UserFolder());
    }

    // Ends with a slash because file names are appended to it directly.
    std::string UserFolder() const { return folder.Path("docs/My Games/Kestrova - Vorlund/"); }
    std::string ReportText() const { return folder.ReadText("docs/My Games/Kestrova - Vorlund/exception.txt"); }

    // Must stay ahead of the three environment members: they are built from its paths, and members
    // are constructed in the order of declaration.
    TempFolder folder;
    ScopedEnvironment home;
    ScopedEnvironment config;
    ScopedEnvironment documents;
};

// ---- Crashes in a child process ----

struct CrashCase
{
    const char* name;
    void (*crash)();
    int signal;
    const char* codeLine;
    const char* parameters;
    // The function the first frame of the call stack names; null when the
    // fault lies in the C library.
    const char* faultingFunction;
};

// The codes are those of Windows exceptions. For an access violation the first parameter is 1 for
// a write and the second is the address, hence "0x1 0x0 " for the null write. Abort has no
// counterpart and gets 0xe0000000 plus the signal number, 6.
const CrashCase kCrashCases[] = {
    {"null write", &CrashTestNullWrite, SIGSEGV, "0xc0000005 (EXCEPTION_ACCESS_VIOLATION)", "0x1 0x0 ",
     "CrashTestNullWrite"},
    {"division by zero", &CrashTestDivideByZero, SIGFPE, "0xc0000094 (EXCEPTION_INT_DIVIDE_BY_ZERO)", "",
     "CrashTestDivideByZero"},
    {"trap instruction", &CrashTestTrap, SIGILL, "0xc000001d (EXCEPTION_ILLEGAL_INSTRUCTION)", "", "CrashTestTrap"},
    {"breakpoint", &CrashTestBreakpoint, SIGTRAP, "0x80000003 (EXCEPTION_BREAKPOINT)", "", "CrashTestBreakpoint"},
    {"abort", &CrashTestAbort, SIGABRT, "0xe0000006", "", nullptr},
    {"runaway recursion", &CrashTestRunaway, SIGSEGV, "0xc00000fd (EXCEPTION_STACK_OVERFLOW)", nullptr,
     "CrashTestRecursion"},
};

TEST_F(CrashReportTest, EachCrashEndsByItsSignalAndLeavesTheReport)
{
    // The fast style forks the running test, so the child shares this fixture's folder and
    // environment. The threadsafe style would run the test anew in the child, with a fixture of
    // its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct utsname system;
    ASSERT_EQ(uname(&system), 0);
    // The report cuts the computer name to 15 characters, so a longer host name has to be cut here
    // as well.
    const std::string computer = std::string(system.nodename).substr(0, 15);
    // The checksum is taken from the running binary. The forked child runs the same one, so both
    // sides arrive at the same number.
    const std::string version =
        "Kestrova version 1.17  (0x" + HexText(CalculateFileChecksum("/proc/self/exe")) + ")";
    const std::regex date("(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday), [0-3][0-9] "
                          "(January|February|March|April|May|June|July|August|September|October|November|December)"
                          " 2[0-9]{3}");
    // A 12-hour clock has no hour 00: midnight and noon are both written as 12.
    const std::regex time("(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)");

    for (const CrashCase& c : kCrashCases) {
        SCOPED_TRACE(c.name);
        // Without this, a case that wrote nothing would be judged by the report of the case before
        // it.
        std::filesystem::remove(UserFolder() + "exception.txt");
        // The child has to die by the signal itself, so the handlers may not swallow it or turn it
        // into a normal exit after writing the report.
        EXPECT_EXIT(
            {
                InstallCrashHandlers();
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "");

        const Lines lines = SplitLines(ReportText());
        // Guards the fixed indexes below; a missing report stops the test here instead of reading
        // past the end.
        ASSERT_GT(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Game Information ");
        EXPECT_EQ(lines[1], kDashes);
        EXPECT_EQ(lines[2], version);
        EXPECT_EQ(lines[3], "");

        const Lines header = Section(lines, "Exception Log");
        ASSERT_EQ(header.size(), 4u);
        EXPECT_EQ(header[0], "Executable: " + OwnExecutable());
        EXPECT_EQ(header[1], "System:     " + computer);
        EXPECT_TRUE(std::regex_match(ValueAfter(header, "Date:       "), date)) << header[2];
        EXPECT_TRUE(std::regex_match(ValueAfter(header, "Time:       "), time)) << header[3];

        const Lines exception = Section(lines, "Exception Information");
        // Code, flags, address and parameters. A signal sent by a process adds a fifth line, so
        // four also means that this was reported as a genuine fault or an abort.
        ASSERT_EQ(exception.size(), 4u);
        EXPECT_EQ(exception[0], std::string("Code:       ") + c.codeLine);
        EXPECT_EQ(exception[1], "Flags:      0x0");
        const std::string address = ValueAfter(exception, "Address:    0x");
        if (c.parameters != nullptr) {
            EXPECT_EQ(exception[3], std::string("Parameters: ") + c.parameters);
        } else {
            EXPECT_TRUE(std::regex_match(exception[3], std::regex("Parameters: 0x[01] 0x[0-9a-f]+ ")))
                << exception[3];
        }

        const Lines registers = Section(lines, "Registers");
        ASSERT_EQ(registers.size(), 8u);
        const char* names[] = {"RAX", "RBX", "RCX", "RDX", "RIP", "RBP", "RDI", "RSI"};
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(std::regex_match(registers[i], std::regex(std::string(names[i]) + " = 0x[0-9a-f]+")))
                << registers[i];
        // The reported address and the instruction pointer have to agree, which shows that the
        // registers were saved at the fault and not later in the handler.
        EXPECT_EQ(registers[4], "RIP = 0x" + address);

        // The call stack starts at the faulting instruction, not in the handler.
        const Lines stack = Section(lines, "Call Stack");
        ASSERT_FALSE(stack.empty());
        EXPECT_NE(stack[0].find("[0x" + address + "]"), std::string::npos) << stack[0];
        if (c.faultingFunction != nullptr) {
            EXPECT_NE(stack[0].find(c.faultingFunction), std::string::npos) << stack[0];
        }
        // The runaway recursion has far more frames than the report shows, so its list is cut off
        // before the closing line.
        if (c.crash != &CrashTestRunaway) {
            EXPECT_EQ(stack.back(), "End of call stack");
        }

        // "<short date padded to 14><path> (0x<base>) ", sorted by path.
        const Lines modules = Section(lines, "Modules");
        const std::string executable = OwnExecutable();
        // One matching line is enough. It needs a date in the first 14 columns, the full path
        // straight after them and the base address in brackets at the end.
        bool listsOwnModule = false;
        for (const std::string& line : modules)
            listsOwnModule = listsOwnModule
                             || (line.size() > 14 && line.compare(14, executable.size(), executable) == 0
                                 && std::regex_match(line.substr(0, 14), std::regex("[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} +"))
                                 && std::regex_match(line.substr(14 + executable.size()),
                                                     std::regex(R"( \(0x[0-9a-f]+\) )")));
        EXPECT_TRUE(listsOwnModule);
        // The sort key is the path in lower case. A line that starts with a slash has no date
        // column, so its path begins at 0 instead of 14.
        const auto lowerPath = [](const std::string& line) {
            std::string path = line.substr(line[0] == '/' ? 0 : 14);
            for (char& ch : path)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return path;
        };
        for (size_t i = 1; i < modules.size(); ++i)
            EXPECT_LE(lowerPath(modules[i - 1]), lowerPath(modules[i]));

        const Lines processes = Section(lines, "Processes");
        // The child keeps the command name of the process it was forked from, so the name read
        // here also fits the process that wrote the list.
        EXPECT_NE(std::find(processes.begin(), processes.end(), OwnCommandName()), processes.end());
    }
}

TEST_F(CrashReportTest, AStackDeeperThanTheLimitShowsTheLimit)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashHandlers();
            CrashTestDeep();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const Lines lines = SplitLines(ReportText());
    EXPECT_EQ(ValueAfter(Section(lines, "Exception Information"), "Code:       "),
              "0xc0000005 (EXCEPTION_ACCESS_VIOLATION)");
    const Lines stack = Section(lines, "Call Stack");
    // The innermost 100 of 150 frames, depths 150 down to 51. All 100 lines are frames of the
    // recursion, so no closing line follows a cut list.
    ASSERT_EQ(stack.size(), 100u);
    for (const std::string& frame : stack)
        EXPECT_NE(frame.find("CrashTestAtDepth"), std::string::npos) << frame;
}

TEST_F(CrashReportTest, ASecondCrashReplacesTheReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashHandlers();
            CrashTestNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // Another child with another fault, writing to the same path. The single heading and the
    // absence of the first code show that the file is replaced, not appended to.
    EXPECT_EXIT(
        {
            InstallCrashHandlers();
            CrashTestAbort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string text = ReportText();
    const Lines lines = SplitLines(text);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Game Information "), 1);
    EXPECT_EQ(ValueAfter(Section(lines, "Exception Information"), "Code:       "), "0xe0000006");
    EXPECT_EQ(text.find("c0000005"), std::string::npos);
}

// The three libraries' assertion handlers all lead to the one callback; the
// engine's two switches are off.
TEST_F(CrashReportTest, InstallingRoutesAssertionsWithTheEnginesSwitchesOff)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            gEngine = new Engine();
            InstallCrashHandlers();
            const AssertSettings settings = GetAssertSettings();
            std::fprintf(stderr, "handler %d switches %d %d\n", settings.handler == &ReportAssertion ? 1 : 0,
                         settings.firstSwitch ? 1 : 0, settings.secondSwitch ? 1 : 0);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "handler 1 switches 0 0");
}

// kill -SEGV from another process: the report names the sender, not a fault
// at an address made of its process id.
TEST_F(CrashReportTest, ASignalSentByAnotherProcessIsReportedAsSent)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashHandlers();
            const pid_t target = getpid();
            if (fork() == 0) {
                kill(target, SIGSEGV);
                _exit(0);
            }
            // Bounded: the signal ends the wait long before.
            for (int i = 0; i < 100; ++i)
                usleep(100 * 1000);
            _exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const Lines exception = Section(SplitLines(ReportText()), "Exception Information");
    ASSERT_EQ(exception.size(), 5u);
    // 0xe0000000 plus 11, the number of SIGSEGV, in place of the access violation code that a real
    // fault with this signal gets.
    EXPECT_EQ(exception[0], "Code:       0xe000000b");
    EXPECT_EQ(exception[3], "Parameters: ");
    EXPECT_TRUE(std::regex_match(exception[4], std::regex("Sent by:    process [1-9][0-9]*"))) << exception[4];
}

TEST_F(CrashReportTest, WithoutAUserFolderTheProcessStillEndsByItsSignal)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // Removes the user folder after the fixture made it, so the handlers have nowhere to write.
    // They still have to let the signal end the process.
    std::filesystem::remove_all(folder.Path("docs"));
    EXPECT_EXIT(
        {
            InstallCrashHandlers();
            CrashTestNullWrite();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "exception.txt"));
}

// ---- The report written directly ----

struct DateCase
{
    int64_t unixTime;
    long utcOffset;
    const char* date;
    const char* time;
};

TEST_F(CrashReportTest, DateAndTimeAreEnglishInLocalTime)
{
    // The rows cover midnight and noon, both written as 12, and the leap day of 2000. 1798761599
    // is 23:59:59 on 31 December 2026 in UTC: 3600 more gives 00:59:59 on 1 January, printed as
    // 12:59:59 AM.
    const DateCase cases[] = {
        {0, 0, "Thursday, 01 January 1970", "12:00:00 AM"},
        {1797271549, 0, "Monday, 14 December 2026", "06:05:49 PM"},
        {951825600, 0, "Tuesday, 29 February 2000", "12:00:00 PM"},
        // An hour east of UTC moves the last second of a year into the next.
        {1798761599, 3600, "Friday, 01 January 2027", "12:59:59 AM"},
        {1798761599, -3600, "Thursday, 31 December 2026", "10:59:59 PM"},
        {1798761599, 0, "Thursday, 31 December 2026", "11:59:59 PM"},
    };
    CrashRecord record;
    record.code = 0x12345678;
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.date);
        CrashReportSetup setup;
        PrepareCrashReport(UserFolder(), "1.17 ", setup);
        // Set after the preparation, so the row's offset is the one used and the result does not
        // depend on the time zone of the machine.
        setup.utcOffsetSeconds = c.utcOffset;
        const std::string path = folder.Path("direct.txt");
        // WriteCrashReport takes an open descriptor and the test remains its owner, closing it
        // afterwards. O_TRUNC clears the previous row's report from the shared file.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        WriteCrashReport(descriptor, record, setup, c.unixTime);
        ::close(descriptor);

        const Lines lines = SplitLines(folder.ReadText("direct.txt"));
        const Lines header = Section(lines, "Exception Log");
        EXPECT_EQ(ValueAfter(header, "Date:       "), c.date);
        EXPECT_EQ(ValueAfter(header, "Time:       "), c.time);
        // A code outside the table stands alone; no parameters leave the line bare.
        const Lines exception = Section(lines, "Exception Information");
        EXPECT_EQ(ValueAfter(exception, "Code:       "), "0x12345678");
        // The prefix here leaves out the blank after the colon, so the blank itself is what
        // remains when no parameter follows.
        EXPECT_EQ(ValueAfter(exception, "Parameters:"), " ");
    }
}

TEST_F(CrashReportTest, InstallingPreparesTheReportInTheUserFolder)
{
    CrashReportSetup setup;
    PrepareCrashReport(UserFolder(), "1.17 ", setup);
    // The file name is joined to the folder as it stands, which is why the folder passed in has to
    // end with a slash. This is the path that the crash tests read.
    EXPECT_EQ(std::string(setup.reportPath), UserFolder() + "exception.txt");
    EXPECT_EQ(std::string(setup.executablePath), OwnExecutable());
}

} // namespace

} // namespace GAME
