/*
 * Runs the game's music and ambience by settling, each frame, which sessions exist and at what
 * level they sound. Many calls just leave a request behind: a waiting playlist, a pending name, a
 * flag or a fade level. Update then acts on these in a fixed order, so that a change of day, an
 * ending event or a finished piece of event music is dealt with before the music and ambience
 * steps use the result. The jukebox owns its sessions through raw pointers, null when a slot is
 * empty, and gives them up through DestroySession.
 */
#include "Engine/Audio/Jukebox.h"

#include <algorithm>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/AmbientSession.h"
#include "Engine/Audio/BossMusicSession.h"
#include "Engine/Audio/EventMusicSession.h"
#include "Engine/Audio/MusicSession.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Framework/Options.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

namespace {

constexpr const char* kSourceName = "Jukebox";

// A session of class T made from the record; an object of any other class
// is destroyed again at once and counts as none.
template <class T>
T* CreateSession(const std::string& record)
{
    if (record.empty())
        return nullptr;
    ObjectManager* objects = ObjectManager::Get();
    Object* object = objects->CreateObjectFromFile(record);
    if (object == nullptr)
        return nullptr;
    // The record, not the caller, decides what class is made, so the static_cast below holds only
    // after this check.
    if (!object->GetRTTIClassInfo().IsA(T::GetStaticClassInfo())) {
        objects->DestroyObjectEx(object, kSourceName, __LINE__);
        return nullptr;
    }
    return static_cast<T*>(object);
}

// The pointer is cleared before the object is queued, so nothing reaches a
// session on its way out; the object manager deletes it later, never under
// a caller that is still running inside it.
template <class T>
void DestroySession(T*& session, int line)
{
    T* doomed = session;
    session = nullptr;
    if (doomed != nullptr)
        ObjectManager::Get()->DestroyObjectEx(doomed, kSourceName, line);
}

AmbianceManager* GetAmbiance()
{
    return gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr;
}

} // namespace

Jukebox::Jukebox()
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(kRecordName);
    const LoadTable& table = objects->GetLoadTable(kRecordName);
    shortOverrideMin = static_cast<int32_t>(table.GetFloat("ShortOverrideMin", 0.0f));
    shortOverrideMax = static_cast<int32_t>(table.GetFloat("ShortOverrideMax", 0.0f));
    longOverrideMin = static_cast<int32_t>(table.GetFloat("LongOverrideMin", 0.0f));
    longOverrideMax = static_cast<int32_t>(table.GetFloat("LongOverrideMax", 0.0f));
    // Taken now so that the first Update does not mistake the starting state for a change of day.
    wasDay = IsDay();
}

Jukebox::~Jukebox()
{
    TraceEngineCall("Jukebox::~Jukebox");
    DestroySessions();
}

void Jukebox::Clean()
{
    TraceEngineCall("Jukebox::Clean");
    DestroySessions();
}

void Jukebox::DestroySessions()
{
    // The enabled flags, volumes and load delay are left as they are, so playlists requested for
    // the next world start without another StartMusic or StartAmbient.
    DestroySession(musicSession, __LINE__);
    DestroySession(storedMusicSession, __LINE__);
    DestroySession(ambientSession, __LINE__);
    DestroySession(incomingAmbientSession, __LINE__);
    DestroySession(eventMusic, __LINE__);
    DestroySession(bossMusic, __LINE__);
    eventEnding = false;
    // The fade goes with the sessions: music held out by the event music of
    // one world must not keep the next world's playlist silent.
    musicFadedOut = false;
    fadeInPending = false;
    musicFadeMs = kMusicFadeMs;
    // One above the fade time; the next UpdateMusic clamps it to 5000, which gives a multiplier of
    // 5000 / 5000 = 1.
    musicFadeLevel = kMusicFadeMs + 1;
    // The next world's sector asks for its ambience afresh, even when it
    // names the playlist that sounded before.
    pendingAmbientName.clear();
    currentAmbientName.clear();
    ambientCrossfadeMs = 0;
}

// --- music -------------------------------------------------------------------

void Jukebox::LoadMusicPlaylist(const char* record)
{
    const std::string name = record != nullptr ? record : "";
    // A playlist that already plays is not loaded again, and whatever waits behind it stays.
    if (musicSession != nullptr && musicSession->GetRecordName() == name)
        return;
    DestroySession(storedMusicSession, __LINE__);
    storedMusicSession = CreateSession<MusicSession>(name);
    if (storedMusicSession == nullptr) {
        LogLine(1, "Could Not Play DBR: %s", name.c_str());
        return;
    }
    storedMusicSession->SetLogging(logMusic);
    storedMusicSession->SetRecordName(name);
    if (logMusic)
        LogLine(0, "Jukebox Command:  Load Music Playlist: %s", name.c_str());
    // It waits, silent, until it takes over.
    storedMusicSession->Pause();
}

