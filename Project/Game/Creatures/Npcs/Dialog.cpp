/*
 * Plays one line through the sound manager and finds out when it ends. Speak loads and starts the
 * voice and keeps the callback; Update then polls the sound, or counts down the silence time when
 * no voice plays, and ends the line through OnDialogComplete, which Stop calls directly. The
 * speaking flag chooses between the two paths, so it is set only once a voice has a play length.
 */
#include "Game/Creatures/Npcs/Dialog.h"

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Creatures/Npc.h"

namespace GAME {

SoundManager* Dialog::Sounds()
{
    return gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
}

Dialog::~Dialog()
{
    if (SoundManager* sounds = Sounds(); sounds != nullptr && sound.soundId != -1)
        sounds->Unload(sound);
}

// speaking and completion also start at their defaults, so a line copied in mid-speech is idle and
// does not hold the original's callback.
Dialog::Dialog(const Dialog& other)
    : Speakable(other),
      textTag(other.textTag),
      audioFile(other.audioFile),
      playbackTime(other.playbackTime),
      animation(other.animation),
      silenceTimer(other.silenceTimer),
      played(other.played),
      volume(other.volume),
      baseVolume(other.baseVolume)
{
}

Dialog& Dialog::operator=(const Dialog& other)
{
    if (this == &other)
        return *this;
    // The old voice has to be unloaded while its descriptor is still here; the next assignment
    // overwrites it.
    if (SoundManager* sounds = Sounds(); sounds != nullptr && sound.soundId != -1)
        sounds->Unload(sound);
    sound = SoundDescriptor();
    textTag = other.textTag;
    audioFile = other.audioFile;
    playbackTime = other.playbackTime;
    animation = other.animation;
    silenceTimer = other.silenceTimer;
    speaking = false;
    played = other.played;
    volume = other.volume;
    baseVolume = other.baseVolume;
    // A callback still pending is dropped here without being called.
    completion = nullptr;
    return *this;
}

void Dialog::Reset()
{
    // A voice in progress goes on: speaking, sound and completion are left alone.
    playbackTime = -1;
    played = false;
    silenceTimer = kSilenceMs;
}

std::u16string Dialog::GetText() const
{
    LocalizationManager* text = LocalizationManager::Instance();
    if (text == nullptr)
        return std::u16string();
    const char16_t* localized = text->Localize("SimpleStringFormat", textTag);
    return localized != nullptr ? std::u16string(localized) : std::u16string();
}

void Dialog::Speak2D(Npc* speaker, VoidCallbackFunctor* onComplete)
{
    Speak(speaker, onComplete, nullptr);
}

void Dialog::Speak3D(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3& position)
{
    Speak(speaker, onComplete, &position);
}

void Dialog::Speak(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3* position)
{
    // A line still speaking ignores the call, and the new onComplete is neither kept nor called.
    if (speaking)
        return;
    playbackTime = -1;
    completion = onComplete;
    speaking = false;
    SoundManager* sounds = Sounds();
    if (!audioFile.empty() && sounds != nullptr) {
        sounds->Unload(sound);
        sound = SoundDescriptor();
        sounds->Load(audioFile.c_str(), sound);
        sound.volume = volume;
        sound.volumeSet = kVoiceCategory;
        if (position != nullptr) {
            sound.position = *position;
            sounds->Play3D(sound, true);
        } else {
            sounds->Play2D(sound, true);
        }
        // A length of -1 is taken as a voice that did not start: speaking stays false and Update
        // uses the silence timer instead.
        playbackTime = sounds->PlayLength(sound);
        speaking = playbackTime != -1;
    }
    played = true;
    if (speaker != nullptr) {
        if (AnimationSet* set = speaker->GetAnimationSet(); set != nullptr) {
            AnimationSet_Type type = AnimationSet::GetAnimTextAsType(animation);
            // A name that gives no animation type still makes the speaker chat.
            if (type == AnimationSet_TypeNone)
                type = AnimationSet_TypeChat;
            set->PlayAnimation(*speaker, type, Name::noName, 1.0f, true, 0);
        }
    }
}

void Dialog::Update(int elapsedMs)
{
    bool finished = false;
    if (speaking) {
        SoundManager* sounds = Sounds();
        // Losing the sound manager also ends the line, so the caller is not left waiting.
        finished = sounds == nullptr || !sounds->IsPlaying(sound);
    } else {
        // A fresh 5000 ms runs out after two updates of 2500 ms.
        silenceTimer -= elapsedMs;
        finished = silenceTimer <= 0;
    }
    // An idle line has no callback, so its spent timer does not complete it again on later
    // updates.
    if (finished && completion != nullptr)
        OnDialogComplete();
}

void Dialog::Stop()
{
    if (speaking) {
        if (SoundManager* sounds = Sounds(); sounds != nullptr)
            sounds->FadeSound(sound.soundId, kStopFadeMs, 0, false);
    }
    // Completion does not wait for the fade, and a silent line completes here too.
    OnDialogComplete();
}

void Dialog::SetVolumeFade(float fade)
{
    // Scales the base volume, so fades do not compound: with a base of 0.8, fades of 0.5 and then
    // 1.0 give 0.4 and then 0.8.
    volume = fade * baseVolume;
    if (speaking) {
        if (SoundManager* sounds = Sounds(); sounds != nullptr)
            sounds->UpdateVolume(sound, volume);
    }
}

void Dialog::OnDialogComplete()
{
    // The state is cleared before the call, so the callback may speak this line again without its
    // new callback being wiped.
    speaking = false;
    VoidCallbackFunctor* callback = completion;
    completion = nullptr;
    if (callback != nullptr)
        callback->Call(nullptr);
}

} // namespace GAME
