/*
 * Stateless helpers that look up the engine's sound manager, draw random whole-second gaps and
 * build numbered record keys.
 */
#include "Engine/Audio/SessionSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"

namespace GAME {

SoundManager* GetSessionSoundManager()
{
    return gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
}

int DrawGapMs(int minSeconds, int maxSeconds)
{
    // In 64 bits: a record's wide range must not overflow.
    long long seconds = minSeconds;
    // The modulo leaves maxSeconds itself out: 5 and 8 give 5000, 6000 or 7000 ms.
    if (maxSeconds > minSeconds)
        seconds += Rand15() % (static_cast<long long>(maxSeconds) - minSeconds);
    const long long ms = seconds * 1000;
    return static_cast<int>(std::clamp<long long>(ms, INT32_MIN, INT32_MAX));
}

std::string NumberedKey(const char* pattern, int number)
{
    // Longer results are cut to 63 characters.
    char key[64];
    std::snprintf(key, sizeof key, pattern, number);
    return key;
}

} // namespace GAME
