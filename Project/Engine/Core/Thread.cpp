#include "Engine/Core/Thread.h"

#include <chrono>
#include <map>
#include <mutex>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace GAME {

namespace {

std::mutex& NamesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<unsigned, std::string>& Names()
{
    static std::map<unsigned, std::string> names;
    return names;
}

// Recorded while the library's static data is initialised, that is, on the
// thread that loads the engine.
const unsigned gMainThreadId = GetCurrentThreadId();

} // namespace

struct Thread::Handle
{
    std::thread thread;
    std::mutex mutex;
    unsigned threadId = 0;
    bool finished = false;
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
    }
    // The name was stored before this thread began; read it from the object
    // only once, the object may be restarted later.
    std::string name = thread->name;
    if (!name.empty())
        SetThreadName(name.c_str());
    thread->Run();
    std::lock_guard<std::mutex> lock(handle->mutex);
    handle->finished = true;
}

bool Thread::SetPriority(int level)
{
    if (!handle)
        return false;
    priority = level == 0 ? 0 : (level == 2 ? 2 : 1);
    unsigned threadId = 0;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        threadId = handle->threadId;
    }
    // Below normal is a nice value on Linux; raising priority needs rights
    // that a game does not have, so normal and above normal both run at 0.
    if (threadId != 0 && !handle->finished)
        setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), priority == 0 ? 5 : 0);
    return true;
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
    return GetCurrentThreadId() == gMainThreadId;
}

unsigned GetMainThreadId()
{
    return gMainThreadId;
}

} // namespace GAME
