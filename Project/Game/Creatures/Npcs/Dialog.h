#pragma once

#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Game/Creatures/Npcs/Speakable.h"

namespace GAME {

class SoundManager;

// One spoken line: a text tag, an optional voice and an optional animation.
// A line without a voice (or with one that cannot play) counts as spoken for
// its silence time.
class Dialog : public Speakable
{
public:
    static constexpr int kSilenceMs = 5000;
    // The sound manager's category of voice lines.
    static constexpr int kVoiceCategory = 2;
    static constexpr int kStopFadeMs = 100;

    Dialog() = default;
    ~Dialog() override;
    // A copy has the same line, its play state and volume, but no loaded
    // sound of its own: each line unloads only what it loaded.
    Dialog(const Dialog& other);
    Dialog& operator=(const Dialog& other);

    void Update(int elapsedMs) override;
    void Speak2D(Npc* speaker, VoidCallbackFunctor* onComplete) override;
    void Speak3D(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3& position) override;
    void Stop() override;
    void SetVolumeFade(float fade) override;
    // The localized "SimpleStringFormat" of the text tag.
    std::u16string GetText() const override;
    int GetPlaybackTime() const override { return playbackTime; }
    bool IsSpeaking() const override { return speaking; }

    void SetTextTag(const char* tag) { textTag = tag != nullptr ? tag : ""; }
    void SetAudioFile(const char* file) { audioFile = file != nullptr ? file : ""; }
    void SetAnimation(const char* name) { animation = name != nullptr ? name : ""; }
    // Sets both the volume and the base volume that fades scale.
    void SetVolume(float value) { volume = baseVolume = value; }
    bool HasBeenPlayed() const { return played; }
    void SetHasBeenPlayed(bool value) { played = value; }
    // Unplayed again, with a fresh silence time.
    void Reset();

    const std::string& GetTextTag() const { return textTag; }
    const std::string& GetAudioFile() const { return audioFile; }
    const std::string& GetAnimation() const { return animation; }
    float GetVolume() const { return volume; }
    const SoundDescriptor& GetSound() const { return sound; }

private:
    void Speak(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3* position);
    // Speaking ends: the callback runs once (and is forgotten, so a later
    // Stop does not call it again).
    void OnDialogComplete();
    static SoundManager* Sounds();

    std::string textTag;
    std::string audioFile;
    int playbackTime = -1;
    std::string animation;
    int silenceTimer = kSilenceMs;
    SoundDescriptor sound;
    bool speaking = false;
    bool played = false;
    float volume = 1.0f;
    float baseVolume = 1.0f;
    VoidCallbackFunctor* completion = nullptr;
};

} // namespace GAME
