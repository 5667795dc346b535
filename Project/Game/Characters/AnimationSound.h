#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Entity;
class Name;
class WorldCoords;

// The sounds a character plays on animation events, by event name, each with
// a chance in percent.
class AnimationSound
{
public:
    AnimationSound() = default;
    virtual ~AnimationSound();

    AnimationSound(const AnimationSound&) = delete;
    AnimationSound& operator=(const AnimationSound&) = delete;

    // An empty record or a chance of 0 or less adds nothing.
    void AddSound(const std::string& eventName, const std::string& record, float chance);
    // False when the event has no sound or its roll (0.1 to 100) is above the
    // chance; else plays the sound at `where`, or at the entity, and is true.
    bool PlaySound(Entity* entity, const Name& event, const WorldCoords* where);
    int GetNumSounds() const { return static_cast<int>(sounds.size()); }
    void PreLoad() {}

    struct Entry
    {
        std::string eventName;
        std::string record;
        float chance;
        // The sound pak made from the record at the first play; 0 before.
        uint32_t pak = 0;
    };
    const std::vector<Entry>& GetSounds() const { return sounds; }

    std::size_t CalculateAllocatedMemory() const { return sounds.capacity() * sizeof(Entry); }

private:
    std::vector<Entry> sounds;
};

} // namespace GAME
