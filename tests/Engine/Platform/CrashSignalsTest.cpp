/*
 * Checks how a fatal signal becomes a CrashRecord and what happens to a process that dies of one.
 * The first tests build siginfo_t and ucontext_t by hand and pass them to MakeCrashRecord, so no
 * real fault is needed. The middle ones compare sigaltstack before, during and after a
 * ThreadSignalStack, and inside an engine thread. The death tests install a callback in a child
 * process, crash it, and match both the signal that ended it and the text the callback wrote to
 * standard error.
 */
#include <atomic>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>

#include <ucontext.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Engine/Core/Thread.h"
#include "Engine/Platform/CrashSignals.h"

namespace GAME {

namespace {

// Goes into RSP for each row of the table. One row faults 8 bytes below it, which is what makes
// that write count as a stack overflow and not as an ordinary access violation.
constexpr uint64_t kStackPointer = 0x7ffd00100000;

// One hand-made signal and the record it must turn into: the first fields feed siginfo_t and the
// context, the last two are the expectation.
struct RecordCase
{
    const char* name;
    int signal;
    int siCode;
    uint64_t faultAddress;
    // The page-fault error code; bit 1 marks a write.
    uint64_t errorCode;
    uint32_t code;
    unsigned parameterCount;
};

// The third row differs from the second only in its fault address: both are writes to unmapped
// memory, but the one next to the stack pointer must give the overflow code. The last two rows
// have no code of their own and get a generic one ending in the signal number, 8 for SIGFPE and 6
// for SIGABRT.
const RecordCase kRecordCases[] = {
    {"null read", SIGSEGV, SEGV_MAPERR, 0, 0x4, kCodeAccessViolation, 2},
    {"null write", SIGSEGV, SEGV_MAPERR, 0, 0x6, kCodeAccessViolation, 2},
    {"write just below the stack pointer", SIGSEGV, SEGV_MAPERR, kStackPointer - 8, 0x6, kCodeStackOverflow, 2},
    {"bus error", SIGBUS, BUS_ADRERR, 0x1000, 0x4, kCodeInPageError, 2},
    {"illegal instruction", SIGILL, ILL_ILLOPN, 0, 0, kCodeIllegalInstruction, 0},
    {"breakpoint", SIGTRAP, TRAP_BRKPT, 0, 0, kCodeBreakpoint, 0},
    {"integer division by zero", SIGFPE, FPE_INTDIV, 0, 0, kCodeIntegerDivideByZero, 0},
    {"integer overflow", SIGFPE, FPE_INTOVF, 0, 0, kCodeIntegerOverflow, 0},
    {"float division by zero", SIGFPE, FPE_FLTDIV, 0, 0, kCodeFloatDivideByZero, 0},
    {"float overflow", SIGFPE, FPE_FLTOVF, 0, 0, kCodeFloatOverflow, 0},
    {"float underflow", SIGFPE, FPE_FLTUND, 0, 0, kCodeFloatUnderflow, 0},
    {"float inexact", SIGFPE, FPE_FLTRES, 0, 0, kCodeFloatInexactResult, 0},
    {"float invalid", SIGFPE, FPE_FLTINV, 0, 0, kCodeFloatInvalidOperation, 0},
    {"float subscript", SIGFPE, FPE_FLTSUB, 0, 0, 0xE0000008, 0},
    {"abort", SIGABRT, SI_TKILL, 0, 0, 0xE0000006, 0},
};

TEST(CrashRecordTest, SignalsBecomeCodesParametersAndRegisters)
{
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        siginfo_t info;
        // Cleared first, because only a few members are set below and the rest would otherwise
        // hold stack garbage.
        std::memset(&info, 0, sizeof(info));
        info.si_signo = c.signal;
        info.si_code = c.siCode;
        info.si_addr = reinterpret_cast<void*>(c.faultAddress);
        ucontext_t context;
        std::memset(&context, 0, sizeof(context));
        auto& registers = context.uc_mcontext.gregs;
        // Each register gets a different value, so a record that swaps two of them fails the
        // comparison below.
        registers[REG_RAX] = 0x10;
        registers[REG_RBX] = 0x11;
        registers[REG_RCX] = 0x12;
        registers[REG_RDX] = 0x13;
        registers[REG_RIP] = 0x401000;
        registers[REG_RBP] = 0x15;
        registers[REG_RDI] = 0x16;
        registers[REG_RSI] = 0x17;
        registers[REG_RSP] = static_cast<greg_t>(kStackPointer);
        // On x86-64 the kernel leaves the page-fault error code in this slot, and it is where the
        // record's read or write distinction comes from.
        registers[REG_ERR] = static_cast<greg_t>(c.errorCode);

        CrashRecord record;
        MakeCrashRecord(c.signal, info, &context, record);

        EXPECT_EQ(record.signal, c.signal);
        EXPECT_EQ(record.code, c.code);
        EXPECT_EQ(record.flags, 0u);
        EXPECT_EQ(record.address, 0x401000u);
        // An assertion, not an expectation, since the parameters are looked at next and mean
        // nothing if their count is wrong.
        ASSERT_EQ(record.parameterCount, c.parameterCount);
        if (c.parameterCount == 2) {
            // Parameter 0 tells the kind of access: error code 0x6 has bit 1 set and gives 1 for a
            // write, 0x4 gives 0 for a read. Parameter 1 is the address that was touched.
            EXPECT_EQ(record.parameters[0], (c.errorCode & 0x2) != 0 ? 1u : 0u);
            EXPECT_EQ(record.parameters[1], c.faultAddress);
        }
        // The order is the record's own: RAX, RBX, RCX, RDX, RIP, RBP, RDI, RSI. RSP is set above
        // but is not among the recorded registers.
        const uint64_t expected[CrashRecord::RegisterCount] = {0x10, 0x11, 0x12, 0x13, 0x401000, 0x15, 0x16, 0x17};
        for (int i = 0; i < CrashRecord::RegisterCount; ++i)
            EXPECT_EQ(record.registers[i], expected[i]) << "register " << i;
    }
}

// A null context must be accepted. The instruction address then stays 0 and the access counts as a
// read, while the fault address still arrives because it comes from siginfo_t.
TEST(CrashRecordTest, WithoutContextRegistersAndAddressAreZero)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof(info));
    info.si_code = SEGV_MAPERR;
    info.si_addr = reinterpret_cast<void*>(0x20);
    CrashRecord record;
    MakeCrashRecord(SIGSEGV, info, nullptr, record);
    EXPECT_EQ(record.code, kCodeAccessViolation);
    EXPECT_EQ(record.address, 0u);
    EXPECT_EQ(record.parameters[0], 0u);
    EXPECT_EQ(record.parameters[1], 0x20u);
}

