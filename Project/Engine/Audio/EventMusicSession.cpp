/*
 * Plays one piece of event music through the session sound manager and tells the jukebox when it
 * is over. Load reads the record and must come before Play, which starts the sound. From then on
 * Update waits while the sound plays, hands the follow-up playlist to the jukebox on the first
 * silent update and counts the delay down; IsPlaying answers false once both sound and delay are
 * done.
 */
#include "Engine/Audio/EventMusicSession.h"

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SessionSupport.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(EventMusicSession, Object)

EventMusicSession::~EventMusicSession()
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    if (MusicPlays())
        sounds->FadeSound(music.soundId, kEndFadeMs, 0, false);
    // Released once the fade has ended it.
    sounds->Unload(music);
}

void EventMusicSession::Load(const LoadTable& table)
{
    eventMusicName = table.GetValue("eventMusicName", "");
    randomMusicPak = table.GetValue("randomMusicPak", "");
    baseVolume = volume = table.GetFloat("volume", 0.0f);
    delayRemainingMs = table.GetInt("delayTime", 0) * 1000;
    ambientFadeMs = static_cast<int32_t>(table.GetFloat("AmbientFadeTime", kDefaultAmbientFadeSeconds) * 1000.0f);
    SoundManager* sounds = GetSessionSoundManager();
    loaded = sounds != nullptr && sounds->Load(eventMusicName.c_str(), music);
    // UseEffectsVolume overrides this, so it has to be called after Load.
    music.volumeSet = 1;
}

bool EventMusicSession::MusicPlays() const
{
    const SoundManager* sounds = GetSessionSoundManager();
    return sounds != nullptr && music.soundId != -1 && sounds->IsPlaying(music);
}

void EventMusicSession::Play()
{
    music.volume = volume;
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->Play2D(music, true);
    started = true;
}

void EventMusicSession::Stop()
{
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->StopPlaying(music);
}

void EventMusicSession::SetVolumeFraction(float fraction)
{
    // Scaled from the record's volume, not the last one, so repeated calls do not compound: 0.8
    // with 0.5 and then 0.25 gives 0.4 and 0.2.
    volume = fraction * baseVolume;
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->UpdateVolume(music, volume);
}

void EventMusicSession::AttemptToUnpause()
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    if (MusicPlays()) {
        sounds->UpdateVolume(music, volume);
    } else {
        music.volume = volume;
        sounds->Play2D(music, true);
    }
}

bool EventMusicSession::IsPlaying() const
{
    return MusicPlays() || delayRemainingMs > 0;
}

void EventMusicSession::Update(int ms)
{
    if (MusicPlays())
        return;
    delayRemainingMs -= ms;
    if (started) {
        // Cleared first so the playlist is asked for once per Play. HasInstantiated keeps this
        // from creating a jukebox through Get.
        started = false;
        if (Jukebox::HasInstantiated())
            Jukebox::Get()->LoadMusicPlaylist(randomMusicPak.c_str());
    }
}

} // namespace GAME
