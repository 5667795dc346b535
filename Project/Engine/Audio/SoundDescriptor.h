#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldVec3.h"

namespace GAME {

class SoundResource;
enum class ResourcePriority : int;

// What every caller fills and hands to the sound manager to play, stop, fade
// or move one sound. A plain value: copies carry the same sound id, so any
// copy addresses the same playing sound, and the resource pointer is copied
// without touching its reference count.
class SoundDescriptor
{
public:
    SoundDescriptor() = default;

    // Back to the playing defaults; the id, the stream name and flag, the
    // position and the fall-off stay as they are.
    void SetDefault();
    // The resource's file name when there is a resource, else the stream's.
    const char* GetFileName() const;
    // Queues the resource on the engine's loader at that priority.
    void PreLoad(ResourcePriority priority) const;

    // The id SoundManager::Load gave; -1 for no sound.
    int32_t soundId = -1;
    // The file name of a stream; empty for a resource sound.
    std::string fileName;
    // Not owned.
    SoundResource* resource = nullptr;
    // A 2-D sample that plays on through a pause at its full volume and that
    // stop requests and volume updates leave alone.
    bool pauseHack = false;
    float volume = 0.8f;
    // Samples per second.
    int32_t playbackRate = 44100;
    bool loop = false;
    // Below this 3-D distance the sound plays at full volume.
    float minDistance = 5.5f;
    // A looping 3-D sound that the distance check never stops.
    bool infiniteLoop = false;
    // An ".mp3" file decoded as it plays.
    bool isStream = false;
    WorldVec3 position;
    // 0 effects, 1 music, 2 dialog, 3 the master slot.
    int32_t volumeSet = 0;
    // Distance attenuation of a looping 3-D sound, kept in the manager's copy.
    float falloffHelp = 0.0f;
};

} // namespace GAME
