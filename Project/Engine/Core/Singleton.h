#pragma once

#include <atomic>

#include "Engine/Core/CriticalSection.h"

namespace GAME {

// One lazily created instance of T, reached through Get. T derives from
// Singleton<T> and, when its constructor and destructor are private, names
// Singleton<T> a friend. Destroy tears the instance down; a later Get builds a
// fresh one, so a process may start over cleanly.
template <class T>
class Singleton
{
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Safe from several threads: the instance is tested without a lock, then
    // again under the singleton's own critical section before it is built.
    static T* Get()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance != nullptr)
            return instance;

        CriticalSectionLock lock(*GetCriticalSection());
        instance = s_instance.load(std::memory_order_acquire);
        if (instance == nullptr)
        {
            instance = new T();
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    // Not to be raced with Get: callers destroy singletons at shut-down.
    static void Destroy()
    {
        delete s_instance.load(std::memory_order_acquire);
        s_instance.store(nullptr, std::memory_order_release);
        delete s_criticalSection.exchange(nullptr, std::memory_order_acq_rel);
    }

    static bool HasInstantiated() { return s_instance.load(std::memory_order_acquire) != nullptr; }

protected:
    Singleton() {}
    ~Singleton() = default;

private:
    static CriticalSection* GetCriticalSection()
    {
        CriticalSection* section = s_criticalSection.load(std::memory_order_acquire);
        if (section != nullptr)
            return section;
        // Two first callers may both build one; the loser throws its copy away.
        CriticalSection* created = new CriticalSection();
        if (s_criticalSection.compare_exchange_strong(section, created, std::memory_order_acq_rel))
            return created;
        delete created;
        return section;
    }

    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::atomic<CriticalSection*> s_criticalSection{nullptr};
};

} // namespace GAME
