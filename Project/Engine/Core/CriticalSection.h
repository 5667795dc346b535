#pragma once

#include <mutex>

namespace GAME {

// Re-entrant lock: the holder may enter again, each entry needs its own Exit.
// Entering and leaving are inline: the object tables take this lock on every
// look-up.
class CriticalSection
{
public:
    CriticalSection();
    virtual ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { section.lock(); }
    void EnterNoProfile() { section.lock(); }
    void Exit() { section.unlock(); }
    bool TryToEnter() { return section.try_lock(); }

private:
    std::recursive_mutex section;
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
