#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace GAME {

// The sounds a character plays on animation events, by event name, each with
// a chance in percent. Playing them comes with the animation sounds.
class AnimationSound
{
public:
    AnimationSound() = default;
    virtual ~AnimationSound() = default;

    // An empty record or a chance of 0 or less adds nothing.
    void AddSound(const std::string& eventName, const std::string& record, float chance);
    int GetNumSounds() const { return static_cast<int>(sounds.size()); }
    void PreLoad() {}

    struct Entry
    {
        std::string eventName;
        std::string record;
        float chance;
    };
    const std::vector<Entry>& GetSounds() const { return sounds; }

    std::size_t CalculateAllocatedMemory() const { return sounds.capacity() * sizeof(Entry); }

private:
    std::vector<Entry> sounds;
};

} // namespace GAME
