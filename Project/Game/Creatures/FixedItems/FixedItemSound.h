#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldCoords.h"

namespace GAME {

class SoundPak;

// A sound pak a fixed item owns, made from its record path and held by
// object id: at process exit the object manager may go first. An empty or
// unreadable path gives a silent holder.
class FixedItemSound
{
public:
    FixedItemSound() = default;
    ~FixedItemSound();
    FixedItemSound(const FixedItemSound&) = delete;
    FixedItemSound& operator=(const FixedItemSound&) = delete;

    // Drops the pak held, then makes the one of the record.
    void Load(const std::string& record);
    void Release();
    SoundPak* Get() const;

    void Play3D(const WorldVec3& where, bool loop) const;
    bool IsPlaying() const;
    void FadeLastPlayed(int ms) const;
    void PreLoad() const;

private:
    uint32_t soundId = 0;
};

// An effect pak made from the record and added to the world at the coordinates, rotation
// cleared; it removes itself when done. Nothing for an empty path or without a region.
void SpawnFixedItemFxPak(const std::string& record, const WorldCoords& coords);

} // namespace GAME
