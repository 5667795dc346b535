/*
 * Plays one ambient soundscape: a looping bed renewed by crossfading into a second copy of itself,
 * and three groups of random one-shots separated by drawn gaps. Load reads names, volumes and gap
 * limits from a table, in their day or night form, and must come first, as the steps do nothing
 * without loaded sounds. Update gathers time and passes it to LoopStep and then to OneShotStep for
 * each group. The Category views let one routine serve the three groups while their state stays in
 * the session's members.
 */
#include "Engine/Audio/AmbientSession.h"

#include <cctype>
#include <cmath>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SessionSupport.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(AmbientSession, Object)

namespace {

// Degrees to radians as the one-shots place themselves (not quite pi / 180).
constexpr float kOneShotRadiansPerDegree = 0.017444445f;

// The night form of a day key: "frequentSound1" -> "nightFrequentSound1".
std::string KeyFor(bool night, const std::string& key)
{
    // Day keys pass through unchanged, and so does an empty key, which has no first letter to
    // raise.
    if (!night || key.empty())
        return key;
    // The cast to unsigned char is needed because toupper is undefined for negative character
    // values.
    return "night" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))) +
           key.substr(1);
}

} // namespace

// The view gives access to the session's own members: LoadCategory raises the count and
// OneShotStep changes the countdown through a Category passed by value. The last entry is the
// ensureLoaded flag handed to the play calls, which is off for this group alone.
AmbientSession::Category AmbientSession::GetFrequent()
{
    return Category{"Frequent",      frequentSounds,  frequent2D,     frequentCount,  frequentCountdownMs,
                    frequentMinTime, frequentMaxTime, frequentVolume, currentFrequent, false};
}

AmbientSession::Category AmbientSession::GetModerate()
{
    return Category{"Moderate",      moderateSounds,  moderate2D,     moderateCount,  moderateCountdownMs,
                    moderateMinTime, moderateMaxTime, moderateVolume, currentModerate, true};
}

AmbientSession::Category AmbientSession::GetUnique()
{
    return Category{"Unique",      uniqueSounds,  unique2D,     uniqueCount,  uniqueCountdownMs,
                    uniqueMinTime, uniqueMaxTime, uniqueVolume, currentUnique, true};
}

// Playing sounds are stopped before their data is unloaded. The three current descriptors are
// copies of entries in the lists, so they are stopped here but not unloaded separately.
AmbientSession::~AmbientSession()
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    for (const SoundDescriptor* playing : {&currentFrequent, &currentModerate, &currentUnique, &loop, &nextLoop})
        sounds->StopPlaying(*playing);
    sounds->Unload(nextLoop);
    sounds->Unload(loop);
    // Entries from count onward never loaded successfully, so the loop ends there.
    for (Category category : {GetFrequent(), GetModerate(), GetUnique()})
        for (int i = 0; i < category.count; ++i)
            sounds->Unload(category.sounds[static_cast<size_t>(i)]);
}

// Tries the numbered keys from 1 to maxCount and packs the sounds that load to the front. With
// sounds 1 and 3 given and 2 missing, they land in entries 0 and 1 and count is 2, so a random
// index below count always hits a loaded sound.
void AmbientSession::LoadCategory(const LoadTable& table, bool night, const char* soundKey, const char* force2DKey,
                                  int maxCount, Category category, bool preload)
{
    SoundManager* sounds = GetSessionSoundManager();
    for (int k = 1; k <= maxCount; ++k) {
        const std::string name = table.GetValue(KeyFor(night, NumberedKey(soundKey, k)), "");
        const bool force2D = table.GetBool(KeyFor(night, NumberedKey(force2DKey, k)), false);
        if (sounds == nullptr || name.empty())
            continue;
        // The next free entry: a name that fails to load leaves none.
        SoundDescriptor& entry = category.sounds[static_cast<size_t>(category.count)];
        if (!sounds->Load(name.c_str(), entry))
            continue;
        if (preload)
            entry.PreLoad(ResourcePriority::Normal);
        // Stored under the packed index, not under k, so the flag stays beside its sound when
        // earlier numbers were skipped.
        category.force2D[static_cast<size_t>(category.count)] = force2D;
        ++category.count;
    }
}

