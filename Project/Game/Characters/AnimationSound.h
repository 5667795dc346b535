#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "Engine/Core/Name.h"

namespace GAME {

class Entity;
class SoundPak;
class WorldCoords;

// The sounds a character plays on animation events, by event name, each with
// a chance in percent. The table owns its sound paks.
class AnimationSound
{
public:
    AnimationSound() = default;
    virtual ~AnimationSound();

    AnimationSound(const AnimationSound&) = delete;
    AnimationSound& operator=(const AnimationSound&) = delete;

    // Makes the record's sound pak now; an empty record, a chance of 0 or
    // less, or a record that is no sound pak adds nothing. An event keeps its
    // first sound.
    virtual void AddSound(const Name& event, const char* soundPakRecord, float chance);
    // False when the event has no sound or its roll (0.1 to 100) is above the
    // chance; else plays the sound at `where`, or at the entity, and is true.
    virtual bool PlaySound(Entity* entity, const Name& event, const WorldCoords* where);
    void PreLoad() const;
    std::size_t CalculateAllocatedMemory() const;

    int GetNumSounds() const { return static_cast<int>(sounds.size()); }
    // The event's pak and chance; a null pak when the event has none.
    std::pair<SoundPak*, float> GetSound(const Name& event) const;

private:
    SoundPak* Pak(uint32_t id) const;

    // The paks are held by object id: when the whole object manager is torn
    // down the paks may go before their table.
    std::map<Name, std::pair<uint32_t, float>> sounds;
};

} // namespace GAME
