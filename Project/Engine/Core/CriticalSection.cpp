/*
 * Defines the lock's constructor and destructor; Enter and Exit are inline in the header.
 */
#include "Engine/Core/CriticalSection.h"

namespace GAME {

CriticalSection::CriticalSection() = default;

CriticalSection::~CriticalSection() = default;

} // namespace GAME
