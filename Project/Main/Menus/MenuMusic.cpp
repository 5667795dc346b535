/*
 * Plays the menu theme over an ambience and swaps the theme for one of two credits tracks on
 * request. The constructor loads the tracks and Start sets theme and ambience going. From then on
 * Update has to run regularly, since the theme volume moves towards its target nowhere else.
 * Without a sound manager nothing is played, yet the volume state still advances.
 */
#include "Main/Menus/MenuMusic.h"

#include <cmath>
#include <cstdlib>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineLog.h"
#include "Engine/Framework/Options.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

MenuMusic::MenuMusic() : sound(gEngine != nullptr ? gEngine->GetSoundManager() : nullptr)
{
    for (int i = 0; i < kTrackCount; ++i) {
        // kUnused is skipped here and left out of the track lists below, so its descriptor is
        // never loaded.
        if (i == kUnused || sound == nullptr)
            continue;
        sound->Load(kTrackFiles[i], tracks[i]);
        if (i == kTheme || i == kCredits || i == kRock)
            tracks[i].volumeSet = 1;
    }
}

MenuMusic::~MenuMusic() = default;

bool MenuMusic::IsPlaying(int track) const
{
    // The soundId test comes before the query, so a track holding no sound counts as silent. The
    // index itself is not checked and must stay below kTrackCount.
    return sound != nullptr && tracks[track].soundId >= 0 && sound->IsPlaying(tracks[track]);
}

int MenuMusic::ChosenCreditsTrack() const
{
    return UseRockCreditsMusic() ? kRock : kCredits;
}

void MenuMusic::Start()
{
    if (sound == nullptr)
        return;
    tracks[kTheme].loop = false;
    sound->Play2D(tracks[kTheme], false);
    // Loaded here if need be: the menus have only just asked for it, and a bed that is not
    // ready would never start.
    tracks[kAmbience].loop = true;
    sound->Play2D(tracks[kAmbience], true);
}

void MenuMusic::Update()
{
    timer.Update();
    // At 0.0004 per millisecond the theme goes from 1 to 0 in 2500 ms, as long as kCreditsFade. A
    // 50 ms frame gives a step of 0.02.
    const float step = static_cast<float>(timer.GetElapsedTime()) * kThemeStepPerMillisecond;
    if (themeVolume != themeTarget) {
        // A remainder below one step snaps to the target; otherwise the volume would swing around
        // it without ever being equal.
        if (std::fabs(themeTarget - themeVolume) < step)
            themeVolume = themeTarget;
        else
            themeVolume += themeTarget > themeVolume ? step : -step;
    }
    // Only a change reaches the sound: the volume it plays at is the last one given.
    if (IsPlaying(kTheme) && themeVolume != appliedThemeVolume) {
        // appliedThemeVolume starts at -1, which no real volume equals, so the first update with
        // the theme playing goes through.
        sound->UpdateVolume(tracks[kTheme], themeVolume);
        appliedThemeVolume = themeVolume;
    }
    // A chosen track that is not sounding yet, or has ended, is asked for again on each update.
    if (creditsPlaying && sound != nullptr) {
        const int chosen = ChosenCreditsTrack();
        if (!IsPlaying(chosen)) {
            tracks[chosen].loop = true;
            sound->Play2D(tracks[chosen], false);
        }
    }
}

void MenuMusic::StartCredits()
{
    creditsPlaying = true;
    themeTarget = 0.0f;
    if (sound == nullptr)
        return;
    const int chosen = ChosenCreditsTrack();
    tracks[chosen].loop = true;
    sound->Play2D(tracks[chosen], false);
}

void MenuMusic::StopCredits()
{
    // With this flag still set, Update would start the track again once the fade had ended.
    creditsPlaying = false;
    themeTarget = 1.0f;
    if (IsPlaying(kCredits))
        sound->FadeSound(tracks[kCredits].soundId, kCreditsFade, 0, false);
    else if (IsPlaying(kRock))
        sound->FadeSound(tracks[kRock].soundId, kCreditsFade, 0, false);
}

void MenuMusic::FadeOutAll()
{
    if (sound == nullptr)
        return;
    // Loaded tracks that are silent have nothing to fade and are unloaded at once.
    for (int track : {kAmbience, kTheme, kCredits, kRock}) {
        if (IsPlaying(track))
            sound->FadeSound(tracks[track].soundId, kCreditsFade, 5, true);
        else if (tracks[track].soundId >= 0)
            sound->Unload(tracks[track]);
    }
}

void MenuMusic::Stop(int fadeMilliseconds)
{
    if (sound == nullptr)
        return;
    for (int track : {kTheme, kCredits, kRock, kAmbience}) {
        if (fadeMilliseconds > 0) {
            sound->FadeSound(tracks[track].soundId, fadeMilliseconds, 0, true);
        } else {
            sound->StopPlaying(tracks[track]);
            if (tracks[track].soundId >= 0)
                sound->Unload(tracks[track]);
        }
    }
}

bool UseRockCreditsMusic(bool rockOption, bool completedLevel, const std::string& dateText)
{
    if (rockOption)
        return true;
    // The length test keeps substr(6, 2) inside the text; a shorter date leaves the ordinary
    // track.
    if (!completedLevel || dateText.size() < 8)
        return false;
    // "07/04/06" gives month 7 and year 6 and passes, "06/30/06" fails on the month, and
    // "01/02/07" passes on the year alone.
    const int month = std::atoi(dateText.substr(0, 2).c_str());
    const int year = std::atoi(dateText.substr(6, 2).c_str());
    // July 2006 or later: the year decides first, the month only within it.
    return year > 6 || (year == 6 && month >= 7);
}

bool UseRockCreditsMusic()
{
    // Static, so the date is read on the first call and stays the same for the rest of the run.
    static const std::string date = EngineLog::GetDateText();
    const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    const bool rock = options != nullptr && options->GetBool(Options::rockOn);
    const bool completed = gGameEngine != nullptr && gGameEngine->GetPlayerCompletedLevel();
    return UseRockCreditsMusic(rock, completed, date);
}

} // namespace GAME
