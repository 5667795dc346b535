/*
 * Turns a record table into a small set of sounds and plays one of them per request, picked by
 * weight and at a randomly drawn playback rate. Load comes first: it has the sound manager load
 * each named sound and packs the loaded ones at the front, which is why later code can loop up to
 * numLoaded. A play draws a rate, picks an index, copies the stored descriptor, fills in the
 * settings for this play and hands the copy to the manager. The id that was accepted stays in
 * lastPlayedId, which fading uses. Without an engine or manager, plays and controls do nothing.
 */
#include "Engine/Audio/SoundPak.h"

#include <string>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(SoundPak, Object)

SoundManager* SoundPak::Sounds()
{
    return gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
}

SoundPak::~SoundPak()
{
    SoundManager* manager = Sounds();
    if (manager == nullptr)
        return;
    // The fading sound releases its resource when its fade ends.
    if (lastPlayLooped) {
        // All stops are issued before the first Unload, so a looping sound is not stopped through
        // a descriptor that was already unloaded.
        for (const SoundDescriptor& sound : sounds)
            if (sound.soundId != fadingSoundId)
                manager->StopPlaying(sound);
    }
    for (SoundDescriptor& sound : sounds)
        if (sound.soundId != fadingSoundId)
            manager->Unload(sound);
}

void SoundPak::Load(const LoadTable& table)
{
    Object::Load(table);
    std::string names[kNumSounds];
    for (int i = 0; i < kNumSounds; ++i)
        names[i] = table.GetValue("soundName" + std::to_string(i + 1), "");
    force2D = table.GetBool("force2d", false);
    spawnAtCameraY = table.GetBool("spawnAtCameraY", false);
    pitchUp = table.GetInt("pitchUp", 0);
    // One table value sets both directions, which makes the range symmetric around the base rate.
    pitchDown = pitchUp;
    pitchStep = table.GetInt("pitchStep", 0);
    if (pitchStep == 0)
        pitchStep = kDefaultPitchStep;
    volume = table.GetFloat("volume", 0.0f);
    falloff = table.GetFloat("fallOff", 0.0f);

    SoundManager* manager = Sounds();
    numLoaded = 0;
    for (int i = 0; i < kNumSounds; ++i) {
        sounds[i] = SoundDescriptor();
        // A slot counts as loaded only when its soundId is no longer -1 after this. An empty name
        // skips the load and leaves the fresh descriptor.
        if (manager != nullptr && !names[i].empty())
            manager->Load(names[i].c_str(), sounds[i]);
        if (sounds[i].soundId != -1)
            ++numLoaded;
    }
    // Weights are read by the original slot number, so this has to happen before the slots are
    // compacted.
    for (int i = 0; i < kNumSounds; ++i)
        weights[i] = table.GetInt("weight" + std::to_string(i + 1), kDefaultWeight);

    // The loaded sounds move to the front in their order, each with its weight.
    if (numLoaded < kNumSounds) {
        int next = 0;
        for (int i = 0; i < kNumSounds; ++i) {
            if (sounds[i].soundId == -1)
                continue;
            // With only slots 0 and 2 loaded, slot 0 stays, then slot 2 swaps with slot 1 and next
            // ends at 2, equal to numLoaded.
            if (i != next) {
                std::swap(sounds[next], sounds[i]);
                std::swap(weights[next], weights[i]);
            }
            ++next;
        }
    }
    totalWeight = 0;
    // Only loaded sounds add to the total, so the weight of a missing sound does not take a share
    // of the picks.
    for (int i = 0; i < numLoaded; ++i)
        totalWeight += weights[i];
}

std::size_t SoundPak::CalculateMemoryUsage() const
{
    return CalculateAllocatedMemory() + sizeof(*this);
}

std::size_t SoundPak::CalculateAllocatedMemory() const
{
    std::size_t bytes = Object::CalculateAllocatedMemory();
    for (const SoundDescriptor& sound : sounds)
        bytes += sound.fileName.capacity();
    return bytes;
}

// Lays the weights end to end and finds the range that r falls in. With weights 25, 25 and 50 the
// range ends are 25, 50 and 100, so r = 60 gives index 2. The plays check numLoaded first, because
// index 0 is also the answer when nothing is loaded.
int SoundPak::PickSound() const
{
    // Guards the modulo below against a zero total, and draws no random number when there is no
    // choice to make.
    if (totalWeight <= 0 || numLoaded == 1)
        return 0;
    const int r = Rand15() % totalWeight;
    int end = 0;
    for (int i = 0; i < numLoaded; ++i) {
        end += weights[i];
        if (r < end)
            return i;
    }
    // Negative weights can leave r outside every range.
    return 0;
}

int SoundPak::DrawPitch() const
{
    // The +1 makes both ends reachable: pitchUp 2 gives a range of 5 and draws from 0 to 4. A
    // negative pitchUp gives a range below 1, and the draw is then 0.
    const int range = pitchUp + pitchDown + 1;
    return range > 0 ? Rand15() % range : 0;
}

// Works on a copy so that the rate, position and loop flags of one play do not stay in the stored
// descriptor.
SoundDescriptor SoundPak::MakePlayCopy(int index, int rate) const
{
    SoundDescriptor copy = sounds[static_cast<std::size_t>(index)];
    copy.volume = volume;
    copy.minDistance = falloff;
    copy.pauseHack = pauseHack;
    copy.playbackRate = rate;
    return copy;
}

