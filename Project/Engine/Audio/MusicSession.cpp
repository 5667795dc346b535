/*
 * Plays a piece of music assembled at run time from a drone, melodies and percussion named in a
 * record. Load reads the record, loads the sounds and draws the first gaps; Update then gathers
 * time and runs the drone, melody and percussion steps in that order. Each part has a countdown
 * that is drawn while its sound plays and runs down once the sound has ended. The parts depend on
 * each other: melodies need a playing drone, percussion needs both, and droneTimeMs limits how
 * late either may join. Volumes are scaled by fadeMultiplier, which is set from outside.
 */
#include "Engine/Audio/MusicSession.h"

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SessionSupport.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(MusicSession, Object)

namespace {

// Loads a non-empty name into the descriptor as a queued music sound; true
// when it loaded.
bool LoadPart(SoundManager* sounds, const std::string& name, SoundDescriptor& descriptor)
{
    if (sounds == nullptr || name.empty() || !sounds->Load(name.c_str(), descriptor))
        return false;
    descriptor.PreLoad(ResourcePriority::Normal);
    descriptor.volumeSet = 1;
    return true;
}

} // namespace

// The fade is requested while the sounds are still loaded. Only the loaded entries are unloaded,
// because currentMelody and currentPercussion are copies assigned from them.
MusicSession::~MusicSession()
{
    FadeOutAll();
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    sounds->Unload(drone);
    for (int i = 0; i < melodyCount; ++i)
        sounds->Unload(melodies[static_cast<size_t>(i)]);
    for (int i = 0; i < percussionCount; ++i)
        sounds->Unload(percussions[static_cast<size_t>(i)]);
}

void MusicSession::Load(const LoadTable& table)
{
    SoundManager* sounds = GetSessionSoundManager();
    droneName = table.GetValue("Drone", "");
    // The mode follows from the name alone: a drone that is named but fails to load does not
    // switch the session to playing without one.
    noDrone = droneName.empty();
    randomizeMelodies = table.GetBool("randomizeMelodies", true);
    // The record numbers its parts from 1, the arrays from 0: Melody1 and melodyVolume1 go to
    // entry 0. A volume that is left out is 0, which is silent.
    for (int k = 0; k < kMaxParts; ++k) {
        const size_t i = static_cast<size_t>(k);
        melodyNames[i] = table.GetValue(NumberedKey("Melody%d", k + 1), "");
        percussionNames[i] = table.GetValue(NumberedKey("Percussion%d", k + 1), "");
        melodyVolumes[i] = table.GetFloat(NumberedKey("melodyVolume%d", k + 1), 0.0f);
    }
    percussionMinTime = table.GetInt("percussionMinTime", 0);
    percussionMaxTime = table.GetInt("percussionMaxTime", 0);
    melodyMinTime = table.GetInt("melodyMinTime", 0);
    melodyMaxTime = table.GetInt("melodyMaxTime", 0);
    droneMinTime = table.GetInt("droneMinTime", 0);
    droneMaxTime = table.GetInt("droneMaxTime", 0);
    percussionVolume = table.GetFloat("percussionVolume", 0.0f);
    droneVolume = table.GetFloat("droneVolume", 0.0f);

    LoadPart(sounds, droneName, drone);
    // Melody k of the record goes to entry k; the counts bound the entries
    // used, so the names are expected without gaps.
    for (size_t i = 0; i < melodies.size(); ++i)
        if (LoadPart(sounds, melodyNames[i], melodies[i]))
            ++melodyCount;
    for (size_t i = 0; i < percussions.size(); ++i)
        if (LoadPart(sounds, percussionNames[i], percussions[i]))
            ++percussionCount;

    // Each part begins with a gap, so nothing starts during Load. The draws come after the ranges
    // have been read from the table.
    droneCountdownMs = DrawDroneGap();
    melodyCountdownMs = DrawGapMs(melodyMinTime, melodyMaxTime);
    percussionCountdownMs = DrawGapMs(percussionMinTime, percussionMaxTime);
    loaded = true;
}

int MusicSession::DrawDroneGap() const
{
    if (Jukebox::HasInstantiated()) {
        const Jukebox* jukebox = Jukebox::Get();
        // A minimum of -1 means that no override is set, and the record's own range applies.
        if (jukebox->GetDroneOverrideMin() != -1)
            return DrawGapMs(jukebox->GetDroneOverrideMin(), jukebox->GetDroneOverrideMax());
    }
    return DrawGapMs(droneMinTime, droneMaxTime);
}