void AmbientSession::Load(const LoadTable& table)
{
    // Day or night is settled once, here; a session already loaded keeps its set when the time of
    // day changes. The table must also allow night sounds, or the day keys are used.
    const bool night = table.GetBool("enableNightSounds", false) && !Jukebox::Get()->IsDay();
    loopName = table.GetValue(KeyFor(night, "ambientLoop"), "");
    loopVolume = table.GetFloat(KeyFor(night, "ambientLoopVolume"), 0.0f);
    fadeMultiplier = loopVolume;
    uniqueVolume = table.GetFloat(KeyFor(night, "uniqueVolume"), 0.0f);
    moderateVolume = table.GetFloat(KeyFor(night, "moderateVolume"), 0.0f);
    frequentVolume = table.GetFloat(KeyFor(night, "frequentVolume"), 0.0f);
    frequentMinTime = table.GetInt(KeyFor(night, "frequentMinTime"), 0);
    frequentMaxTime = table.GetInt(KeyFor(night, "frequentMaxTime"), 0);
    moderateMinTime = table.GetInt(KeyFor(night, "moderateMinTime"), 0);
    moderateMaxTime = table.GetInt(KeyFor(night, "moderateMaxTime"), 0);
    uniqueMinTime = table.GetInt(KeyFor(night, "uniqueMinTime"), 0);
    uniqueMaxTime = table.GetInt(KeyFor(night, "uniqueMaxTime"), 0);

    if (SoundManager* sounds = GetSessionSoundManager(); sounds != nullptr && !loopName.empty()) {
        // The same file is loaded into two descriptors, so that the old and the new copy can sound
        // together during a crossfade. The first is needed at once and is therefore preloaded.
        if (sounds->Load(loopName.c_str(), loop)) {
            loop.loop = true;
            loop.PreLoad(ResourcePriority::Normal);
        }
        if (sounds->Load(loopName.c_str(), nextLoop))
            nextLoop.loop = true;
    }
    LoadCategory(table, night, "frequentSound%d", "force2dFrequent%d", kMaxFrequent, GetFrequent(), true);
    LoadCategory(table, night, "moderateSound%d", "force2dModerate%d", kMaxModerate, GetModerate(), true);
    // Unique sounds are not preloaded; their group asks the play call to ensure loading instead.
    LoadCategory(table, night, "uniqueSound%d", "force2dUnique%d", kMaxUnique, GetUnique(), false);

    // Needs the limits read above. Starting with a drawn gap keeps the groups from being picked
    // straight away whenever that gap is above zero.
    frequentCountdownMs = DrawGapMs(frequentMinTime, frequentMaxTime);
    moderateCountdownMs = DrawGapMs(moderateMinTime, moderateMaxTime);
    uniqueCountdownMs = DrawGapMs(uniqueMinTime, uniqueMaxTime);
    loaded = true;
}

// A sound id of -1 marks a descriptor without a sound, so the manager is not asked about it.
bool AmbientSession::Playing(const SoundDescriptor& descriptor) const
{
    const SoundManager* sounds = GetSessionSoundManager();
    return sounds != nullptr && descriptor.soundId != -1 && sounds->IsPlaying(descriptor);
}

// Short frames are saved up until kMinUpdateMs is reached, and the whole sum is then passed on, so
// no time is lost to the threshold.
void AmbientSession::Update(int ms)
{
    elapsedMs += ms;
    if (elapsedMs < kMinUpdateMs)
        return;
    const int t = elapsedMs;
    LoopStep(t);
    OneShotStep(GetUnique(), t);
    OneShotStep(GetModerate(), t);
    OneShotStep(GetFrequent(), t);
    elapsedMs = 0;
}

// Also called with 0 by SetFadeMultiplier, to apply a new volume without moving time on.
void AmbientSession::LoopStep(int t)
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr || loop.soundId == -1)
        return;
    loopTimeMs += t;
    const float volume = fadeMultiplier * loopVolume;
    // The first start happens here. Clearing startLoop keeps this branch from running again on
    // later steps.
    if (!Playing(loop) && startLoop) {
        loop.volume = volume;
        sounds->Play2D(loop, true);
        loopTimeMs = crossfadeMs = 0;
        startLoop = false;
        return;
    }
    // The first test opens a renewal; the second keeps it going after loopTimeMs has been set back
    // to 0.
    if (loopTimeMs > kLoopRenewMs || crossfadeMs > 0) {
        if (!Playing(nextLoop)) {
            nextLoop.volume = 0.0f;
            sounds->Play2D(nextLoop, true);
            // Set to 1, not 0, because a value above zero is what marks a crossfade as under way.
            crossfadeMs = 1;
            loopTimeMs = 0;
        }
        if (crossfadeMs > kLoopCrossfadeMs) {
            // The old copy is stopped and unloaded before the assignment, which would otherwise
            // lose its descriptor. The new copy then takes over as the loop at full volume.
            sounds->StopPlaying(loop);
            sounds->Unload(loop);
            loop = nextLoop;
            sounds->UpdateVolume(loop, volume);
            // A fresh sound id for the next renewal.
            nextLoop = SoundDescriptor();
            if (sounds->Load(loopName.c_str(), nextLoop))
                nextLoop.loop = true;
            loopTimeMs = crossfadeMs = 0;
        } else {
            // A linear crossfade: at a quarter of the time the old copy has 0.75 of the volume and
            // the new one 0.25, so the two always add up to the whole.
            const float f = static_cast<float>(crossfadeMs) / static_cast<float>(kLoopCrossfadeMs);
            sounds->UpdateVolume(loop, volume * (1.0f - f));
            sounds->UpdateVolume(nextLoop, f * volume);
            crossfadeMs += t;
        }
        return;
    }
    sounds->UpdateVolume(loop, volume);
}

