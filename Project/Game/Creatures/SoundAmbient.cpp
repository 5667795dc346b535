/*
 * Plays sounds placed in a level through an invisible actor that owns two emitters, one ambient
 * and one periodic. SoundObject passes its record, preloading and frame updates on to both. Each
 * emitter keeps only the object id of its SoundPak and looks the pack up again at each use, so a
 * pack that is gone reads as null. Load has to come before StartSound, since the periodic emitter
 * refuses to start without a sound. Starting only sets state; the playing itself happens in
 * Update, which does nothing in the editor.
 */
#include "Game/Creatures/SoundAmbient.h"

#include "Engine/Audio/SoundManager.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(SoundObject, Actor)

namespace {

bool SoundEmitterInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// Null for id 0, for an id that no longer resolves and when there is no object manager, so callers
// need a single null test.
SoundPak* SoundEmitterFind(uint32_t id)
{
    ObjectManager* objects = ObjectManager::Get();
    return id != 0 && objects != nullptr ? objects->GetObject<SoundPak>(id) : nullptr;
}

// Clears the id even when the pack is already gone, so a second call or a later lookup finds
// nothing.
void SoundEmitterDestroy(uint32_t& id)
{
    if (SoundPak* sound = SoundEmitterFind(id)) {
        sound->Stop();
        ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    }
    id = 0;
}

// The new pack belongs to the emitter that stores this id, and SoundEmitterDestroy ends it. 0
// means the record gave no sound.
uint32_t SoundEmitterMake(const LoadTable& table, const char* key)
{
    const SoundPak* sound = table.CreateObjectFromProperty<SoundPak>(key);
    return sound != nullptr ? sound->GetObjectId() : 0;
}

// Records give seconds and the timers count milliseconds: 2.5 becomes 2500. The cast drops any
// fraction, and a missing key gives 0.
int32_t SoundEmitterMs(const LoadTable& table, const char* key)
{
    return static_cast<int32_t>(table.GetFloat(key, 0.0f) * 1000.0f);
}

} // namespace

// ---- SoundAmbient ----

SoundAmbient::~SoundAmbient()
{
    SoundEmitterDestroy(soundId);
}

SoundPak* SoundAmbient::GetSound() const
{
    return SoundEmitterFind(soundId);
}

void SoundAmbient::Load(const LoadTable& table)
{
    // Loading again would otherwise leave the previous pack alive with nobody holding its id.
    SoundEmitterDestroy(soundId);
    soundId = SoundEmitterMake(table, "ambientSound");
}

void SoundAmbient::PreLoad()
{
    if (SoundPak* sound = GetSound(); sound != nullptr)
        sound->PreLoad(ResourcePriority::Normal);
}

void SoundAmbient::StartSound(bool looping)
{
    enabled = true;
    loop = looping;
}

void SoundAmbient::StopSound()
{
    // Disabling comes with the stop, because an enabled emitter would start the sound again in its
    // next Update.
    enabled = false;
    if (SoundPak* sound = GetSound())
        sound->Stop();
}

void SoundAmbient::Update(const WorldCoords& at, int /*elapsedMs*/)
{
    SoundManager* manager = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
    SoundPak* sound = enabled ? GetSound() : nullptr;
    if (!enabled || SoundEmitterInEditor() || sound == nullptr || manager == nullptr)
        return;
    // A sound object is loaded before it is placed: nothing sounds from no place.
    const WorldVec3 ears = manager->GetEarsPosition();
    if (ears.GetRegion() == nullptr || at.GetRegion() == nullptr)
        return;
    const WorldVec3 location = sound->GetPlayLocation(at.GetOrigin());
    // A looping sound plays on at any distance: its fall-off check is switched off here and the
    // branch below returns before measuring.
    if (loop)
        sound->DoFalloffCheck(false);
    if (sound->IsPlaying()) {
        if (loop)
            return;
        // Compares squares to spare a root. With a fall-off of 10 the limit is 80, so a listener
        // 90 away gives 8100 against 6400 and the sound fades over 500 ms.
        const float limit = kFadeFalloffs * sound->GetFalloff();
        if ((location - ears).LengthSquared() > limit * limit)
            sound->FadeLastPlayedSound(kFadeMs, false);
        return;
    }
    // Set before each start, because StartSound may have changed the looping since the last one.
    sound->SetInfiniteLoop(loop);
    sound->Play3D(at.GetOrigin(), true, false);
}

