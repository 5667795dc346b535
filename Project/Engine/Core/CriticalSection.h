#pragma once

#include <memory>
#include <mutex>

namespace GAME {

// Re-entrant lock: the holder may enter again, each entry needs its own Exit.
class CriticalSection
{
public:
    CriticalSection();
    virtual ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void EnterNoProfile();
    void Exit();
    bool TryToEnter();

private:
    std::unique_ptr<std::recursive_mutex> section;
};

// Holds a section for its own lifetime.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection& section, bool profile = true);
    ~CriticalSectionLock();

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& section;
};

} // namespace GAME
