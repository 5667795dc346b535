#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Singleton.h"
#include "Engine/Core/Timer.h"

namespace GAME {

class AmbientSession;
class BossMusicSession;
class EventMusicSession;
class MusicSession;
class Object;

// The director of music and ambience: it owns the running music playlist and
// the one waiting behind it, the running ambient playlist and the one fading
// in, the boss music and the event music, and decides each frame which of
// them sounds and how loud. The sessions choose the sounds; the jukebox makes
// them from records, swaps them, fades them against each other and gives
// them real time (its own timer: music runs on while the game is paused).
// Created on the first Get; the engine destroys it at shut-down.
class Jukebox : public Singleton<Jukebox>
{
public:
    static constexpr const char* kRecordName = "Records/Sounds/Jukebox.dbr";
    static constexpr int kAmbientLoadDelayMs = 11000;
    static constexpr int kStopMusicFadeMs = 1500;

    // Once per frame, on real time.
    void Update();
    // Destroys every session. On world unload and on return to the menu.
    void Clean();

    // Music.
    void LoadMusicPlaylist(const char* record);
    void StartMusic();
    void StopMusic();
    bool IsPlayingMusic() const { return musicEnabled; }
    void FadeOutMusic(int ms);
    void FadeInMusic();
    // The event music and both music sessions go at once, without a fade.
    void AbsoluteMusicFade();
    void SetDroneVolume(float volume);
    void SetMelodyVolume(float volume);
    void SetPercussionVolume(float volume);
    void SetLoopVolume(float volume);
    void SetFrequentVolume(float volume);
    void SetModerateVolume(float volume);
    void SetUniqueVolume(float volume);
    int GetDroneOverrideMin() const { return droneOverrideMin; }
    int GetDroneOverrideMax() const { return droneOverrideMax; }

    // Ambience.
    void LoadAmbientPlaylist(const char* record, bool force);
    void StartAmbient();
    void StopAmbient(int fadeMilliseconds);
    bool IsDay() const;

    // Event music.
    void PlayEventMusic(const char* record, bool effectsVolume);
    void EndEventMusic(int fadeMilliseconds);
    void AttemptToUnpauseEventMusic();

    // Boss music.
    void InitiateBossMusic(const std::string& record);
    void BossMusicLeave();
    void BossMusicLeaveForSwap();
    void DeleteBossMusic();
    bool IsPlayingBossMusic() const { return bossMusic != nullptr; }
    std::string GetCurrentBossMusic() const { return bossMusicName; }
    void SetTrackedPlayer(uint32_t id);
    void SetTrackedBoss(uint32_t id);
    uint32_t GetTrackedPlayer() const { return trackedPlayer; }
    uint32_t GetTrackedBoss() const { return trackedBoss; }
    void SetTrackedPlayerDead(bool dead) { trackedPlayerDead = dead; }
    void SetTrackedBossDead(bool dead) { trackedBossDead = dead; }
    bool IsTrackedPlayerDead() const { return trackedPlayerDead; }
    bool IsTrackedBossDead() const { return trackedBossDead; }

    // Diagnostics.
    void LogSounds(bool enable);
    void LogMusic(bool enable);
    void AddStatisticText() const;

    // What runs now.
    MusicSession* GetMusicSession() const { return musicSession; }
    MusicSession* GetStoredMusicSession() const { return storedMusicSession; }
    AmbientSession* GetAmbientSession() const { return ambientSession; }
    AmbientSession* GetIncomingAmbientSession() const { return incomingAmbientSession; }
    BossMusicSession* GetBossMusic() const { return bossMusic; }
    EventMusicSession* GetEventMusic() const { return eventMusic; }
    const std::string& GetPendingAmbientName() const { return pendingAmbientName; }
    const std::string& GetCurrentAmbientName() const { return currentAmbientName; }
    int GetMusicFadeLevel() const { return musicFadeLevel; }
    bool IsMusicFadedOut() const { return musicFadedOut; }
    bool IsAmbientEnabled() const { return ambientEnabled; }
    int GetAmbientLoadDelay() const { return ambientLoadDelay; }

private:
    friend class Singleton<Jukebox>;

    Jukebox();
    ~Jukebox();

    void DestroySessions();
    bool ValidateEventDBR(const char* record) const;
    void ApplyDroneOverride();
    void UpdateEventEnd(int elapsed);
    void UpdateMusic(int elapsed);
    void UpdateAmbience(int elapsed);
    // Fades out the playing parts of a session and holds it.
    static void Hush(MusicSession* session);

    SystemTimer timer;
    MusicSession* musicSession = nullptr;
    MusicSession* storedMusicSession = nullptr;
    AmbientSession* ambientSession = nullptr;
    AmbientSession* incomingAmbientSession = nullptr;
    std::string bossMusicName;
    BossMusicSession* bossMusic = nullptr;
    EventMusicSession* eventMusic = nullptr;
    bool eventEnding = false;
    int32_t eventEndTotalMs = 0;
    int32_t eventEndRemainingMs = 0;
    bool logSounds = false;
    bool logMusic = false;
    bool ambientEnabled = false;
    bool musicEnabled = false;
    bool musicFadedOut = false;
    // A new jukebox's music stands at full, a millisecond above its fade time.
    static constexpr int32_t kMusicFadeMs = 5000;
    int32_t musicFadeLevel = kMusicFadeMs + 1;
    int32_t ambientLoadDelay = 0;
    // Whole strings: a long record name must not overflow anything.
    std::string pendingAmbientName;
    std::string currentAmbientName;
    bool fadeInPending = false;
    int32_t musicFadeMs = kMusicFadeMs;
    int32_t ambientFadeMs = 5000;
    int32_t ambientCrossfadeMs = 0;
    float droneVolume = 0.75f;
    float melodyVolume = 0.75f;
    float percussionVolume = 0.75f;
    float loopVolume = 0.75f;
    float frequentVolume = 0.75f;
    float moderateVolume = 0.75f;
    float uniqueVolume = 0.75f;
    bool wasDay = true;
    uint32_t trackedPlayer = 0;
    uint32_t trackedBoss = 0;
    bool trackedPlayerDead = false;
    bool trackedBossDead = false;
    int32_t shortOverrideMin = 0;
    int32_t shortOverrideMax = 0;
    int32_t longOverrideMin = 0;
    int32_t longOverrideMax = 0;
    int32_t droneOverrideMin = -1;
    int32_t droneOverrideMax = -1;
};

} // namespace GAME
