#pragma once

#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Timer.h"

namespace GAME {

class SoundManager;

// The front end's sounds: the menu theme (once) over the title ambience
// (looping), and the credits track that replaces the theme while the credits
// run.
class MenuMusic
{
public:
    enum Track : int
    {
        kTheme = 0,
        kUnused = 1,
        kCredits = 2,
        kRock = 3,
        kAmbience = 4,
        kTrackCount = 5,
    };

    MenuMusic();
    ~MenuMusic();
    MenuMusic(const MenuMusic&) = delete;
    MenuMusic& operator=(const MenuMusic&) = delete;

    void Start();
    void Update();
    void StartCredits();
    void StopCredits();
    void FadeOutAll();
    void Stop(int fadeMilliseconds);
    void MuteTheme() { themeTarget = 0.0f; }
    void UnmuteTheme() { themeTarget = 1.0f; }

    float GetThemeVolume() const { return themeVolume; }
    float GetThemeTarget() const { return themeTarget; }
    bool AreCreditsPlaying() const { return creditsPlaying; }
    const SoundDescriptor& GetTrack(int track) const { return tracks[track]; }

    static constexpr float kThemeStepPerMillisecond = 0.0004f;
    static constexpr int kCreditsFade = 2500;
    static constexpr const char* kTrackFiles[kTrackCount] = {
        "Music/Zirad/Event/Mediterranean Area 1/Mus_Event_Mediterranean1_01.mp3", "",
        "Music/Credits/KV_Credits.mp3", "Music/Credits/KV_Rock.mp3",
        "Sounds/Zirad/Ambient/TitleScreen/TitleScreen_Ambience.wav"};

private:
    int ChosenCreditsTrack() const;
    bool IsPlaying(int track) const;

    SoundManager* sound;
    SoundDescriptor tracks[kTrackCount];
    SystemTimer timer;
    bool creditsPlaying = false;
    float themeTarget = 1.0f;
    float themeVolume = 1.0f;
    float appliedThemeVolume = -1.0f;
};

// Whether the credits play the rock track: chosen in the options, or earned
// by winning the game on a date from July 2006 on ("MM/DD/YY").
bool UseRockCreditsMusic();
bool UseRockCreditsMusic(bool rockOption, bool completedLevel, const std::string& dateText);

} // namespace GAME
