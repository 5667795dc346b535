#pragma once

#include <string>
#include <vector>

#include "Engine/Audio/SoundPak.h"

namespace GAME {

// A sound pak (records of class "RecordingSoundPak") that notes every 3-D
// play, by the record it was made from, in one list the test clears.
class RecordingSoundPak : public SoundPak
{
    GAME_DECLARE_CLASS(RecordingSoundPak)

public:
    void Play3D(const WorldVec3& where, bool loop, bool ensureLoaded) override;

    static std::vector<std::string>& Played();
    // Where each of those plays was, in the same order.
    static std::vector<WorldVec3>& Places();
};

} // namespace GAME
