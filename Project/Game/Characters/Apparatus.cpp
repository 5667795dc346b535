/*
 * Turns a record's pause range into milliseconds and draws a random pause from it.
 */
#include "Game/Characters/Apparatus.h"

#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(Apparatus, Decoration)

int RandomPauseInt(int min, int max)
{
    const long long count = static_cast<long long>(max) - min + 1;
    // Pauses of 1.5 and 3 seconds give 1500 and 3000, a count of 1501; 0 to 40 seconds gives
    // 40001, so the result is the minimum, 0.
    if (count < 1 || count > 32766)
        return min;
    return min + Rand15() % static_cast<int>(count);
}

void Apparatus::Load(const LoadTable& table)
{
    Decoration::Load(table);
    // Seconds in the record, whole milliseconds here (truncated).
    minPauseTime = static_cast<int32_t>(table.GetFloat("apparatusPauseTimeMin", 0.0f) * 1000.0f);
    maxPauseTime = static_cast<int32_t>(table.GetFloat("apparatusPauseTimeMax", 0.0f) * 1000.0f);
}

int Apparatus::GetPauseTime() const { return RandomPauseInt(minPauseTime, maxPauseTime); }

} // namespace GAME
