/*
 * Declares the actions by which a trigger changes what the player hears and sees, where the player
 * stands and what time it is. Settings are plain strings and numbers that have to be in place
 * before Fire, which carries out the effect. All of these classes answer false to CanReFire, and
 * all but the screen shake and the time of day answer true to WaitForDialog. Most derive straight
 * from TriggerAction; the positioned sound goes through TriggerEntityAction instead, with separate
 * steps for being ready and for applying. The two sound actions also keep an id between calls, so
 * they carry state beyond their settings.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Triggers/TriggerAction.h"
#include "Game/Quests/Triggers/TriggerEntityAction.h"

namespace GAME {

// What a trigger does to the scene around the player: music and sounds,
// screen fades and shakes, teleporting the player, the time of day.

class Action_LoadAmbientPlaylist : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_LoadAmbientPlaylist)

public:
    explicit Action_LoadAmbientPlaylist(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LoadAmbientPlaylist"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetPlaylist() const { return playlist; }
    // Copies the name without checking it, so an empty or unknown playlist is accepted here and
    // has to be dealt with when the action fires.
    void SetPlaylist(const std::string& value) { playlist = value; }

protected:
    Action_LoadAmbientPlaylist();

private:
    std::string playlist;
};

// Holds the same data as the ambient and event music actions. Only the class tells the three
// apart, so choosing the wrong one compiles without complaint and affects the wrong kind of music.
class Action_LoadMusicPlaylist : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_LoadMusicPlaylist)

public:
    explicit Action_LoadMusicPlaylist(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LoadMusicPlaylist"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetPlaylist() const { return playlist; }
    void SetPlaylist(const std::string& value) { playlist = value; }

protected:
    Action_LoadMusicPlaylist();

private:
    std::string playlist;
};

// Has no settings of its own, not even a fade length, unlike Action_FadeOutEventMusic.
// SerializeChildProperties is still overridden, as in the other actions.
class Action_FadeInMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_FadeInMusic)

public:
    explicit Action_FadeInMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FadeInMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

protected:
    Action_FadeInMusic();
};

// Kept as a class separate from the fade-in rather than a flag on one class, so a trigger picks
// the direction by the type of action it holds.
class Action_FadeOutMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_FadeOutMusic)

public:
    explicit Action_FadeOutMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FadeOutMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

protected:
    Action_FadeOutMusic();
};

// Event music has its own pair of actions, this one to load it and Action_FadeOutEventMusic to end
// it, separate from those for ordinary music.
class Action_LoadEventMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_LoadEventMusic)

public:
    explicit Action_LoadEventMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LoadEventMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetPlaylist() const { return playlist; }
    void SetPlaylist(const std::string& value) { playlist = value; }

protected:
    Action_LoadEventMusic();

private:
    std::string playlist;
};

class Action_FadeOutEventMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_FadeOutEventMusic)

public:
    explicit Action_FadeOutEventMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FadeOutEventMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetTimeInSecs() const { return timeInSecs; }
    // Stores the length unchecked, negative values included. As a float it can hold fractions, so
    // 1.5 stays a second and a half.
    void SetTimeInSecs(float value) { timeInSecs = value; }

protected:
    Action_FadeOutEventMusic();

private:
    float timeInSecs = 0.0f;
};

class Action_PlaySoundEffect : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_PlaySoundEffect)

public:
    explicit Action_PlaySoundEffect(unsigned id, Trigger* parent = nullptr);
    // The two classes here that declare a destructor are the two that hold a soundId; the rest
    // have only settings, which clean up after themselves.
    ~Action_PlaySoundEffect() override;
    const char* GetNameOfClass() const override { return "Action_PlaySoundEffect"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetSoundEffect() const { return soundEffect; }
    // Call this before the action is first used. It changes the record name alone and leaves
    // soundId as it is, and a sound once made is kept.
    void SetSoundEffect(const std::string& value) { soundEffect = value; }

protected:
    Action_PlaySoundEffect();

private:
    std::string soundEffect;
    // The sound made from the record on first use, kept from then on.
    uint32_t soundId = 0;
};

// Splits its work in two: ReadyToApply tells whether the sound can be played yet, and
// ApplyToEntities does the part that needs the entities. Code that needs an entity to be present
// belongs in the second step.
class Action_Play3DSound : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_Play3DSound)

public:
    explicit Action_Play3DSound(unsigned id, Trigger* parent = nullptr);
    ~Action_Play3DSound() override;
    const char* GetNameOfClass() const override { return "Action_Play3DSound"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetEntity() const { return entity; }
    // An empty name is a valid setting and not an error: the local player then stands in, through
    // playerId.
    void SetEntity(const std::string& value) { entity = value; }
    const std::string& GetSoundEffect() const { return soundEffect; }
    void SetSoundEffect(const std::string& value) { soundEffect = value; }

protected:
    Action_Play3DSound();
    // Protected, as is ApplyToEntities, so outside code starts the action through Fire and cannot
    // skip the readiness check by calling the second step itself.
    bool ReadyToApply() override;
    void ApplyToEntities() override;

private:
    std::string entity;
    std::string soundEffect;
    // This and the three fields below are working state without accessors, all starting at 0. They
    // hold ids rather than pointers, so they keep no object alive.
    uint32_t soundId = 0;
    // The local player stands in for an empty entity name.
    uint32_t playerId = 0;
    uint32_t targetId = 0;
    // Where the sound plays, chosen when it is ready.
    uint32_t placeId = 0;
};

class Action_ScreenFade : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_ScreenFade)

public:
    explicit Action_ScreenFade(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ScreenFade"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetFadeInOutInSecs() const { return fadeInOutInSecs; }
    // One number is stored for both the fade in and the fade out, so the two cannot be given
    // different lengths. The blackout has its own field.
    void SetFadeInOutInSecs(float value) { fadeInOutInSecs = value; }
    float GetBlackoutInSecs() const { return blackoutInSecs; }
    void SetBlackoutInSecs(float value) { blackoutInSecs = value; }

protected:
    Action_ScreenFade();

private:
    float fadeInOutInSecs = 0.0f;
    // With both lengths at 0 until set, a new action describes a fade that takes no time, so a
    // visible one needs at least one of them set.
    float blackoutInSecs = 0.0f;
};

class Action_ScreenShake : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_ScreenShake)

public:
    explicit Action_ScreenShake(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ScreenShake"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    // False, unlike the screen fade, so the two answer differently when used in the same trigger.
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    int GetDuration() const { return duration; }
    void SetDuration(int value) { duration = value; }
    int GetAmplitude() const { return amplitude; }
    void SetAmplitude(int value) { amplitude = value; }

protected:
    Action_ScreenShake();

private:
    // A whole number, unlike the float lengths of the fades, and its name states no unit. Do not
    // carry a value over from the fade actions without checking how Fire reads it.
    int duration = 0;
    int amplitude = 0;
};

// The destination is made of four separate fields. Set all of them before firing: changing only
// the region leaves the old coordinates in place, and together they would name a different spot.
class Action_TeleportPlayer : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_TeleportPlayer)

public:
    explicit Action_TeleportPlayer(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_TeleportPlayer"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetTeleportXCoord() const { return xCoord; }
    void SetTeleportXCoord(float value) { xCoord = value; }
    float GetTeleportYCoord() const { return yCoord; }
    void SetTeleportYCoord(float value) { yCoord = value; }
    float GetTeleportZCoord() const { return zCoord; }
    void SetTeleportZCoord(float value) { zCoord = value; }
    int GetRegionId() const { return regionId; }
    void SetRegionId(int value) { regionId = value; }

protected:
    Action_TeleportPlayer();

private:
    float xCoord = 0.0f;
    float yCoord = 0.0f;
    float zCoord = 0.0f;
    // Starts at 0, as do the coordinates, so a destination that was never set looks the same as
    // one set to all zeros.
    int regionId = 0;
};

class Action_SetTimeOfDay : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_SetTimeOfDay)

public:
    explicit Action_SetTimeOfDay(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_SetTimeOfDay"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetTimeOfDay() const { return timeOfDay; }
    // No range check or wrapping is done here: a value such as 25 is stored as 25.
    void SetTimeOfDay(float value) { timeOfDay = value; }
    int GetEnableTimeProgression() const { return enableTimeProgression; }
    void SetEnableTimeProgression(int value) { enableTimeProgression = value; }

protected:
    Action_SetTimeOfDay();

private:
    float timeOfDay = 0.0f;
    // An int used as a switch, on by default. The setter keeps whatever number it gets, so code
    // that reads it should not assume that only 0 and 1 occur. Setting the time leaves this field
    // alone.
    int enableTimeProgression = 1;
};

} // namespace GAME