bool MusicSession::Playing(const SoundDescriptor& descriptor) const
{
    const SoundManager* sounds = GetSessionSoundManager();
    // A descriptor with sound id -1 has no sound to ask about and counts as silent, as does
    // everything when there is no sound manager.
    return sounds != nullptr && descriptor.soundId != -1 && sounds->IsPlaying(descriptor);
}

bool MusicSession::DronePlays() const
{
    // Here currentMelody is the sound that DroneStep started in place of the drone.
    if (noDrone)
        return melodyCount > 0 && Playing(currentMelody);
    return Playing(drone);
}

bool MusicSession::IsAnyPartPlaying() const
{
    return DronePlays() || Playing(currentMelody) || Playing(currentPercussion);
}

void MusicSession::FadeOutAll()
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    for (const SoundDescriptor* part : {&drone, &currentMelody, &currentPercussion})
        if (Playing(*part))
            sounds->FadeSound(part->soundId, kFadeOutMs, 0, false);
}

// The volume is passed on as given. Callers that want the fade applied multiply it in beforehand,
// and the stored part volumes stay unchanged.
void MusicSession::Remix(SoundDescriptor& descriptor, float volume)
{
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->UpdateVolume(descriptor, volume);
}

void MusicSession::Update(int ms)
{
    // Time spent paused is dropped, so the countdowns go on from where they were.
    if (paused)
        return;
    elapsedMs += ms;
    if (elapsedMs < kMinUpdateMs)
        return;
    // The steps receive all the gathered time, not just the minimum: three updates of 90 ms run
    // one step of 270 ms.
    const int t = elapsedMs;
    // The drone goes first because the other two steps ask whether it plays and how long it has
    // played.
    DroneStep(t);
    MelodyStep(t);
    PercussionStep(t);
    elapsedMs = 0;
}

void MusicSession::DroneStep(int t)
{
    SoundManager* sounds = GetSessionSoundManager();
    const SoundDescriptor* watched = noDrone ? (melodyCount > 0 ? &currentMelody : nullptr) : &drone;
    if (watched != nullptr && Playing(*watched)) {
        droneTimeMs += t;
        // Zero marks a gap that was used up, so the next one is drawn while the sound still plays.
        // It starts to run down only after the sound has ended.
        if (droneCountdownMs == 0)
            droneCountdownMs = DrawDroneGap();
        if (fadeMultiplier != 1.0f)
            Remix(drone, fadeMultiplier * droneVolume);
        return;
    }
    if (droneCountdownMs > 0) {
        if (fadeMultiplier != 1.0f)
            Remix(drone, fadeMultiplier * droneVolume);
        // A shorter override range than the gap drawn takes effect at once.
        if (Jukebox::HasInstantiated()) {
            const Jukebox* jukebox = Jukebox::Get();
            const int overrideMax = jukebox->GetDroneOverrideMax();
            // The ranges are in seconds and the countdown in milliseconds: with an override
            // maximum of 5, a remaining 60000 exceeds 5000 and is drawn again. The long long
            // factor keeps the product from overflowing.
            if (overrideMax != -1 && static_cast<long long>(droneCountdownMs) > overrideMax * 1000LL)
                droneCountdownMs = DrawGapMs(jukebox->GetDroneOverrideMin(), overrideMax);
        }
        droneCountdownMs -= t;
        return;
    }
    // The last subtraction can go below zero, as 150 - 200 = -50 does. The countdown must be
    // exactly 0 for the next gap to be drawn once the sound plays.
    droneCountdownMs = 0;
    drone.volume = fadeMultiplier * droneVolume;
    if (sounds != nullptr) {
        if (!noDrone) {
            if (logMusic)
                LogLine(0, "Drone: %s         Volume: %f", drone.GetFileName(), static_cast<double>(drone.volume));
            sounds->Play2D(drone, true);
        } else if (melodyCount > 0) {
            // Without a drone the choice is random, whatever randomizeMelodies says.
            const int index = Rand15() % melodyCount;
            currentMelody = melodies[static_cast<size_t>(index)];
            currentMelody.volume = melodyVolumes[static_cast<size_t>(index)] * fadeMultiplier;
            sounds->Play2D(currentMelody, true);
        }
    }
    // A new start reopens the time window in which melodies and percussion may join.
    droneTimeMs = 0;
}

