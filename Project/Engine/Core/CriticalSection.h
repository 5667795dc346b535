#pragma once

#include <atomic>
#include <mutex>

namespace GAME {

// Re-entrant lock: the holder may enter again, each entry needs its own Exit.
// Entering and leaving are inline: the object tables take this lock on every
// change. A plain mutex under an owner check, which costs less than the
// system's re-entrant mutex: a thread's own entries after the first touch no
// shared state.
class CriticalSection
{
public:
    CriticalSection();
    virtual ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter()
    {
        const void* self = Self();
        if (owner.load(std::memory_order_relaxed) == self)
        {
            ++depth;
            return;
        }
        section.lock();
        owner.store(self, std::memory_order_relaxed);
        depth = 1;
    }
    void EnterNoProfile() { Enter(); }
    void Exit()
    {
        if (--depth != 0)
            return;
        owner.store(nullptr, std::memory_order_relaxed);
        section.unlock();
    }
    bool TryToEnter()
    {
        const void* self = Self();
        if (owner.load(std::memory_order_relaxed) == self)
        {
            ++depth;
            return true;
        }
        if (!section.try_lock())
            return false;
        owner.store(self, std::memory_order_relaxed);
        depth = 1;
        return true;
    }

private:
    // Distinct for every running thread: its thread-control block.
    static const void* Self() { return __builtin_thread_pointer(); }

    std::mutex section;
    // The holding thread, null when free; only the holder finds itself here.
    std::atomic<const void*> owner{nullptr};
    unsigned depth = 0;
};

// Holds a section for its own lifetime.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection& section_, bool /*profile*/ = true) : section(section_)
    {
        section.Enter();
    }
    ~CriticalSectionLock() { section.Exit(); }

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& section;
};

} // namespace GAME
