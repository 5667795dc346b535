#include "Engine/Core/CriticalSection.h"

namespace GAME {

CriticalSection::CriticalSection() : section(std::make_unique<std::recursive_mutex>()) {}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter() { section->lock(); }

void CriticalSection::EnterNoProfile() { section->lock(); }

void CriticalSection::Exit() { section->unlock(); }

bool CriticalSection::TryToEnter() { return section->try_lock(); }

CriticalSectionLock::CriticalSectionLock(CriticalSection& section, bool /*profile*/) : section(section)
{
    section.Enter();
}

CriticalSectionLock::~CriticalSectionLock() { section.Exit(); }

} // namespace GAME
