#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Object.h"

namespace GAME {

// One ambient playlist made from a record: a background loop that renews
// itself every 38 s by a 7 s cross-fade into a fresh copy, and frequent,
// moderate and unique one-shots at random gaps around the listener. A record
// with night sounds enabled gives its night keys when made at night.
class AmbientSession : public Object
{
    GAME_DECLARE_CLASS(AmbientSession)

public:
    static constexpr int kMaxSounds = 10;
    static constexpr int kMaxFrequent = 10;
    static constexpr int kMaxModerate = 5;
    static constexpr int kMaxUnique = 5;
    static constexpr int kMinUpdateMs = 200;
    static constexpr int kLoopRenewMs = 38000;
    static constexpr int kLoopCrossfadeMs = 7000;
    // Playback rates of the one-shots: 44100 x 0.891, 0.944, 1.0 and 1.059.
    static constexpr int kPlaybackRates[4] = {39293, 41630, 44100, 46701};

    AmbientSession() = default;
    ~AmbientSession() override;

    void Load(const LoadTable& table) override;

    void SetFadeMultiplier(float value);
    float GetFadeMultiplier() const { return fadeMultiplier; }
    void SetRecordName(const std::string& name) { recordName = name; }
    const std::string& GetRecordName() const { return recordName; }
    void SetLogging(bool enable) { logSounds = enable; }
    // Fades every playing sound out over ms, or stops them at once for 0.
    void Stop(int ms);
    void Update(int ms);
    void AddStatisticText() const;

    void SetLoopVolume(float value);
    void SetFrequentVolume(float value);
    void SetModerateVolume(float value);
    void SetUniqueVolume(float value);

    const SoundDescriptor& GetLoop() const { return loop; }
    const SoundDescriptor& GetNextLoop() const { return nextLoop; }
    const SoundDescriptor& GetCurrentFrequent() const { return currentFrequent; }
    const SoundDescriptor& GetCurrentModerate() const { return currentModerate; }
    const SoundDescriptor& GetCurrentUnique() const { return currentUnique; }
    const std::string& GetLoopName() const { return loopName; }
    int GetFrequentCount() const { return frequentCount; }
    int GetModerateCount() const { return moderateCount; }
    int GetUniqueCount() const { return uniqueCount; }
    int GetFrequentCountdownMs() const { return frequentCountdownMs; }
    bool IsLoaded() const { return loaded; }

private:
    // One of the three one-shot categories, as the steps see it.
    struct Category
    {
        const char* label;
        std::array<SoundDescriptor, kMaxSounds>& sounds;
        std::array<bool, kMaxSounds>& force2D;
        int32_t& count;
        int32_t& countdownMs;
        int32_t& minTime;
        int32_t& maxTime;
        float& volume;
        SoundDescriptor& current;
        bool ensureLoaded;
    };
    Category GetFrequent();
    Category GetModerate();
    Category GetUnique();

    void LoadCategory(const LoadTable& table, bool night, const char* soundKey, const char* force2DKey,
                      int maxCount, Category category, bool preload);
    void LoopStep(int t);
    void OneShotStep(Category category, int t);
    bool Playing(const SoundDescriptor& descriptor) const;

    bool logSounds = false;
    SoundDescriptor loop;
    SoundDescriptor nextLoop;
    std::array<SoundDescriptor, kMaxSounds> frequentSounds;
    std::array<SoundDescriptor, kMaxSounds> moderateSounds;
    std::array<SoundDescriptor, kMaxSounds> uniqueSounds;
    std::string loopName;
    std::array<bool, kMaxSounds> frequent2D{};
    std::array<bool, kMaxSounds> moderate2D{};
    std::array<bool, kMaxSounds> unique2D{};
    int32_t frequentCount = 0;
    int32_t moderateCount = 0;
    int32_t uniqueCount = 0;
    int32_t frequentCountdownMs = 0;
    int32_t moderateCountdownMs = 0;
    int32_t uniqueCountdownMs = 0;
    int32_t frequentMinTime = 0;
    int32_t frequentMaxTime = 0;
    int32_t moderateMinTime = 0;
    int32_t moderateMaxTime = 0;
    int32_t uniqueMinTime = 0;
    int32_t uniqueMaxTime = 0;
    float loopVolume = 0.0f;
    float uniqueVolume = 0.0f;
    float moderateVolume = 0.0f;
    float frequentVolume = 0.0f;
    float fadeMultiplier = 0.0f;
    bool startLoop = true;
    int32_t loopTimeMs = 0;
    int32_t crossfadeMs = 0;
    SoundDescriptor currentFrequent;
    SoundDescriptor currentModerate;
    SoundDescriptor currentUnique;
    bool loaded = false;
    int32_t elapsedMs = 0;
    std::string recordName;
};

} // namespace GAME