// The same signal numbers as real faults, but with an si_code that says a process sent them. They
// must not be classified as faults, whatever the bytes of the address field hold.
TEST(CrashRecordTest, ASentSignalIsNoFaultAndNamesItsSender)
{
    struct SentCase
    {
        const char* name;
        int signal;
        int siCode;
    };
    const SentCase cases[] = {
        {"kill with SIGSEGV", SIGSEGV, SI_USER},
        {"sigqueue with SIGBUS", SIGBUS, SI_QUEUE},
        {"tgkill with SIGFPE", SIGFPE, SI_TKILL},
    };
    for (const SentCase& c : cases) {
        SCOPED_TRACE(c.name);
        siginfo_t info;
        std::memset(&info, 0, sizeof(info));
        info.si_signo = c.signal;
        info.si_code = c.siCode;
        // Where a fault keeps its address, a sent signal keeps its sender.
        info.si_pid = 4321;
        info.si_uid = 1000;
        ucontext_t context;
        std::memset(&context, 0, sizeof(context));
        // The instruction address is still recorded for a sent signal; it tells where the thread
        // was when the signal arrived.
        context.uc_mcontext.gregs[REG_RIP] = 0x401000;

        CrashRecord record;
        MakeCrashRecord(c.signal, info, &context, record);
        // The generic code is a base plus the signal number, so signal 5 is reported as e0000005
        // in the death test further down.
        EXPECT_EQ(record.code, kCodeOtherSignal + static_cast<uint32_t>(c.signal));
        EXPECT_TRUE(record.sent);
        EXPECT_EQ(record.senderProcess, 4321);
        EXPECT_EQ(record.parameterCount, 0u);
        EXPECT_EQ(record.address, 0x401000u);
    }

    // A fault is not sent.
    siginfo_t fault;
    std::memset(&fault, 0, sizeof(fault));
    fault.si_code = SEGV_MAPERR;
    CrashRecord record;
    MakeCrashRecord(SIGSEGV, fault, nullptr, record);
    EXPECT_FALSE(record.sent);
    EXPECT_EQ(record.code, kCodeAccessViolation);
}

