#pragma once

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace GAME {

// Base of the engine's own worker threads. The owner stops a worker (flag,
// event, WaitForExit) before destroying it; the destructor only lets go.
class Thread
{
public:
    Thread();
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // A null name keeps the name of the previous start.
    void Start(const char* name);
    // 0 below normal, 2 above normal, anything else normal. False before
    // Start, or when the system refused the change.
    bool SetPriority(int level);
    bool WaitForExit();
    // Whether the procedure of the last start has returned; false before
    // the first start.
    bool IsFinished() const;

    const std::string& GetName() const { return name; }
    // 0 below normal, 1 normal, 2 above normal: what SetPriority last set.
    int GetPriority() const { return priority; }

protected:
    virtual void Run() = 0;

private:
    struct Handle;
    static void Entry(Thread* thread, std::shared_ptr<Handle> handle);

    std::string name;
    std::shared_ptr<Handle> handle;
    int priority = 1;
};

void ThreadSleep(unsigned milliseconds);

// Names the calling thread. Linux keeps 15 characters; the whole name stays
// in our own listing.
void SetThreadName(const char* name);

// The full name given to the calling thread, empty when it has none.
std::string GetThreadName();

// Every named thread still running: (thread id, full name).
std::vector<std::pair<unsigned, std::string>> GetNamedThreads();

unsigned GetCurrentThreadId();
// Whether the caller is the main thread: the thread that last initialised an
// engine (Engine::Initialize records it), or before any engine, the thread
// that loaded the library.
bool IsMainThread();
unsigned GetMainThreadId();
// Makes the calling thread the main thread.
void SetMainThread();

// The engine pins only its main thread to one processor; every thread it starts runs on the
// processors the process had. A new thread here takes its creator's processors, so the wider
// set is remembered before the pin and each worker puts it on itself as it begins.
// Remembers the calling thread's processors for the workers started from now on.
void RememberWorkerProcessors();
// Workers keep the processors of the thread that starts them again.
void ForgetWorkerProcessors();
// Puts the remembered processors on the calling thread; nothing when none are remembered.
void UseWorkerProcessors();

} // namespace GAME
