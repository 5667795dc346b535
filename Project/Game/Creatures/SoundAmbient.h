#pragma once

#include <cstdint>

#include "Engine/Models/Actor.h"

namespace GAME {

class LoadTable;
class SoundPak;
class WorldCoords;

// A sound that plays at its owner's position, looping or once each time it
// has ended, and is faded out when the listener has gone far away. Silent in
// the editor.
class SoundAmbient
{
public:
    // A sound playing once fades when the listener is this many fall-off
    // distances away.
    static constexpr float kFadeFalloffs = 8.0f;
    static constexpr int kFadeMs = 500;

    SoundAmbient() = default;
    ~SoundAmbient();
    SoundAmbient(const SoundAmbient&) = delete;
    SoundAmbient& operator=(const SoundAmbient&) = delete;

    void Load(const LoadTable& table);
    void PreLoad();
    void StartSound(bool loop);
    void StopSound();
    void Update(const WorldCoords& at, int elapsedMs);

    bool IsEnabled() const { return enabled; }
    bool IsLooping() const { return loop; }
    SoundPak* GetSound() const;

private:
    bool enabled = false;
    bool loop = false;
    // Held by object id: a torn-down object manager may free it first.
    uint32_t soundId = 0;
};

// A sound replayed after a fixed or a random period. Silent in the editor.
class SoundPeriodic
{
public:
    SoundPeriodic() = default;
    ~SoundPeriodic();
    SoundPeriodic(const SoundPeriodic&) = delete;
    SoundPeriodic& operator=(const SoundPeriodic&) = delete;

    void Load(const LoadTable& table);
    void PreLoad();
    // Only with a sound.
    void StartSound();
    void StopSound() { enabled = false; }
    void InitializeSoundPeriod();
    void Update(const WorldCoords& at, int elapsedMs);

    bool IsEnabled() const { return enabled; }
    SoundPak* GetSound() const;
    int32_t GetTimeLeft() const { return timeLeft; }

private:
    bool enabled = false;
    uint32_t soundId = 0;
    int32_t period = 0;
    bool randomPeriod = false;
    int32_t randomPeriodMin = 0;
    int32_t randomPeriodMax = 0;
    int32_t timeLeft = 0;
};

// An invisible actor a level designer places only to sound.
class SoundObject : public Actor
{
    GAME_DECLARE_CLASS(SoundObject)

public:
    // The editor filter's category of sound objects.
    static constexpr int kEditorFilterCategory = 2;

    SoundObject() = default;
    ~SoundObject() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return false; }
    bool CanCollide(const Entity* /*other*/) const override { return false; }
    bool OccludesPathing() const override { return false; }

    bool GetStartOnLoad() const { return startOnLoad; }
    const SoundAmbient& GetAmbient() const { return ambient; }
    const SoundPeriodic& GetPeriodic() const { return periodic; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    bool startOnLoad = false;
    SoundAmbient ambient;
    SoundPeriodic periodic;
};

} // namespace GAME