// A null first argument makes sigaltstack report the calling thread's setting without changing it.
// The answer is therefore about the thread that calls this, not about the process.
bool HasSignalStack()
{
    stack_t current;
    return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

TEST(ThreadSignalStackTest, GivesTheThreadAStackAndPutsBackThePreviousOne)
{
    stack_t before;
    ASSERT_EQ(sigaltstack(nullptr, &before), 0);
    {
        // Lives only in this block, so that its destructor has run by the time the stack is
        // queried again.
        ThreadSignalStack stack;
        ASSERT_TRUE(stack.IsActive());
        stack_t during;
        ASSERT_EQ(sigaltstack(nullptr, &during), 0);
        EXPECT_EQ(during.ss_flags & SS_DISABLE, 0);
        EXPECT_NE(during.ss_sp, before.ss_sp);
    }
    stack_t after;
    ASSERT_EQ(sigaltstack(nullptr, &after), 0);
    EXPECT_EQ(after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
    // The address is compared only if a stack was enabled before; for a disabled one the address
    // carries no meaning.
    if ((before.ss_flags & SS_DISABLE) == 0) {
        EXPECT_EQ(after.ss_sp, before.ss_sp);
    }
}

// Asks from inside Run, because the alternate signal stack belongs to a thread and can't be
// queried from another one.
class SignalStackProbe : public Thread
{
public:
    bool hadStack = false;

protected:
    void Run() override { hadStack = HasSignalStack(); }
};

TEST(ThreadSignalStackTest, EngineThreadsRunWithOne)
{
    SignalStackProbe probe;
    probe.Start("Signal Stack Probe");
    // The wait comes before hadStack is read: the other thread writes this plain bool, and only
    // its exit makes the read well ordered.
    ASSERT_TRUE(probe.WaitForExit());
    EXPECT_TRUE(probe.hadStack);
}

// ---- Fatal signals in a child process ----

// The callback's proof of having run: the code on the standard error.
void PrintCode(const CrashRecord& record)
{
    char text[64];
    // The longest possible line stays under 64 bytes: 9 for the first word and space, 8 hex
    // digits, 12 for the middle text, at most 11 for the number and 1 for the line break make 41.
    // The length can thus be passed to write as it is.
    const int length = std::snprintf(text, sizeof(text), "reported %x for signal %d\n", record.code, record.signal);
    if (length > 0)
        (void)!::write(STDERR_FILENO, text, static_cast<size_t>(length));
}

// Volatile, so the compiler must load it on each call and can't conclude that the recursion has no
// end. Depth counts up from 0 and doesn't meet -1 before the stack runs out.
volatile int gNeverReached = -1;

// Runs off the end of its stack; the arithmetic after the call keeps the
// frames from being folded into a loop.
__attribute__((noinline)) int RecurseWithoutEnd(int depth)
{
    if (depth == gNeverReached)
        return 0;
    // Volatile storage that is written and read back, so each frame really takes up at least these
    // 256 bytes and the stack is used up quickly.
    volatile char padding[256];
    padding[depth % sizeof(padding)] = static_cast<char>(depth);
    return RecurseWithoutEnd(depth + 1) + padding[0];
}

class OverflowingThread : public Thread
{
protected:
    void Run() override { RecurseWithoutEnd(0); }
};

TEST(CrashSignalsDeathTest, TheCallbackRunsAndTheProcessDiesByItsSignal)
{
    // The fast style forks and runs the statement directly in the child, without starting the test
    // program anew. The crash and the installed handlers stay in that child.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashSignals(&PrintCode);
            raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "reported e0000006 for signal 6");
    EXPECT_EXIT(
        {
            InstallCrashSignals(&PrintCode);
            raise(SIGTRAP);
        },
        // Raised, not trapped: a sent signal's code.
        ::testing::KilledBySignal(SIGTRAP), "reported e0000005 for signal 5");
}

// Two threads crash with the same signal: the second must wait for the
// first one's report instead of ending the process half-way through it.
std::atomic<bool> gSecondThreadCrashing{false};

// Holds the report open between two lines of output. If the process ends in the meantime, the
// second line is missing and the pattern in the test doesn't match.
void SlowReport(const CrashRecord&)
{
    static const char started[] = "report started\n";
    (void)!::write(STDERR_FILENO, started, sizeof(started) - 1);
    // Until the second thread is about to fault, then long enough for its
    // signal to arrive: a process that dies of it never gets further.
    const timespec pause = {0, 1000 * 1000};
    // Gives up after 5000 pauses of 1 ms, about five seconds, so a second thread that never starts
    // can't hang the child.
    for (int i = 0; i < 5000 && !gSecondThreadCrashing.load(); ++i)
        nanosleep(&pause, nullptr);
    // Another 200 pauses of 1 ms, because the flag is set just before the second fault and not
    // after it.
    for (int i = 0; i < 200; ++i)
        nanosleep(&pause, nullptr);
    static const char finished[] = "report finished\n";
    (void)!::write(STDERR_FILENO, finished, sizeof(finished) - 1);
}

// Both the pointer and its target are volatile: the compiler must load the pointer at run time and
// can't remove the write or treat the null as known.
volatile int* volatile gNullTarget = nullptr;

// Both threads of the second-crash test fault here on purpose: not a race to check.
__attribute__((noinline, no_sanitize("undefined", "thread"))) void WriteThroughNull(int value)
{
    *gNullTarget = value;
}

class SecondCrashingThread : public Thread
{
protected:
    void Run() override
    {
        // Must come before the fault, since nothing after the fault runs and SlowReport waits for
        // this flag.
        gSecondThreadCrashing.store(true);
        WriteThroughNull(2);
    }
};

// The child's first thread normally faults and enters SlowReport while the second is on its way to
// its own fault. Whichever gets there first, the two lines must come out next to each other, and
// the process must still die by SIGSEGV.
TEST(CrashSignalsDeathTest, ASecondThreadsCrashWaitsForTheReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashSignals(&SlowReport);
            SecondCrashingThread second;
            second.Start("Second Crash");
            WriteThroughNull(1);
        },
        ::testing::KilledBySignal(SIGSEGV), "report started\nreport finished\n");
}

// A handler can't run on a stack that is already used up, so a report here depends on the thread
// having an alternate signal stack. The expected code must be the overflow one although the signal
// is a plain SIGSEGV.
TEST(CrashSignalsDeathTest, AnEngineThreadThatOverflowsItsStackIsReported)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashSignals(&PrintCode);
            OverflowingThread thread;
            thread.Start("Overflowing Thread");
            thread.WaitForExit();
        },
        ::testing::KilledBySignal(SIGSEGV), "reported c00000fd for signal 11");
}

} // namespace

} // namespace GAME
