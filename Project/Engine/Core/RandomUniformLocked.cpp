/*
 * Runs each generator operation while holding the object's one lock, so a reseed or state read
 * cannot land midway through another thread's draw.
 */
#include "Engine/Core/RandomUniformLocked.h"

namespace GAME {

void RandomUniformLocked::Seed(uint32_t seed)
{
    CriticalSectionLock lock(section);
    // Qualified, because a plain call would re-enter this override without end.
    RandomUniform::Seed(seed);
}

int RandomUniformLocked::IGenerate(int low, int high)
{
    CriticalSectionLock lock(section);
    return RandomUniform::IGenerate(low, high);
}

float RandomUniformLocked::FGenerate(float low, float high)
{
    CriticalSectionLock lock(section);
    return RandomUniform::FGenerate(low, high);
}

uint32_t RandomUniformLocked::GetState() const
{
    CriticalSectionLock lock(section);
    return RandomUniform::GetState();
}

void RandomUniformLocked::SetState(uint32_t newState)
{
    CriticalSectionLock lock(section);
    RandomUniform::SetState(newState);
}

} // namespace GAME
