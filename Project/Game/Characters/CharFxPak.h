#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"

namespace GAME {

class Character;
class SoundPak;

// Effects switched on and off together on one character: particles at named
// attach points, extra meshes, a tint of the whole body, a sound as it starts,
// a looping sound while it is on and a sound as it stops.
class CharFxPak
{
public:
    CharFxPak() = default;
    // Destroys its sound paks; the effects on the character stay (UnLoad
    // removes them).
    virtual ~CharFxPak();

    CharFxPak(const CharFxPak&) = delete;
    CharFxPak& operator=(const CharFxPak&) = delete;

    // Nothing for an empty name.
    virtual void LoadFromDatabase(const std::string& recordName);
    // Removes the effects made before, then makes the named ones on the
    // parent (stopped); the names are used up. Nothing while the parent is
    // missing: the names wait for a later call.
    virtual void InitializeFxPak();
    // Stops the pack and removes its effects from the parent.
    virtual void UnLoad();
    virtual void PreLoad();
    virtual void Enable(bool on);

    void SetParent(uint32_t characterId) { parent = characterId; }
    uint32_t GetParent() const { return parent; }
    const std::string& GetRecordName() const { return record; }
    bool IsStarted() const { return started; }
    const std::vector<uint32_t>& GetParticleEffectIds() const { return particleEffectIds; }
    const std::vector<uint32_t>& GetMeshEffectIds() const { return meshEffectIds; }

    std::size_t CalculateAllocatedMemory() const;

protected:
    virtual void Start();
    virtual void Stop();

private:
    Character* Parent() const;
    static SoundPak* Sound(uint32_t id);

    std::string record;
    std::vector<std::string> particleEffectNames;
    std::vector<std::string> particleEffectAttachPoints;
    std::vector<std::string> meshEffectNames;
    uint32_t parent = 0;
    std::vector<uint32_t> particleEffectIds;
    std::vector<uint32_t> meshEffectIds;
    bool started = false;
    bool useTintColor = false;
    Color tintColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color savedTintColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The sound paks by object id, so that one the object manager has already
    // destroyed leaves nothing dangling here.
    uint32_t startSound = 0;
    uint32_t stopSound = 0;
    uint32_t activeSound = 0;
    int activeSoundFadeTime = 10;
};

} // namespace GAME
