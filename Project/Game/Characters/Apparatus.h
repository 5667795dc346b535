#pragma once

#include <cstdint>

#include "Game/Creatures/Decoration.h"

namespace GAME {

// A decoration that tells the characters using it how long to pause there.
class Apparatus : public Decoration
{
    GAME_DECLARE_CLASS(Apparatus)

public:
    Apparatus() = default;

    void Load(const LoadTable& table) override;
    // A uniform whole number of milliseconds from the minimum to the maximum
    // pause; the minimum when the range is reversed.
    int GetPauseTime() const;

    int32_t GetMinPauseTime() const { return minPauseTime; }
    int32_t GetMaxPauseTime() const { return maxPauseTime; }

private:
    int32_t minPauseTime = 0;
    int32_t maxPauseTime = 0;
};

// min + (draw mod n) for n = max - min + 1 from 1 to 32766; min otherwise.
int RandomPauseInt(int min, int max);

} // namespace GAME
