#include "Engine/Core/Event.h"

#include <condition_variable>
#include <mutex>

namespace GAME {

namespace {

// All events share one lock and one condition so that a waiter can watch
// several of them at once; events change state rarely, so this costs nothing.
// Never destroyed: an exit() from anywhere runs the exit handlers while
// engine threads still wait here, and destroying a condition with waiters
// blocks for ever.
std::mutex& EventMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::condition_variable& EventCondition()
{
    static std::condition_variable* condition = new std::condition_variable();
    return *condition;
}

} // namespace

Event::Event(bool signalled) : signalled(signalled) {}

Event::~Event() = default;

void Event::SetSignaled()
{
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        signalled = true;
    }
    EventCondition().notify_all();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(EventMutex());
    signalled = false;
}

bool Event::GetSignaled() const
{
    std::lock_guard<std::mutex> lock(EventMutex());
    return signalled;
}

void Event::Wait()
{
    std::unique_lock<std::mutex> lock(EventMutex());
    EventCondition().wait(lock, [this] { return signalled; });
}

void Event::WaitForAny(Event** events, unsigned count)
{
    if (events == nullptr || count == 0)
        return;
    std::unique_lock<std::mutex> lock(EventMutex());
    EventCondition().wait(lock, [events, count] {
        for (unsigned i = 0; i < count; ++i) {
            if (events[i] != nullptr && events[i]->signalled)
                return true;
        }
        return false;
    });
}

} // namespace GAME