// Moves a group through three states: playing, waiting out a gap, and picking the next sound. The
// countdown does not fall while a sound plays, so the gap is measured from its end.
void AmbientSession::OneShotStep(Category category, int t)
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr || category.count == 0)
        return;
    if (Playing(category.current)) {
        // Zero means no gap has been drawn for this sound yet; the test keeps it from being drawn
        // anew at each step.
        if (category.countdownMs == 0)
            category.countdownMs = DrawGapMs(category.minTime, category.maxTime);
        return;
    }
    if (category.countdownMs > 0) {
        // May go below zero: 50 left with a step of 100 gives -50, and the next step picks a
        // sound.
        category.countdownMs -= t;
        return;
    }
    const int index = Rand15() % category.count;
    // Works on a copy, so the position, rate and volume set below do not alter the stored entry.
    category.current = category.sounds[static_cast<size_t>(index)];
    // One unit from the listener, at its height, in a random direction.
    const WorldVec3 ears = sounds->GetEarsPosition();
    const float angle = static_cast<float>(Rand15() % 360) * kOneShotRadiansPerDegree;
    category.current.position =
        WorldVec3(ears.GetRegion(), ears.GetRegionPosition() + Vec3(std::cos(angle), 0.0f, std::sin(angle)));
    category.current.playbackRate = kPlaybackRates[Rand15() % 4];
    category.current.volume = category.volume;
    if (logSounds)
        LogLine(0, "%s: %s         Volume: %f", category.label, category.current.GetFileName(),
                static_cast<double>(category.volume));
    const bool played = category.force2D[static_cast<size_t>(index)]
                            ? sounds->Play2D(category.current, category.ensureLoaded)
                            : sounds->Play3D(category.current, category.ensureLoaded);
    // Seen playing at the next update, it draws its gap; a refused play
    // leaves the countdown run out, so the next update picks again.
    if (played)
        category.countdownMs = 0;
}

void AmbientSession::SetFadeMultiplier(float value)
{
    fadeMultiplier = value;
    if (SoundManager* sounds = GetSessionSoundManager())
        for (Category category : {GetFrequent(), GetModerate(), GetUnique()})
            if (value <= category.volume)
                sounds->UpdateVolume(category.current, value);
    LoopStep(0);
}

// A positive time fades the sounds out, and zero or less cuts them off. Nothing is unloaded here;
// that is left to the destructor.
void AmbientSession::Stop(int ms)
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    for (const SoundDescriptor* playing : {&currentFrequent, &currentModerate, &currentUnique, &loop, &nextLoop}) {
        if (ms > 0)
            sounds->FadeSound(playing->soundId, ms, 0, false);
        else
            sounds->StopPlaying(*playing);
    }
}

void AmbientSession::SetLoopVolume(float value)
{
    loopVolume = value;
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->UpdateVolume(loop, value);
}

// Changes the sound now playing and, through the stored value, the ones picked later. The moderate
// and unique setters follow the same pattern.
void AmbientSession::SetFrequentVolume(float value)
{
    frequentVolume = value;
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->UpdateVolume(currentFrequent, value);
}

void AmbientSession::SetModerateVolume(float value)
{
    moderateVolume = value;
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->UpdateVolume(currentModerate, value);
}

void AmbientSession::SetUniqueVolume(float value)
{
    uniqueVolume = value;
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->UpdateVolume(currentUnique, value);
}

// The countdown is shown in seconds, cut to a whole number plus one, so 2500 ms reads as 3 and the
// last second reads as 1.
void AmbientSession::AddStatisticText() const
{
    if (gEngine == nullptr)
        return;
    gEngine->AddStatisticText("     Loop: %s", loopName.c_str());
    const struct
    {
        const char* label;
        const SoundDescriptor& current;
        int countdownMs;
    } lines[] = {{"Unique", currentUnique, uniqueCountdownMs},
                 {"Moderate", currentModerate, moderateCountdownMs},
                 {"Frequent", currentFrequent, frequentCountdownMs}};
    for (const auto& line : lines) {
        if (Playing(line.current))
            gEngine->AddStatisticText("     %s: %s", line.label, line.current.GetFileName());
        else
            gEngine->AddStatisticText("     %s: Countdown %d", line.label, line.countdownMs / 1000 + 1);
    }
}

} // namespace GAME
