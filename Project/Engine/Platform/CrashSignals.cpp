#include "Engine/Platform/CrashSignals.h"

#include <atomic>
#include <ctime>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace GAME {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

// Room for the report writer, the unwinder and a sanitizer's own frames.
constexpr size_t kSignalStackSize = 256 * 1024;

// An access this far below the lowest stack address, or this close to the
// stack pointer, ran into the end of the stack.
constexpr uint64_t kGuardReach = 1024 * 1024;
constexpr uint64_t kStackPointerReach = 64 * 1024;

// The x86-64 page-fault error code's bit for a write access.
constexpr uint64_t kWriteFault = 0x2;

std::atomic<CrashCallback> gCallback{nullptr};
// The thread writing a report; 0 while none is.
std::atomic<long> gReportingThread{0};

// The calling thread's stack, for telling a stack overflow from other
// faults. Initial-exec: reading it in the handler must not allocate.
struct StackBounds
{
    uint64_t low = 0;
    uint64_t high = 0;
};
__attribute__((tls_model("initial-exec"))) thread_local StackBounds gStackBounds;
__attribute__((tls_model("initial-exec"))) thread_local ThreadSignalStack* gOwnSignalStack = nullptr;

void RecordStackBounds()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
        gStackBounds.low = reinterpret_cast<uint64_t>(address);
        gStackBounds.high = gStackBounds.low + size;
    }
    pthread_attr_destroy(&attributes);
}

bool IsStackOverflow(uint64_t faultAddress, uint64_t stackPointer)
{
    const StackBounds bounds = gStackBounds;
    if (bounds.high != 0 && faultAddress < bounds.high && faultAddress + kGuardReach >= bounds.low
        && faultAddress < bounds.low + kStackPointerReach)
        return true;
    const uint64_t distance = faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
    return stackPointer != 0 && distance <= kStackPointerReach;
}

uint32_t FloatingPointCode(int code)
{
    switch (code) {
    case FPE_INTDIV: return kCodeIntegerDivideByZero;
    case FPE_INTOVF: return kCodeIntegerOverflow;
    case FPE_FLTDIV: return kCodeFloatDivideByZero;
    case FPE_FLTOVF: return kCodeFloatOverflow;
    case FPE_FLTUND: return kCodeFloatUnderflow;
    case FPE_FLTRES: return kCodeFloatInexactResult;
    case FPE_FLTINV: return kCodeFloatInvalidOperation;
    default: return kCodeOtherSignal + SIGFPE;
    }
}

void EndWithDefaultAction(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Blocked while the handler runs: delivered, and fatal, on its return.
    raise(signal);
}

void CrashSignalHandler(int signal, siginfo_t* info, void* context)
{
    const long thread = syscall(SYS_gettid);
    long idle = 0;
    if (!gReportingThread.compare_exchange_strong(idle, thread)) {
        // A fault inside the report itself ends the process at once; another
        // thread's fault waits for the report under way, which ends it.
        if (idle != thread) {
            const timespec pause = {0, 10 * 1000 * 1000};
            for (int i = 0; i < 1000 && gReportingThread.load() != 0; ++i)
                nanosleep(&pause, nullptr);
        }
        EndWithDefaultAction(signal);
        return;
    }
    if (CrashCallback callback = gCallback.load()) {
        CrashRecord record;
        MakeCrashRecord(signal, *info, context, record);
        callback(record);
    }
    EndWithDefaultAction(signal);
}

std::atomic<bool> gTerminationRequested{false};
// The termination signal received; 0 while none was.
std::atomic<int> gTerminationSignal{0};

void TerminationSignalHandler(int signal)
{
    int none = 0;
    if (!gTerminationSignal.compare_exchange_strong(none, signal)) {
        // Asked twice: no more waiting.
        EndWithDefaultAction(signal);
        return;
    }
    gTerminationRequested.store(true);
    alarm(kTerminationGraceSeconds);
}

// The grace time is over: the process ends by the signal it was sent.
void TerminationDeadlineHandler(int)
{
    const int signal = gTerminationSignal.load();
    EndWithDefaultAction(signal != 0 ? signal : SIGTERM);
}

} // namespace