void SoundPak::Play2D(bool ensureLoaded)
{
    SoundManager* manager = Sounds();
    if (numLoaded == 0 || manager == nullptr)
        return;
    // Subtracting pitchDown centres the draw. With pitchUp 2 and step 2000, draws 0 to 4 give
    // rates from 40100 to 48100.
    const int rate = kBaseRate + (DrawPitch() - pitchDown) * pitchStep;
    const SoundDescriptor copy = MakePlayCopy(PickSound(), rate);
    lastPlayedId = manager->Play2D(copy, ensureLoaded) ? copy.soundId : -1;
}

void SoundPak::Play3D(const WorldVec3& where, bool loop, bool ensureLoaded)
{
    // Set before the early returns, so even a play that is not heard changes what the destructor
    // will stop.
    lastPlayLooped = loop;
    SoundManager* manager = Sounds();
    if (numLoaded == 0 || manager == nullptr)
        return;
    // Here the view frustum decides instead of the distance, and lastPlayLocation keeps its
    // earlier value.
    if (force2D) {
        if (manager->IsValidPostionInFrustum(where))
            Play2D(ensureLoaded);
        return;
    }
    if (!CouldPossiblyHear(where, falloff))
        return;
    lastPlayLocation = GetPlayLocation(where);
    const int rate = kBaseRate + DrawPitch() * pitchStep;
    SoundDescriptor copy = MakePlayCopy(PickSound(), rate);
    copy.position = lastPlayLocation;
    copy.infiniteLoop = infiniteLoop;
    copy.loop = loop;
    lastPlayedId = manager->Play3D(copy, ensureLoaded) ? copy.soundId : -1;
}

WorldVec3 SoundPak::GetPlayLocation(const WorldVec3& where) const
{
    SoundManager* manager = Sounds();
    if (!spawnAtCameraY || manager == nullptr)
        return where;
    const WorldVec3 ears = manager->GetEarsPosition();
    // Heights can only be compared through the regions' world offsets, so a position without a
    // region is returned unmoved.
    if (where.GetRegion() == nullptr || ears.GetRegion() == nullptr)
        return where;
    // Difference in world height between ears and sound. With ears at offset 100 plus 5 and the
    // sound at 80 plus 10, the shift is 20 - 5 = 15, which lifts the sound from 90 to 105.
    const float shift = static_cast<float>(ears.GetRegion()->GetOffsetFromWorld().y -
                                           where.GetRegion()->GetOffsetFromWorld().y) +
                        (ears.GetRegionPosition().y - where.GetRegionPosition().y);
    WorldVec3 moved = where;
    moved.TranslateInRegion(Vec3(0.0f, shift, 0.0f));
    return moved;
}

bool SoundPak::CouldPossiblyHear(const WorldVec3& where, float falloffDistance) const
{
    if (!doFalloffCheck)
        return true;
    SoundManager* manager = Sounds();
    if (manager == nullptr)
        return false;
    const WorldVec3 ears = manager->GetEarsPosition();
    if (ears.GetRegion() == nullptr || where.GetRegion() == nullptr)
        return false;
    // Measured from where the sound would really play, so with spawnAtCameraY the height
    // difference drops out.
    const WorldVec3 location = GetPlayLocation(where);
    const World* world = World::GetCurrent();
    const float distanceSquared = world != nullptr ? world->GetDistanceSquared(location, ears)
                                                   : (location - ears).LengthSquared();
    // Both sides are squared to avoid a square root. A fall-off of 10 gives a reach of 80, and a
    // sound exactly 80 away is already out. A fall-off of 0 lets nothing through.
    const float hearing = kHearingFalloffs * falloffDistance;
    return distanceSquared < hearing * hearing;
}

void SoundPak::Stop()
{
    if (SoundManager* manager = Sounds())
        for (const SoundDescriptor& sound : sounds)
            manager->StopPlaying(sound);
}

bool SoundPak::IsPlaying() const
{
    SoundManager* manager = Sounds();
    if (manager == nullptr)
        return false;
    for (int i = 0; i < numLoaded; ++i)
        if (manager->IsPlaying(sounds[static_cast<std::size_t>(i)]))
            return true;
    return false;
}

void SoundPak::Track(uint32_t objectId)
{
    SoundManager* manager = Sounds();
    if (manager == nullptr)
        return;
    for (int i = 0; i < numLoaded; ++i) {
        const SoundDescriptor& sound = sounds[static_cast<std::size_t>(i)];
        // Only a sound that is already playing gets registered, so Track has to follow the play
        // call.
        if (manager->IsPlaying(sound))
            manager->RegisterMovingObject(sound, objectId);
    }
}

void SoundPak::StopTracking()
{
    if (SoundManager* manager = Sounds())
        for (int i = 0; i < numLoaded; ++i)
            manager->RemoveMovingObject(sounds[static_cast<std::size_t>(i)]);
}

void SoundPak::FadeLastPlayedSound(int ms, bool unloadWhenDone)
{
    SoundManager* manager = Sounds();
    if (manager == nullptr)
        return;
    // Only the following is dropped: stopping here would end the sound
    // before its fade could be heard.
    for (int i = 0; i < numLoaded; ++i)
        manager->ForgetMovingObject(sounds[static_cast<std::size_t>(i)]);
    manager->FadeSound(lastPlayedId, ms, 0, unloadWhenDone);
    // Tells the destructor to neither stop nor unload this id. Without the flag the pak still
    // unloads the sound itself.
    if (unloadWhenDone)
        fadingSoundId = lastPlayedId;
}

void SoundPak::PreLoad(ResourcePriority priority) const
{
    for (const SoundDescriptor& sound : sounds)
        sound.PreLoad(priority);
}

} // namespace GAME
