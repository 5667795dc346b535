#include "Engine/Core/Thread.h"

#include "Engine/Platform/CrashSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace GAME {

namespace {

// Never destroyed: detached threads may still name themselves or end while the
// process exits.
std::mutex& NamesMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::map<unsigned, std::string>& Names()
{
    static std::map<unsigned, std::string>* names = new std::map<unsigned, std::string>();
    return *names;
}

// Drops the calling thread's entry from the listing when the thread ends, so a
// later thread that is given the same id does not inherit the name.
struct NameEntryRemover
{
    bool named = false;
    ~NameEntryRemover()
    {
        if (!named)
            return;
        std::lock_guard<std::mutex> lock(NamesMutex());
        Names().erase(GetCurrentThreadId());
    }
};

thread_local NameEntryRemover gNameEntryRemover;

// The nice value of a normal-priority thread: the process's own, as it was
// when the engine was loaded.
int ReadProcessNice()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

const int gNormalNice = ReadProcessNice();

// Below normal is five nice steps down; normal and above normal both run at
// the process's own value, since raising priority needs rights a game lacks.
int NiceForLevel(int level)
{
    return level == 0 ? std::min(gNormalNice + 5, 19) : gNormalNice;
}

bool ApplyPriority(unsigned threadId, int level)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceForLevel(level)) == 0;
}

// Until an engine is initialised, the thread that loaded the library (where
// its static data was set up); from then on the thread that initialised the
// engine. Reached through a function so that another static initialiser
// asking first still gets the right answer.
std::atomic<unsigned>& MainThreadIdSlot()
{
    static std::atomic<unsigned> id{GetCurrentThreadId()};
    return id;
}

unsigned MainThreadId()
{
    return MainThreadIdSlot().load(std::memory_order_acquire);
}

const unsigned gMainThreadIdAtLoad = MainThreadId();

// The processors of the workers, while an engine has its main thread pinned.
struct WorkerProcessors
{
    std::mutex mutex;
    bool remembered = false;
    cpu_set_t set;
};

WorkerProcessors& TheWorkerProcessors()
{
    static WorkerProcessors* processors = new WorkerProcessors();
    return *processors;
}

} // namespace

struct Thread::Handle
{
    std::thread thread;
    std::mutex mutex;
    unsigned threadId = 0;
    bool finished = false;
    // The level asked for before the thread had an id, applied when it starts.
    int pendingLevel = -1;
};

Thread::Thread() = default;

Thread::~Thread()
{
    if (handle && handle->thread.joinable())
        handle->thread.detach();
}

void Thread::Start(const char* newName)
{
    if (handle && handle->thread.joinable())
        handle->thread.detach();
    if (newName != nullptr)
        name = newName;
    handle = std::make_shared<Handle>();
    handle->thread = std::thread(&Thread::Entry, this, handle);
}

void Thread::Entry(Thread* thread, std::shared_ptr<Handle> handle)
{
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        handle->threadId = GetCurrentThreadId();
        // SetPriority may have come before this thread had an id.
        if (handle->pendingLevel >= 0)
            ApplyPriority(handle->threadId, handle->pendingLevel);
    }
    UseWorkerProcessors();
    // The name was stored before this thread began; read it from the object
    // only once, the object may be restarted later.
    std::string name = thread->name;
    if (!name.empty())
        SetThreadName(name.c_str());
    // A crash report can still be written when this thread overflows its stack.
    ThreadSignalStack signalStack;
    thread->Run();
    std::lock_guard<std::mutex> lock(handle->mutex);
    handle->finished = true;
}

bool Thread::SetPriority(int level)
{
    if (!handle)
        return false;
    priority = level == 0 ? 0 : (level == 2 ? 2 : 1);
    std::lock_guard<std::mutex> lock(handle->mutex);
    if (handle->threadId == 0)
    {
        handle->pendingLevel = priority;
        return true;
    }
    // An ended thread's id may already belong to another thread.
    if (handle->finished)
        return true;
    return ApplyPriority(handle->threadId, priority);
}

bool Thread::WaitForExit()
{
    if (!handle)
        return false;
    if (handle->thread.joinable()) {
        if (handle->thread.get_id() == std::this_thread::get_id())
            return false;
        handle->thread.join();
    }
    return true;
}

bool Thread::IsFinished() const
{
    if (!handle)
        return false;
    std::lock_guard<std::mutex> lock(handle->mutex);
    return handle->finished;
}

void ThreadSleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetThreadName(const char* name)
{
    if (name == nullptr)
        return;
    std::string full(name);
    pthread_setname_np(pthread_self(), full.substr(0, 15).c_str());
    std::lock_guard<std::mutex> lock(NamesMutex());
    Names()[GetCurrentThreadId()] = full;
    gNameEntryRemover.named = true;
}

std::string GetThreadName()
{
    std::lock_guard<std::mutex> lock(NamesMutex());
    auto it = Names().find(GetCurrentThreadId());
    return it == Names().end() ? std::string() : it->second;
}

std::vector<std::pair<unsigned, std::string>> GetNamedThreads()
{
    std::lock_guard<std::mutex> lock(NamesMutex());
    return {Names().begin(), Names().end()};
}

unsigned GetCurrentThreadId()
{
    return static_cast<unsigned>(syscall(SYS_gettid));
}

bool IsMainThread()
{
    return GetCurrentThreadId() == MainThreadId();
}

unsigned GetMainThreadId()
{
    return MainThreadId();
}

void SetMainThread()
{
    MainThreadIdSlot().store(GetCurrentThreadId(), std::memory_order_release);
}

void RememberWorkerProcessors()
{
    WorkerProcessors& processors = TheWorkerProcessors();
    std::lock_guard<std::mutex> lock(processors.mutex);
    CPU_ZERO(&processors.set);
    processors.remembered = pthread_getaffinity_np(pthread_self(), sizeof(cpu_set_t), &processors.set) == 0;
}

void ForgetWorkerProcessors()
{
    WorkerProcessors& processors = TheWorkerProcessors();
    std::lock_guard<std::mutex> lock(processors.mutex);
    processors.remembered = false;
}

void UseWorkerProcessors()
{
    WorkerProcessors& processors = TheWorkerProcessors();
    cpu_set_t set;
    {
        std::lock_guard<std::mutex> lock(processors.mutex);
        if (!processors.remembered)
            return;
        set = processors.set;
    }
    pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &set);
}

} // namespace GAME