void MakeCrashRecord(int signal, const siginfo_t& info, const void* context, CrashRecord& record)
{
    record = CrashRecord();
    record.signal = signal;
    uint64_t errorCode = 0;
    if (context != nullptr) {
        const auto& registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
        record.registers[CrashRecord::RAX] = static_cast<uint64_t>(registers[REG_RAX]);
        record.registers[CrashRecord::RBX] = static_cast<uint64_t>(registers[REG_RBX]);
        record.registers[CrashRecord::RCX] = static_cast<uint64_t>(registers[REG_RCX]);
        record.registers[CrashRecord::RDX] = static_cast<uint64_t>(registers[REG_RDX]);
        record.registers[CrashRecord::RIP] = static_cast<uint64_t>(registers[REG_RIP]);
        record.registers[CrashRecord::RBP] = static_cast<uint64_t>(registers[REG_RBP]);
        record.registers[CrashRecord::RDI] = static_cast<uint64_t>(registers[REG_RDI]);
        record.registers[CrashRecord::RSI] = static_cast<uint64_t>(registers[REG_RSI]);
        record.stackPointer = static_cast<uint64_t>(registers[REG_RSP]);
        errorCode = static_cast<uint64_t>(registers[REG_ERR]);
    }
    record.address = record.registers[CrashRecord::RIP];

    // Sent signals (kill, tgkill, sigqueue) carry the sender where a fault
    // carries its address.
    if (info.si_code <= 0) {
        record.sent = true;
        record.senderProcess = info.si_pid;
        record.code = kCodeOtherSignal + static_cast<uint32_t>(signal);
        return;
    }

    const uint64_t faultAddress = reinterpret_cast<uint64_t>(info.si_addr);
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        record.code = signal == SIGBUS ? kCodeInPageError
                      : IsStackOverflow(faultAddress, record.stackPointer) ? kCodeStackOverflow
                                                                           : kCodeAccessViolation;
        record.parameterCount = 2;
        record.parameters[0] = (errorCode & kWriteFault) != 0 ? 1 : 0;
        record.parameters[1] = faultAddress;
        break;
    case SIGILL: record.code = kCodeIllegalInstruction; break;
    case SIGTRAP: record.code = kCodeBreakpoint; break;
    case SIGFPE: record.code = FloatingPointCode(info.si_code); break;
    default: record.code = kCodeOtherSignal + static_cast<uint32_t>(signal); break;
    }
}

bool InstallCrashSignals(CrashCallback callback)
{
    gCallback.store(callback);
    if (gOwnSignalStack == nullptr)
        gOwnSignalStack = new ThreadSignalStack();

    struct sigaction action = {};
    action.sa_sigaction = &CrashSignalHandler;
    // The handler stays installed while a report is written: a second
    // thread's crash must wait for the report, not end the process at once.
    // The handler itself puts the default action back before it re-raises.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaddset(&action.sa_mask, signal);
    bool installed = true;
    for (int signal : kCrashSignals)
        installed = sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

bool InstallTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = &TerminationSignalHandler;
    sigemptyset(&action.sa_mask);
    // Interrupted waits carry on: the main loop notices the request.
    action.sa_flags = SA_RESTART;
    bool installed = sigaction(SIGTERM, &action, nullptr) == 0;
    installed = sigaction(SIGINT, &action, nullptr) == 0 && installed;
    struct sigaction deadline = {};
    deadline.sa_handler = &TerminationDeadlineHandler;
    sigemptyset(&deadline.sa_mask);
    deadline.sa_flags = SA_RESTART;
    return sigaction(SIGALRM, &deadline, nullptr) == 0 && installed;
}

bool IsTerminationRequested()
{
    return gTerminationRequested.load();
}

void RequestTermination(bool withDeadline)
{
    gTerminationRequested.store(true);
    if (withDeadline)
        alarm(kTerminationGraceSeconds);
}

void ClearTerminationRequest()
{
    gTerminationRequested.store(false);
}

ThreadSignalStack::ThreadSignalStack()
{
    RecordStackBounds();
    void* block = mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (block == MAP_FAILED)
        return;
    stack_t stack = {};
    stack.ss_sp = block;
    stack.ss_size = kSignalStackSize;
    if (sigaltstack(&stack, &previous) != 0) {
        munmap(block, kSignalStackSize);
        return;
    }
    memory = block;
    size = kSignalStackSize;
}

ThreadSignalStack::~ThreadSignalStack()
{
    if (memory == nullptr)
        return;
    // A stack the thread had before ours (a sanitizer's) comes back.
    if ((previous.ss_flags & SS_DISABLE) != 0) {
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    } else {
        previous.ss_flags = 0;
        sigaltstack(&previous, nullptr);
    }
    munmap(memory, size);
}

} // namespace GAME
