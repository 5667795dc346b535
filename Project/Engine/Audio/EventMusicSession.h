#pragma once

#include <cstdint>
#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Object.h"

namespace GAME {

// Music played once for an event, made from a record: while it plays (and
// for its delay after) the normal music stays faded out; when it has played
// it hands the jukebox the music playlist that follows it.
class EventMusicSession : public Object
{
    GAME_DECLARE_CLASS(EventMusicSession)

public:
    static constexpr float kDefaultAmbientFadeSeconds = 2.0f;
    static constexpr int kEndFadeMs = 2000;

    EventMusicSession() = default;
    ~EventMusicSession() override;

    void Load(const LoadTable& table) override;

    void SetRecordName(const std::string& name) { recordName = name; }
    const std::string& GetRecordName() const { return recordName; }
    // The music plays in the effects volume set instead of the music one.
    void UseEffectsVolume() { music.volumeSet = 0; }
    int GetAmbientFadeTime() const { return ambientFadeMs; }
    void Play();
    void Stop();
    // The volume becomes f x the record's volume, at once.
    void SetVolumeFraction(float fraction);
    void AttemptToUnpause();
    // The music plays, or its delay has not run out.
    bool IsPlaying() const;
    void Update(int ms);

    const SoundDescriptor& GetMusic() const { return music; }
    int GetDelayRemainingMs() const { return delayRemainingMs; }
    float GetVolume() const { return volume; }
    const std::string& GetRandomMusicPak() const { return randomMusicPak; }
    bool IsLoaded() const { return loaded; }

private:
    bool MusicPlays() const;

    float baseVolume = 0.0f;
    SoundDescriptor music;
    int32_t delayRemainingMs = 0;
    float volume = 0.0f;
    int32_t ambientFadeMs = 5000;
    bool started = false;
    std::string randomMusicPak;
    std::string eventMusicName;
    std::string recordName;
    bool loaded = false;
};

} // namespace GAME