void Jukebox::StartMusic()
{
    TraceEngineCall("Jukebox::StartMusic");
    musicEnabled = true;
    for (MusicSession* session : {musicSession, storedMusicSession})
        if (session != nullptr)
            session->Unpause();
}

void Jukebox::Hush(MusicSession* session)
{
    if (session == nullptr)
        return;
    session->Pause();
    session->FadeOutAll();
}

void Jukebox::StopMusic()
{
    TraceEngineCall("Jukebox::StopMusic");
    Hush(musicSession);
    Hush(storedMusicSession);
    // With the flag off Update skips UpdateMusic, so the fade level stands still, and
    // PlayEventMusic refuses new pieces until StartMusic.
    musicEnabled = false;
}

void Jukebox::FadeOutMusic(int ms)
{
    musicFadeMs = ms;
    musicFadedOut = true;
    fadeInPending = false;
    if (logMusic)
        LogLine(0, "Jukebox Command:  Fade Out");
    // Starting one below the fade time lets 0 mean silence at once: the level becomes -1, and the
    // next UpdateMusic turns that into 0 and hushes the sessions. With 2000 it starts at 1999 and
    // loses the elapsed time each frame.
    musicFadeLevel = ms - 1;
}

void Jukebox::FadeInMusic()
{
    // Callers may ask for this without knowing whether a fade-out is in force; without one the
    // music is left alone.
    if (!musicFadedOut)
        return;
    if (logMusic)
        LogLine(0, "Jukebox Command:  Fade In.... First Pass");
    // UpdateMusic does the actual fade. It raises the level over the time given to the last
    // FadeOutMusic, so music sent out over 2000 ms also takes 2000 ms to climb from 0 to full.
    musicFadedOut = false;
    fadeInPending = true;
}

void Jukebox::AbsoluteMusicFade()
{
    DestroySession(eventMusic, __LINE__);
    // Left set, it would make the next UpdateEventEnd find no session and fade the music back in.
    eventEnding = false;
    DestroySession(musicSession, __LINE__);
    DestroySession(storedMusicSession, __LINE__);
}

void Jukebox::SetDroneVolume(float volume)
{
    droneVolume = volume;
    if (musicSession != nullptr)
        musicSession->SetDroneVolume(volume);
}

void Jukebox::SetMelodyVolume(float volume)
{
    melodyVolume = volume;
    if (musicSession != nullptr)
        musicSession->SetMelodyVolume(volume);
}

void Jukebox::SetPercussionVolume(float volume)
{
    percussionVolume = volume;
    if (musicSession != nullptr)
        musicSession->SetPercussionVolume(volume);
}

void Jukebox::SetLoopVolume(float volume)
{
    loopVolume = volume;
    if (ambientSession != nullptr)
        ambientSession->SetLoopVolume(volume);
}

void Jukebox::SetFrequentVolume(float volume)
{
    frequentVolume = volume;
    if (ambientSession != nullptr)
        ambientSession->SetFrequentVolume(volume);
}

void Jukebox::SetModerateVolume(float volume)
{
    moderateVolume = volume;
    if (ambientSession != nullptr)
        ambientSession->SetModerateVolume(volume);
}

void Jukebox::SetUniqueVolume(float volume)
{
    uniqueVolume = volume;
    if (ambientSession != nullptr)
        ambientSession->SetUniqueVolume(volume);
}

// --- ambience ----------------------------------------------------------------

void Jukebox::LoadAmbientPlaylist(const char* record, bool force)
{
    const std::string name = record != nullptr ? record : "";
    if (logSounds) {
        LogLine(0, "Jukebox Command:  Putting %s, in stored ambient slot.", name.c_str());
        LogLine(0, "Will play stored ambient in %d seconds", std::max(ambientLoadDelay, 0) / 1000);
    }
    // No session is made here; UpdateAmbience does that when the load delay allows. An accepted
    // name replaces one still pending. Without force the current playlist is not restarted; Update
    // uses force at a change of day to build the same record again.
    if (name != currentAmbientName || force)
        pendingAmbientName = name;
}

void Jukebox::StartAmbient()
{
    TraceEngineCall("Jukebox::StartAmbient");
    ambientEnabled = true;
}

