#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Object.h"

namespace GAME {

// A generative music playlist made from a record: a drone that returns after
// random gaps, melodies over it and percussion with the melodies. Without a
// drone, random melodies take the drone's place. The jukebox creates it,
// sets its fade multiplier every frame and updates it; its sounds play 2-D
// in the music volume set.
class MusicSession : public Object
{
    GAME_DECLARE_CLASS(MusicSession)

public:
    static constexpr int kMaxParts = 10;
    // Melodies and percussion start only within this much drone time.
    static constexpr int kMaxAccompaniedDroneMs = 80000;
    // Updates shorter than this are gathered first.
    static constexpr int kMinUpdateMs = 200;
    static constexpr int kFadeOutMs = 1500;

    MusicSession() = default;
    ~MusicSession() override;

    void Load(const LoadTable& table) override;

    void SetFadeMultiplier(float value) { fadeMultiplier = value; }
    float GetFadeMultiplier() const { return fadeMultiplier; }
    void SetRecordName(const std::string& name) { recordName = name; }
    const std::string& GetRecordName() const { return recordName; }
    void SetLogging(bool enable) { logMusic = enable; }
    void Pause() { paused = true; }
    void Unpause() { paused = false; }
    bool IsPaused() const { return paused; }
    // Every playing part fades out over 1.5 s.
    void FadeOutAll();
    bool IsAnyPartPlaying() const;
    void Update(int ms);
    void AddStatisticText() const;

    // The jukebox's volume setters: stored and given to the playing part as
    // they are, without the fade multiplier.
    void SetDroneVolume(float volume);
    void SetMelodyVolume(float volume);
    void SetPercussionVolume(float volume);

    // What plays now, for the statistics and the tests.
    const SoundDescriptor& GetDrone() const { return drone; }
    const SoundDescriptor& GetCurrentMelody() const { return currentMelody; }
    const SoundDescriptor& GetCurrentPercussion() const { return currentPercussion; }
    int GetMelodyCount() const { return melodyCount; }
    int GetPercussionCount() const { return percussionCount; }
    int GetDroneCountdownMs() const { return droneCountdownMs; }
    int GetMelodyCountdownMs() const { return melodyCountdownMs; }
    int GetPercussionCountdownMs() const { return percussionCountdownMs; }
    int GetDroneTimeMs() const { return droneTimeMs; }
    bool IsLoaded() const { return loaded; }

private:
    // The drone plays: without a drone, some melody plays in its place.
    bool DronePlays() const;
    bool Playing(const SoundDescriptor& descriptor) const;
    int DrawDroneGap() const;
    void DroneStep(int t);
    void MelodyStep(int t);
    void PercussionStep(int t);
    void Remix(SoundDescriptor& descriptor, float volume);

    bool noDrone = false;
    bool randomizeMelodies = true;
    SoundDescriptor drone;
    std::array<SoundDescriptor, kMaxParts> melodies;
    std::array<SoundDescriptor, kMaxParts> percussions;
    std::string recordName;
    std::string droneName;
    std::array<std::string, kMaxParts> melodyNames;
    std::array<std::string, kMaxParts> percussionNames;
    int32_t melodyIndex = 0;
    bool logMusic = false;
    int32_t melodyCount = 0;
    int32_t percussionCount = 0;
    int32_t droneCountdownMs = 0;
    int32_t melodyCountdownMs = 0;
    int32_t percussionCountdownMs = 0;
    int32_t droneTimeMs = 0;
    int32_t droneMinTime = 0;
    int32_t droneMaxTime = 0;
    int32_t melodyMinTime = 0;
    int32_t melodyMaxTime = 0;
    int32_t percussionMinTime = 0;
    int32_t percussionMaxTime = 0;
    float droneVolume = 0.0f;
    std::array<float, kMaxParts> melodyVolumes{};
    float percussionVolume = 0.0f;
    bool paused = false;
    SoundDescriptor currentPercussion;
    SoundDescriptor currentMelody;
    float fadeMultiplier = 0.0f;
    bool loaded = false;
    int32_t elapsedMs = 0;
};

} // namespace GAME