// ---- SoundPeriodic ----

SoundPeriodic::~SoundPeriodic()
{
    SoundEmitterDestroy(soundId);
}

SoundPak* SoundPeriodic::GetSound() const
{
    return SoundEmitterFind(soundId);
}

void SoundPeriodic::Load(const LoadTable& table)
{
    SoundEmitterDestroy(soundId);
    soundId = SoundEmitterMake(table, "periodicSound");
    period = SoundEmitterMs(table, "soundPeriod");
    randomPeriod = table.GetBool("randomPeriod", false);
    randomPeriodMin = SoundEmitterMs(table, "randomPeriodMin");
    randomPeriodMax = SoundEmitterMs(table, "randomPeriodMax");
}

void SoundPeriodic::PreLoad()
{
    if (SoundPak* sound = GetSound(); sound != nullptr)
        sound->PreLoad(ResourcePriority::Normal);
}

// The first sound comes after a whole wait, not at once. With a period of 0 it comes at the first
// Update that has a region.
void SoundPeriodic::StartSound()
{
    if (GetSound() == nullptr)
        return;
    enabled = true;
    InitializeSoundPeriod();
}

void SoundPeriodic::InitializeSoundPeriod()
{
    // Without a game engine there is no random generator, so even a random emitter falls back to
    // the fixed period.
    if (randomPeriod && gGameEngine != nullptr)
        timeLeft = gGameEngine->GetRandomGen().IGenerate(randomPeriodMin, randomPeriodMax);
    else
        timeLeft = period;
}

void SoundPeriodic::Update(const WorldCoords& at, int elapsedMs)
{
    if (!enabled || SoundEmitterInEditor())
        return;
    // Time past the end is dropped, not carried over: a period of 5000 with 16 ms frames ends on
    // the 313th frame, at 5008, and the next wait is again a full period.
    timeLeft -= elapsedMs;
    if (timeLeft > 0)
        return;
    // A sound still playing is not restarted; its next chance is a period on.
    if (SoundPak* sound = GetSound(); sound != nullptr && at.GetRegion() != nullptr && !sound->IsPlaying())
        sound->Play3D(at.GetOrigin(), false, false);
    InitializeSoundPeriod();
}

// ---- SoundObject ----

SoundObject::~SoundObject()
{
    if (SoundEmitterInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    ambient.StopSound();
    periodic.StopSound();
}

void SoundObject::Load(const LoadTable& table)
{
    Actor::Load(table);
    ambient.Load(table);
    periodic.Load(table);
    startOnLoad = table.GetBool("startOnLoad", false);
    if (!startOnLoad)
        return;
    ambient.StartSound(true);
    periodic.StartSound();
    const WorldCoords at = GetCoords();
    // Tries at once instead of waiting for the first frame. If the object has no region yet,
    // neither emitter plays and UpdateSelf tries again later. The 1 ms barely touches the periodic
    // wait: 5000 becomes 4999.
    ambient.Update(at, 1);
    periodic.Update(at, 1);
}

bool SoundObject::PreLoad(int elapsedMs, bool force)
{
    if (!Actor::PreLoad(elapsedMs, force))
        return false;
    ambient.PreLoad();
    periodic.PreLoad();
    return true;
}

void SoundObject::InitialUpdate()
{
    Actor::InitialUpdate();
    // Objects not started in Load start here, with the ambient sound not looping. Those started in
    // Load are left alone, as another start would turn their loop off.
    if (!startOnLoad) {
        ambient.StartSound(false);
        periodic.StartSound();
    }
    if (SoundEmitterInEditor()) {
        SetVisibility(true);
        // The destructor takes this entry out again under the same editor test.
        EditorFilter::Get()->AddFilterObject(GetObjectId(), kEditorFilterCategory);
    } else {
        SetVisibility(false);
    }
}

void SoundObject::UpdateSelf(int elapsedMs)
{
    const WorldCoords at = GetCoords();
    if (ambient.IsEnabled() && ambient.GetSound() != nullptr)
        ambient.Update(at, elapsedMs);
    if (periodic.IsEnabled())
        periodic.Update(at, elapsedMs);
    Actor::UpdateSelf(elapsedMs);
}

} // namespace GAME