void Jukebox::StopAmbient(int fadeMilliseconds)
{
    TraceEngineCall("Jukebox::StopAmbient");
    // The sessions are kept, not destroyed. While the flag is off UpdateAmbience does not run, so
    // the crossfade and the load delay stop where they are.
    for (AmbientSession* session : {ambientSession, incomingAmbientSession})
        if (session != nullptr)
            session->Stop(fadeMilliseconds);
    ambientEnabled = false;
}

bool Jukebox::IsDay() const
{
    const AmbianceManager* ambiance = GetAmbiance();
    return ambiance == nullptr || ambiance->GetIsDay();
}

// --- event music -------------------------------------------------------------

bool Jukebox::ValidateEventDBR(const char* record) const
{
    if (record == nullptr || record[0] == '\0')
        return false;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    return table != nullptr && table->GetValue("eventMusicName", "")[0] != '\0';
}

void Jukebox::PlayEventMusic(const char* record, bool effectsVolume)
{
    // Checked before anything is destroyed, so a record that names no music leaves the present
    // event music playing.
    if (!ValidateEventDBR(record) || !musicEnabled)
        return;
    DestroySession(eventMusic, __LINE__);
    eventEnding = false;
    eventMusic = CreateSession<EventMusicSession>(record);
    if (logMusic)
        LogLine(0, "Jukebox Command:  Play Event Music: %s", record);
    if (eventMusic == nullptr)
        return;
    eventMusic->SetRecordName(record);
    // Must precede Play, which hands the volume set to the sound manager with the rest of the
    // sound.
    if (effectsVolume)
        eventMusic->UseEffectsVolume();
    // The normal music goes down over the record's own fade time; Update brings it back once the
    // event music has finished.
    FadeOutMusic(eventMusic->GetAmbientFadeTime());
    eventMusic->Play();
}

void Jukebox::EndEventMusic(int fadeMilliseconds)
{
    TraceEngineCall("Jukebox::EndEventMusic");
    if (eventMusic == nullptr)
        return;
    eventEndTotalMs = eventEndRemainingMs = fadeMilliseconds;
    eventEnding = true;
    FadeOutMusic(5000);
}

void Jukebox::AttemptToUnpauseEventMusic()
{
    if (eventMusic != nullptr)
        eventMusic->AttemptToUnpause();
}

// --- boss music --------------------------------------------------------------

void Jukebox::InitiateBossMusic(const std::string& record)
{
    // While boss music exists the record is not looked at: the running session fades back in and
    // the stored name keeps its value.
    if (bossMusic != nullptr) {
        bossMusic->FadeBackIn();
        return;
    }
    bossMusic = CreateSession<BossMusicSession>(record);
    if (bossMusic != nullptr)
        bossMusic->Start();
    bossMusicName = record;
}

void Jukebox::BossMusicLeave()
{
    if (bossMusic != nullptr)
        bossMusic->Leave();
}

void Jukebox::BossMusicLeaveForSwap()
{
    if (bossMusic != nullptr)
        bossMusic->LeaveForSwap();
}

void Jukebox::DeleteBossMusic()
{
    // The boss session can cause this from inside its own Update; that works because the object is
    // queued for deletion rather than deleted here.
    DestroySession(bossMusic, __LINE__);
    if (AmbianceManager* ambiance = GetAmbiance())
        ambiance->ResetAmbientMusic();
    FadeInMusic();
}

void Jukebox::SetTrackedPlayer(uint32_t id)
{
    trackedPlayer = id;
    // A new id starts out alive, so the id has to be set before its dead flag; the boss below
    // works the same way.
    trackedPlayerDead = false;
}

void Jukebox::SetTrackedBoss(uint32_t id)
{
    trackedBoss = id;
    trackedBossDead = false;
}

// --- diagnostics -------------------------------------------------------------

void Jukebox::LogSounds(bool enable)
{
    logSounds = enable;
    // Sessions made later take the flag when they are created; those already here need it passed
    // on.
    for (AmbientSession* session : {ambientSession, incomingAmbientSession})
        if (session != nullptr)
            session->SetLogging(enable);
}

void Jukebox::LogMusic(bool enable)
{
    logMusic = enable;
    for (MusicSession* session : {musicSession, storedMusicSession})
        if (session != nullptr)
            session->SetLogging(enable);
}

