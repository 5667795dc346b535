#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Object.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class SoundManager;

// A sound effect as designers give it in a record: up to four alternative
// sounds with weights, one volume and fall-off, and a symmetric random pitch
// range, so that repeated plays do not sound the same. Plays go through the
// engine's sound manager; a pak whose sounds all failed to load is silent.
class SoundPak : public Object
{
    GAME_DECLARE_CLASS(SoundPak)

public:
    static constexpr int kNumSounds = 4;
    static constexpr int kBaseRate = 44100;
    static constexpr int kDefaultPitchStep = 2000;
    static constexpr int kDefaultWeight = 25;
    // A 3-D play farther than this many fall-offs from the ears is not heard.
    static constexpr float kHearingFalloffs = 8.0f;

    SoundPak() = default;
    SoundPak(const SoundPak&) = default;
    SoundPak& operator=(const SoundPak&) = default;
    ~SoundPak() override;

    void Load(const LoadTable& table) override;
    std::size_t CalculateMemoryUsage() const override;
    std::size_t CalculateAllocatedMemory() const override;

    virtual void Play2D(bool ensureLoaded);
    virtual void Play3D(const WorldVec3& where, bool loop, bool ensureLoaded);

    WorldVec3 GetPlayLocation(const WorldVec3& where) const;
    bool CouldPossiblyHear(const WorldVec3& where, float falloffDistance) const;

    void Stop();
    bool IsPlaying() const;
    // The playing sounds follow the entity with that object id.
    void Track(uint32_t objectId);
    // Stops the followed sounds and drops their following.
    void StopTracking();
    // Fades the last played sound out over ms; with the flag its resource is
    // released when the fade ends, and the destructor leaves it alone.
    void FadeLastPlayedSound(int ms, bool unloadWhenDone);
    void PreLoad(ResourcePriority priority) const;

    void SetInfiniteLoop(bool value) { infiniteLoop = value; }
    void DoFalloffCheck(bool value) { doFalloffCheck = value; }
    void EnablePauseHack() { pauseHack = true; }
    float GetFalloff() const { return falloff; }
    int GetNumLoaded() const { return numLoaded; }
    bool GetForce2D() const { return force2D; }
    int GetLastPlayedId() const { return lastPlayedId; }
    const WorldVec3& GetLastPlayLocation() const { return lastPlayLocation; }
    // The loaded sounds come first after Load.
    const SoundDescriptor& GetSound(int index) const { return sounds[static_cast<std::size_t>(index)]; }
    int GetWeight(int index) const { return weights[static_cast<std::size_t>(index)]; }
    int GetTotalWeight() const { return totalWeight; }
    int GetPitchUp() const { return pitchUp; }
    int GetPitchDown() const { return pitchDown; }
    int GetPitchStep() const { return pitchStep; }
    float GetVolume() const { return volume; }

protected:
    int PickSound() const;

private:
    // The pitch draw comes before the pick draws its own number.
    int DrawPitch() const;
    SoundDescriptor MakePlayCopy(int index, int rate) const;
    static SoundManager* Sounds();

    WorldVec3 lastPlayLocation;
    bool pauseHack = false;
    int32_t lastPlayedId = -1;
    std::array<SoundDescriptor, kNumSounds> sounds;
    std::array<int32_t, kNumSounds> weights{};
    int32_t totalWeight = 0;
    int32_t pitchUp = 0;
    int32_t pitchDown = 0;
    int32_t pitchStep = 0;
    float volume = 0.0f;
    bool force2D = false;
    bool lastPlayLooped = false;
    bool infiniteLoop = false;
    bool spawnAtCameraY = false;
    int32_t fadingSoundId = -1;
    int32_t numLoaded = 0;
    float falloff = 0.0f;
    bool doFalloffCheck = true;
};

} // namespace GAME