void MusicSession::MelodyStep(int t)
{
    // Without a drone, DroneStep picks and starts the melodies, so a second choice here would
    // replace the one it made.
    if (melodyCount == 0 || noDrone)
        return;
    if (Playing(currentMelody)) {
        if (melodyCountdownMs == 0)
            melodyCountdownMs = DrawGapMs(melodyMinTime, melodyMaxTime);
        if (fadeMultiplier != 1.0f)
            Remix(currentMelody, fadeMultiplier * melodyVolumes[static_cast<size_t>(melodyIndex)]);
        return;
    }
    if (melodyCountdownMs <= 0) {
        melodyCountdownMs = 0;
        // In fixed order the index moves on before it is used: from its initial 0, three melodies
        // play as entries 1, 2, 0.
        melodyIndex = randomizeMelodies ? Rand15() % melodyCount : (melodyIndex + 1) % melodyCount;
        const size_t index = static_cast<size_t>(melodyIndex);
        currentMelody = melodies[index];
        if (DronePlays()) {
            currentMelody.volume = melodyVolumes[index] * fadeMultiplier;
            if (logMusic)
                LogLine(0, "Melody: %s         Volume: %f", currentMelody.GetFileName(),
                        static_cast<double>(currentMelody.volume));
            if (SoundManager* sounds = GetSessionSoundManager())
                sounds->Play2D(currentMelody, true);
        }
        return;
    }
    // While the drone is silent, or has played for 80 s, the melody countdown stands still.
    if (DronePlays() && droneTimeMs < kMaxAccompaniedDroneMs) {
        if (fadeMultiplier != 1.0f)
            Remix(currentMelody, fadeMultiplier * melodyVolumes[static_cast<size_t>(melodyIndex)]);
        melodyCountdownMs -= t;
    }
}

void MusicSession::PercussionStep(int t)
{
    if (percussionCount == 0)
        return;
    if (Playing(currentPercussion)) {
        if (percussionCountdownMs == 0)
            percussionCountdownMs = DrawGapMs(percussionMinTime, percussionMaxTime);
        if (fadeMultiplier != 1.0f)
            Remix(currentPercussion, fadeMultiplier * percussionVolume);
        return;
    }
    if (percussionCountdownMs > 0) {
        // Only the drone sound itself runs the countdown down.
        if (Playing(drone))
            percussionCountdownMs -= t;
        return;
    }
    percussionCountdownMs = 0;
    currentPercussion = percussions[static_cast<size_t>(Rand15() % percussionCount)];
    // Percussion needs the drone and a melody both sounding at this moment; otherwise nothing
    // starts and the countdown stays at 0.
    if (DronePlays() && Playing(currentMelody) && droneTimeMs < kMaxAccompaniedDroneMs) {
        currentPercussion.volume = fadeMultiplier * percussionVolume;
        if (logMusic)
            LogLine(0, "Percussion: %s         Volume: %f", currentPercussion.GetFileName(),
                    static_cast<double>(currentPercussion.volume));
        if (SoundManager* sounds = GetSessionSoundManager())
            sounds->Play2D(currentPercussion, true);
    }
}

void MusicSession::SetDroneVolume(float volume)
{
    droneVolume = volume;
    Remix(drone, volume);
}

// One value replaces the separate volumes of all melodies, including those the record gave.
void MusicSession::SetMelodyVolume(float volume)
{
    melodyVolumes.fill(volume);
    Remix(currentMelody, volume);
}

void MusicSession::SetPercussionVolume(float volume)
{
    percussionVolume = volume;
    Remix(currentPercussion, volume);
}

void MusicSession::AddStatisticText() const
{
    if (gEngine == nullptr)
        return;
    if (paused) {
        gEngine->AddStatisticText("     -=PAUSED=-");
        return;
    }
    // Countdowns are shown in started seconds: 2500 ms reads 3, and anything below 1000 ms reads
    // 1.
    if (noDrone)
        gEngine->AddStatisticText("     Drone: No Drone Mode");
    else if (Playing(drone))
        gEngine->AddStatisticText("     Drone: %s", drone.GetFileName());
    else
        gEngine->AddStatisticText("     Drone: Countdown: %d", droneCountdownMs / 1000 + 1);
    // Without a drone the melody line shows the drone countdown, since that is what decides when
    // the next melody starts.
    if (Playing(currentMelody))
        gEngine->AddStatisticText("     Melody: %s", currentMelody.GetFileName());
    else
        gEngine->AddStatisticText("     Melody: Countdown: %d",
                                  (noDrone ? droneCountdownMs : melodyCountdownMs) / 1000 + 1);
    if (Playing(currentPercussion))
        gEngine->AddStatisticText("     Percussion: %s", currentPercussion.GetFileName());
    else
        gEngine->AddStatisticText("     Percussion: Countdown: %d", percussionCountdownMs / 1000 + 1);
}

} // namespace GAME