void Jukebox::AddStatisticText() const
{
    if (gEngine == nullptr)
        return;
    if (eventMusic != nullptr) {
        gEngine->AddStatisticText("Playing EventMusic: %s", eventMusic->GetRecordName().c_str());
        gEngine->AddStatisticText(" ");
    }
    if (musicSession != nullptr) {
        gEngine->AddStatisticText("Playing RandomMusic: %s", musicSession->GetRecordName().c_str());
        musicSession->AddStatisticText();
    }
    if (storedMusicSession != nullptr) {
        gEngine->AddStatisticText("Stored RandomMusic: %s", storedMusicSession->GetRecordName().c_str());
        gEngine->AddStatisticText(" ");
    } else if (musicSession != nullptr) {
        gEngine->AddStatisticText(" ");
    }
    if (ambientSession != nullptr) {
        gEngine->AddStatisticText("Playing AmbientSound: %s", ambientSession->GetRecordName().c_str());
        ambientSession->AddStatisticText();
    }
    if (incomingAmbientSession != nullptr)
        gEngine->AddStatisticText("Stored AmbientSound: %s", incomingAmbientSession->GetRecordName().c_str());
}

// --- the frame ---------------------------------------------------------------

void Jukebox::ApplyDroneOverride()
{
    Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    if (options == nullptr)
        return;
    // Quality 2 picks the short range from the jukebox record and 0 the long one. With 1 both
    // limits become -1, their starting value; any other quality leaves the last choice in place.
    switch (options->GetQuality(Options::ambientFrequency)) {
    case 2:
        droneOverrideMin = shortOverrideMin;
        droneOverrideMax = shortOverrideMax;
        break;
    case 1:
        droneOverrideMin = droneOverrideMax = -1;
        break;
    case 0:
        droneOverrideMin = longOverrideMin;
        droneOverrideMax = longOverrideMax;
        break;
    default:
        break;
    }
}

void Jukebox::Update()
{
    TraceEngineCall("Jukebox::Update");
    // 1.
    ApplyDroneOverride();
    // 2.
    timer.Update();
    const int elapsed = timer.GetElapsedTime();
    // 3. Ambient sessions read their day or night keys when made.
    const bool day = IsDay();
    if (day != wasDay) {
        // A pending name wins over the current one because it is what will play next. In the
        // second case the name is the current one, which would be ignored without force.
        if (!pendingAmbientName.empty())
            LoadAmbientPlaylist(std::string(pendingAmbientName).c_str(), true);
        else if (!currentAmbientName.empty())
            LoadAmbientPlaylist(std::string(currentAmbientName).c_str(), true);
        wasDay = day;
    }
    // 4.
    UpdateEventEnd(elapsed);
    // 5. It may delete itself: the pointer is cleared inside.
    if (bossMusic != nullptr)
        bossMusic->Update(elapsed);
    // 6.
    if (eventMusic != nullptr) {
        // Update comes before the IsPlaying test so that, with no delay, the frame that finds the
        // music over still hands its playlist to the waiting slot before the session goes.
        // UpdateMusic below can then use it in the same frame.
        eventMusic->Update(elapsed);
        if (eventMusic != nullptr && !eventMusic->IsPlaying()) {
            DestroySession(eventMusic, __LINE__);
            FadeInMusic();
        }
    }
    // 7.
    if (musicEnabled)
        UpdateMusic(elapsed);
    // 8.
    if (ambientEnabled)
        UpdateAmbience(elapsed);
}

void Jukebox::UpdateEventEnd(int elapsed)
{
    if (!eventEnding)
        return;
    eventEndRemainingMs -= elapsed;
    // A fade of 0 ends here on the first update that has any time elapsed. If the session has
    // already gone, that closes the fade too.
    if (eventEndRemainingMs < 0 || eventMusic == nullptr) {
        eventEnding = false;
        if (eventMusic != nullptr)
            eventMusic->Stop();
        DestroySession(eventMusic, __LINE__);
        FadeInMusic();
        return;
    }
    // With 500 ms left of 2000 the music plays at 0.25 of the record's volume. The guard covers a
    // fade of 0 on a frame of no elapsed time.
    const float fraction =
        eventEndTotalMs > 0 ? static_cast<float>(eventEndRemainingMs) / static_cast<float>(eventEndTotalMs) : 0.0f;
    eventMusic->SetVolumeFraction(fraction);
}

