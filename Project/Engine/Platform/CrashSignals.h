#pragma once

#include <csignal>
#include <cstdint>

namespace GAME {

// What a fatal signal left behind, in the shape the crash report reads: an
// exception code, flags, the faulting instruction's address, the fault's
// parameters and the general registers of the faulting thread.
struct CrashRecord
{
    // The registers the report lists, in its order.
    enum Register
    {
        RAX,
        RBX,
        RCX,
        RDX,
        RIP,
        RBP,
        RDI,
        RSI,
        RegisterCount
    };

    int signal = 0;
    uint32_t code = 0;
    uint32_t flags = 0;
    uint64_t address = 0;
    // An access fault gives two: 0 for a read or 1 for a write, then the
    // address that could not be reached. Other signals give none.
    unsigned parameterCount = 0;
    uint64_t parameters[2] = {};
    uint64_t registers[RegisterCount] = {};
    // The stack pointer, for finding the faulting frame.
    uint64_t stackPointer = 0;
    // A signal sent by a process (kill, raise, abort) rather than raised by
    // a fault: it has no fault address, only its sender.
    bool sent = false;
    int senderProcess = 0;
};

// Exception codes a fatal signal becomes.
constexpr uint32_t kCodeBreakpoint = 0x80000003;
constexpr uint32_t kCodeAccessViolation = 0xC0000005;
constexpr uint32_t kCodeInPageError = 0xC0000006;
constexpr uint32_t kCodeIllegalInstruction = 0xC000001D;
constexpr uint32_t kCodeFloatDivideByZero = 0xC000008E;
constexpr uint32_t kCodeFloatInexactResult = 0xC000008F;
constexpr uint32_t kCodeFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kCodeFloatOverflow = 0xC0000091;
constexpr uint32_t kCodeFloatUnderflow = 0xC0000093;
constexpr uint32_t kCodeIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kCodeIntegerOverflow = 0xC0000095;
constexpr uint32_t kCodeStackOverflow = 0xC00000FD;
// Any other signal, and any signal sent rather than raised by a fault: this
// base plus the signal number.
constexpr uint32_t kCodeOtherSignal = 0xE0000000;

// Turns a signal's information and the interrupted thread's context (a
// ucontext_t, or null) into a record. Only plain arithmetic: safe inside a
// signal handler.
void MakeCrashRecord(int signal, const siginfo_t& info, const void* context, CrashRecord& record);

// Called on the faulting thread, on its signal stack, with every other
// signal of the six blocked. Only async-signal-safe calls may be made.
using CrashCallback = void (*)(const CrashRecord& record);

// Catches SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGABRT: the first
// one reaches the callback, then the signal's default action ends the
// process, so the process still dies by its own signal. A crash of another
// thread while the report is written waits for the report to finish. Gives the calling
// thread a signal stack. May be called again to change the callback. False
// when the system refused a handler.
bool InstallCrashSignals(CrashCallback callback);

// SIGTERM and SIGINT ask the program to quit: the main loop sees
// IsTerminationRequested and quits as the player would. Should the program
// not have ended within kTerminationGraceSeconds, or a second such signal
// come, the process ends by the signal at once. False when the system
// refused a handler.
constexpr unsigned kTerminationGraceSeconds = 5;
bool InstallTerminationSignals();
bool IsTerminationRequested();
// The same request from inside the program; with a deadline (the display
// went away) the process also ends after the grace time.
void RequestTermination(bool withDeadline = false);
// Forgets a request (tests only; the deadline of a signal stays).
void ClearTerminationRequest();

// A signal stack for the calling thread while the object lives, so that a
// stack overflow can still be reported. The engine's threads hold one for
// their whole run; whatever stack the thread had before comes back after.
class ThreadSignalStack
{
public:
    ThreadSignalStack();
    ~ThreadSignalStack();

    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

    bool IsActive() const { return memory != nullptr; }

private:
    void* memory = nullptr;
    size_t size = 0;
    stack_t previous{};
};

} // namespace GAME