void Jukebox::UpdateMusic(int elapsed)
{
    // 7.1
    if (fadeInPending && musicFadeLevel == 0) {
        // This has to run before the level rises off 0 below. A fade-in asked for earlier, say
        // with the level still at 1200, skips it and climbs from there.
        fadeInPending = false;
        if (logMusic)
            LogLine(0, "Jukebox Command:  Fade In");
        for (MusicSession* session : {storedMusicSession, musicSession}) {
            if (session == nullptr)
                continue;
            Hush(session);
            session->Unpause();
        }
    }
    // 7.2
    if (musicFadedOut) {
        if (musicFadeLevel >= 0)
            musicFadeLevel -= elapsed;
        if (musicFadeLevel < 0) {
            musicFadeLevel = 0;
            // During the silence the level drops below 0 again on each frame with time elapsed and
            // comes back through here, so a playlist loaded meanwhile is held too.
            Hush(musicSession);
            Hush(storedMusicSession);
        }
    } else {
        musicFadeLevel = std::min(musicFadeLevel + elapsed, musicFadeMs);
    }
    // 7.3 A fade time of 0 means silence at once, not a division by zero.
    const float multiplier =
        musicFadeMs > 0 ? static_cast<float>(musicFadeLevel) / static_cast<float>(musicFadeMs) : 0.0f;
    if (musicSession != nullptr)
        musicSession->SetFadeMultiplier(multiplier);
    // 7.4 The waiting session takes over once the current one is silent; it
    // plays at this frame's level from its first update.
    if (storedMusicSession != nullptr && (musicSession == nullptr || !musicSession->IsAnyPartPlaying())) {
        DestroySession(musicSession, __LINE__);
        musicSession = storedMusicSession;
        storedMusicSession = nullptr;
        musicSession->SetFadeMultiplier(multiplier);
    }
    // 7.5
    if (musicFadedOut && musicFadeLevel == 0)
        return;
    // A session paused by LoadMusicPlaylist is released here once it has taken over.
    if (musicSession != nullptr)
        musicSession->Unpause();
    if (storedMusicSession != nullptr)
        storedMusicSession->Update(elapsed);
    if (musicSession != nullptr)
        musicSession->Update(elapsed);
}

void Jukebox::UpdateAmbience(int elapsed)
{
    // 8.1
    if (pendingAmbientName.size() < 2 || ambientLoadDelay > 0) {
        // A name shorter than two characters counts as no request. The delay runs down whether or
        // not one waits; it starts at 0, so the first playlist loads without a wait and a later
        // one at least 11000 ms after the load before it.
        ambientLoadDelay = std::max(ambientLoadDelay - elapsed, 0);
    } else {
        currentAmbientName = pendingAmbientName;
        // A session still fading in is replaced, not left sounding unowned.
        DestroySession(incomingAmbientSession, __LINE__);
        incomingAmbientSession = CreateSession<AmbientSession>(currentAmbientName);
        if (logSounds)
            LogLine(0, "Jukebox Command:  Load Ambient Playlist: %s", currentAmbientName.c_str());
        if (incomingAmbientSession != nullptr) {
            incomingAmbientSession->SetRecordName(currentAmbientName);
            incomingAmbientSession->SetLogging(logSounds);
            // 2 x 5000 = 10000 ms, shorter than the load delay of 11000, so the crossfade is over
            // before the next playlist can load.
            ambientCrossfadeMs = 2 * ambientFadeMs;
        }
        ambientLoadDelay = kAmbientLoadDelayMs;
        pendingAmbientName.clear();
    }
    // 8.2
    if (ambientCrossfadeMs > 0)
        ambientCrossfadeMs -= elapsed;
    const float span = static_cast<float>(2 * ambientFadeMs);
    if (ambientCrossfadeMs <= 0) {
        if (incomingAmbientSession != nullptr) {
            DestroySession(ambientSession, __LINE__);
            ambientSession = incomingAmbientSession;
            incomingAmbientSession = nullptr;
            ambientSession->SetFadeMultiplier(1.0f);
        }
        ambientCrossfadeMs = 0;
    } else {
        const float remaining = static_cast<float>(ambientCrossfadeMs);
        // The two levels add up to 1: with 7500 of 10000 ms left the incoming session is at 0.25
        // and the old one at 0.75. With no old session the new one simply fades in.
        if (incomingAmbientSession != nullptr)
            incomingAmbientSession->SetFadeMultiplier(1.0f - remaining / span);
        if (ambientSession != nullptr)
            ambientSession->SetFadeMultiplier(remaining / span);
    }
    // 8.3
    if (incomingAmbientSession != nullptr)
        incomingAmbientSession->Update(elapsed);
    if (ambientSession != nullptr)
        ambientSession->Update(elapsed);
}

} // namespace GAME
