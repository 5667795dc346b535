/*
 * Carries out quest trigger actions for music, sounds, screen effects, teleporting and the time of
 * day. Nearly all of them override Fire, hand their settings to the Jukebox, EventManager or
 * AmbianceManager, and end with PostFire. The two sound actions create a SoundPak when first
 * needed, remember it by id in soundId and destroy it in their destructors. Action_Play3DSound is
 * the one bound to entities: Fire records who is involved, ReadyToApply chooses where the sound
 * belongs, and ApplyToEntities plays it there. Descriptions for all actions are gathered at the
 * end.
 */
#include <cstdio>
#include <string>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Characters/Character.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

// The second name is the class's base, so Action_Play3DSound is listed with TriggerEntityAction
// and the rest with TriggerAction. Keep a line in step with its class if the base changes.
GAME_REGISTER_CLASS(Action_LoadAmbientPlaylist, TriggerAction)
GAME_REGISTER_CLASS(Action_LoadMusicPlaylist, TriggerAction)
GAME_REGISTER_CLASS(Action_FadeInMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_FadeOutMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_LoadEventMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_FadeOutEventMusic, TriggerAction)
GAME_REGISTER_CLASS(Action_PlaySoundEffect, TriggerAction)
GAME_REGISTER_CLASS(Action_Play3DSound, TriggerEntityAction)
GAME_REGISTER_CLASS(Action_ScreenFade, TriggerAction)
GAME_REGISTER_CLASS(Action_ScreenShake, TriggerAction)
GAME_REGISTER_CLASS(Action_TeleportPlayer, TriggerAction)
GAME_REGISTER_CLASS(Action_SetTimeOfDay, TriggerAction)

namespace {

// Passed on by the default constructors, which otherwise leave all setup to the full constructors.
constexpr unsigned kPresentationActionsPrototypeId = 0xFFFFFFFFu;
// The quest's music fade-out, in milliseconds.
constexpr int kPresentationActionsMusicFadeMs = 5000;

// Formats with %g to drop trailing zeros: 6 gives "6" and 12.5 gives "12.5", where std::to_string
// would give "6.000000". It keeps six significant digits, so large values turn to exponent form,
// and the text fits well within 32 characters.
std::string PresentationActionsNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Returns 0 when there is no game engine. Action_Play3DSound relies on that, treating 0 as nobody.
uint32_t PresentationActionsLocalPlayer() { return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0; }

// The action's sound: the one it made before, or one made now from the
// record (a record of any other class makes none).
SoundPak* PresentationActionsSound(uint32_t& soundId, const std::string& record)
{
    // This check comes before any use of Get, so nothing is looked up or created while there is no
    // object manager.
    if (!ObjectManager::HasInstantiated())
        return nullptr;
    // Once an id is stored the record is not loaded again. If that object is gone, the lookup
    // result is returned as it is and no replacement is made.
    if (soundId != 0)
        return ObjectManager::Get()->GetObject<SoundPak>(soundId);
    // Leaves soundId at 0, so a later call tries again from the start.
    if (record.empty())
        return nullptr;
    SoundPak* sound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record);
    // The id is stored in the caller's soundId, which makes the next call reuse this sound and
    // lets the destructor find it. A failed creation leaves 0 there.
    if (sound != nullptr)
        soundId = sound->GetObjectId();
    return sound;
}

// Called from the destructors of the sound actions, which may run when the object manager is
// already gone. Looking the sound up by id, and not through a kept pointer, means one that was
// destroyed elsewhere is simply not found.
void PresentationActionsDropSound(uint32_t soundId)
{
    if (soundId == 0 || !ObjectManager::HasInstantiated())
        return;
    if (Object* sound = ObjectManager::Get()->GetObject(soundId))
        ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
}

// Gives null for id 0, for a missing object manager and for an id that finds no entity, so callers
// need a single test.
Entity* PresentationActionsEntity(uint32_t id)
{
    return id != 0 && ObjectManager::HasInstantiated() ? ObjectManager::Get()->GetObject<Entity>(id) : nullptr;
}

} // namespace

// ---- Music ----

Action_LoadAmbientPlaylist::Action_LoadAmbientPlaylist() : Action_LoadAmbientPlaylist(kPresentationActionsPrototypeId) {}

Action_LoadAmbientPlaylist::Action_LoadAmbientPlaylist(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_LoadAmbientPlaylist::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("playlist", playlist);
}

void Action_LoadAmbientPlaylist::Fire(unsigned, bool)
{
    Jukebox::Get()->LoadAmbientPlaylist(playlist.c_str(), false);
    PostFire();
}

Action_LoadMusicPlaylist::Action_LoadMusicPlaylist() : Action_LoadMusicPlaylist(kPresentationActionsPrototypeId) {}

Action_LoadMusicPlaylist::Action_LoadMusicPlaylist(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_LoadMusicPlaylist::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("playlist", playlist);
}

void Action_LoadMusicPlaylist::Fire(unsigned, bool)
{
    Jukebox::Get()->LoadMusicPlaylist(playlist.c_str());
    PostFire();
}

Action_FadeInMusic::Action_FadeInMusic() : Action_FadeInMusic(kPresentationActionsPrototypeId) {}

Action_FadeInMusic::Action_FadeInMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

// This action has no settings to stream; the cast keeps the unused parameter from raising a
// warning.
void Action_FadeInMusic::SerializeChildProperties(IOStream* stream) { (void)stream; }

void Action_FadeInMusic::Fire(unsigned, bool)
{
    Jukebox::Get()->FadeInMusic();
    PostFire();
}

Action_FadeOutMusic::Action_FadeOutMusic() : Action_FadeOutMusic(kPresentationActionsPrototypeId) {}

Action_FadeOutMusic::Action_FadeOutMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_FadeOutMusic::SerializeChildProperties(IOStream* stream) { (void)stream; }

void Action_FadeOutMusic::Fire(unsigned, bool)
{
    Jukebox::Get()->FadeOutMusic(kPresentationActionsMusicFadeMs);
    PostFire();
}

Action_LoadEventMusic::Action_LoadEventMusic() : Action_LoadEventMusic(kPresentationActionsPrototypeId) {}

Action_LoadEventMusic::Action_LoadEventMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_LoadEventMusic::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("playlist", playlist);
}

void Action_LoadEventMusic::Fire(unsigned, bool)
{
    Jukebox::Get()->PlayEventMusic(playlist.c_str(), false);
    PostFire();
}

Action_FadeOutEventMusic::Action_FadeOutEventMusic() : Action_FadeOutEventMusic(kPresentationActionsPrototypeId) {}

Action_FadeOutEventMusic::Action_FadeOutEventMusic(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_FadeOutEventMusic::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("timeInSecs", timeInSecs);
}

void Action_FadeOutEventMusic::Fire(unsigned, bool)
{
    // Converts seconds to whole milliseconds and cuts off the rest: 2.5 becomes 2500, 0.0625
    // becomes 62.
    Jukebox::Get()->EndEventMusic(static_cast<int>(timeInSecs * 1000.0f));
    PostFire();
}

// ---- Sounds ----

Action_PlaySoundEffect::Action_PlaySoundEffect() : Action_PlaySoundEffect(kPresentationActionsPrototypeId) {}

Action_PlaySoundEffect::Action_PlaySoundEffect(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

// The sound made by Fire belongs to this action and goes away with it. An action that never made
// one has soundId 0, and nothing happens.
Action_PlaySoundEffect::~Action_PlaySoundEffect() { PresentationActionsDropSound(soundId); }

void Action_PlaySoundEffect::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("soundEffect", soundEffect);
}

void Action_PlaySoundEffect::Fire(unsigned target, bool)
{
    SoundPak* sound = PresentationActionsSound(soundId, soundEffect);
    // Without a sound the method leaves before PostFire. That differs from the case below, where
    // the sound exists but the target is no character: nothing plays, yet PostFire runs.
    if (sound == nullptr)
        return;
    // Only a character hears it: a trigger of the world alone plays nothing.
    if (target != 0 && ObjectManager::Get()->GetObject<Character>(target) != nullptr)
        sound->Play2D(true);
    PostFire();
}

Action_Play3DSound::Action_Play3DSound() : Action_Play3DSound(kPresentationActionsPrototypeId) {}

Action_Play3DSound::Action_Play3DSound(unsigned id, Trigger* parent) : TriggerEntityAction(id, parent)
{
    Bind(&entity, false);
    SetListens(true, true);
}

// Releases the sound that ReadyToApply or ApplyToEntities created on demand.
Action_Play3DSound::~Action_Play3DSound() { PresentationActionsDropSound(soundId); }

void Action_Play3DSound::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("entity", entity);
    stream->StreamPropertyEx("soundEffect", soundEffect);
    SignUpForEntities();
}

// Records the ids first and calls the base last, because ReadyToApply reads playerId and targetId.
// The local player is looked up at firing time, and just when no entity is named.
void Action_Play3DSound::Fire(unsigned target, bool refire)
{
    if (entity.empty())
        playerId = PresentationActionsLocalPlayer();
    targetId = target;
    TriggerEntityAction::Fire(target, refire);
}

// Decides whether the sound can play now and leaves the chosen entity's id in placeId for
// ApplyToEntities. Asking this question has a side effect: the first call may create the sound,
// since GetForce2D has to be read from it.
bool Action_Play3DSound::ReadyToApply()
{
    const SoundPak* sound = PresentationActionsSound(soundId, soundEffect);
    // Three cases: no name set means the player noted in Fire, a name with no ids yet means 0, and
    // otherwise the last id in the list is taken. Whether that entity still exists is checked
    // further down.
    const uint32_t entityId = entity.empty() ? playerId : (GetEntityIds(0).empty() ? 0 : GetEntityIds(0).back());
    const bool force2D = sound != nullptr && sound->GetForce2D();
    // A missing entity rules the sound out unless it is forced to 2-D and someone fired the
    // action. For example, entityId 0 with targetId 9 goes on for a 2-D sound and stops here for
    // any other.
    if (entityId == 0 && !(force2D && targetId != 0))
        return false;
    if (sound == nullptr)
        return false;
    // A sound heard as 2-D goes with whoever fired it, when that one is here.
    placeId = 0;
    // Take targetId 9 and entityId 7. A forced 2-D sound is placed at 9 if that entity exists and
    // otherwise at 7; any other sound goes straight to 7. If neither fits, placeId stays 0 and the
    // answer is not ready.
    if (force2D && PresentationActionsEntity(targetId) != nullptr)
        placeId = targetId;
    else if (PresentationActionsEntity(entityId) != nullptr)
        placeId = entityId;
    return placeId != 0;
}

void Action_Play3DSound::ApplyToEntities()
{
    // Both objects are fetched again by id, so one that has gone since ReadyToApply is noticed and
    // the sound is skipped. The position is read once, at the start of playback.
    SoundPak* sound = PresentationActionsSound(soundId, soundEffect);
    const Entity* place = PresentationActionsEntity(placeId);
    if (sound != nullptr && place != nullptr)
        sound->Play3D(place->GetCoords().GetOrigin(), false, true);
}

// ---- Screen, teleport, time of day ----

Action_ScreenFade::Action_ScreenFade() : Action_ScreenFade(kPresentationActionsPrototypeId) {}

Action_ScreenFade::Action_ScreenFade(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_ScreenFade::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("fadeInOutInSecs", fadeInOutInSecs);
    stream->StreamPropertyEx("blackoutInSecs", blackoutInSecs);
}

void Action_ScreenFade::Fire(unsigned, bool)
{
    GameEvent_ScreenFade event;
    // The event takes whole milliseconds, and the cast cuts off any fraction: 1.5 seconds gives
    // 1500. The blackout time below is converted the same way.
    event.fadeMilliseconds = static_cast<int>(static_cast<double>(fadeInOutInSecs) * 1000.0);
    event.blackoutMilliseconds = static_cast<int>(static_cast<double>(blackoutInSecs) * 1000.0);
    // Both colors are opaque black.
    event.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    event.secondColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The event is a local object, so the pointer given to Send is good until Fire returns; a
    // receiver that needs the values later has to copy them.
    EventManager::Get()->Send(&event, kScreenFadeEventId);
    PostFire();
}

Action_ScreenShake::Action_ScreenShake() : Action_ScreenShake(kPresentationActionsPrototypeId) {}

Action_ScreenShake::Action_ScreenShake(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_ScreenShake::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("duration", duration);
    stream->StreamPropertyEx("amplitude", amplitude);
}

void Action_ScreenShake::Fire(unsigned, bool)
{
    // A shake with no length or no strength sends no event, and the method leaves before PostFire.
    if (duration == 0 || amplitude == 0)
        return;
    GameEvent_CameraShake event;
    event.durationMs = static_cast<float>(duration);
    event.amplitude = static_cast<float>(amplitude);
    // The local player is named as the source of the shake; this is 0 if there is no game engine.
    event.sourceId = PresentationActionsLocalPlayer();
    EventManager::Get()->Send(&event, kCameraShakeEventId);
    PostFire();
}

Action_TeleportPlayer::Action_TeleportPlayer() : Action_TeleportPlayer(kPresentationActionsPrototypeId) {}

Action_TeleportPlayer::Action_TeleportPlayer(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_TeleportPlayer::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("xCoord", xCoord);
    stream->StreamPropertyEx("yCoord", yCoord);
    stream->StreamPropertyEx("zCoord", zCoord);
    stream->StreamPropertyEx("regionId", regionId);
}

void Action_TeleportPlayer::Fire(unsigned, bool)
{
    // The program moves the player; a region it lacks is refused there.
    GameEvent_TeleportPlayer event;
    // The coordinates and the region travel together in one event, exactly as they were streamed;
    // nothing is checked or converted here.
    event.x = xCoord;
    event.y = yCoord;
    event.z = zCoord;
    event.regionId = regionId;
    EventManager::Get()->Send(&event, kTeleportPlayerEventId);
    PostFire();
}

Action_SetTimeOfDay::Action_SetTimeOfDay() : Action_SetTimeOfDay(kPresentationActionsPrototypeId) {}

Action_SetTimeOfDay::Action_SetTimeOfDay(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_SetTimeOfDay::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("timeOfDay", timeOfDay);
    stream->StreamPropertyEx("enableTimeProgression", enableTimeProgression);
}

void Action_SetTimeOfDay::Fire(unsigned, bool)
{
    // If the engine or its ambiance manager is absent, both settings are skipped but PostFire
    // still runs, so the action does not wait for them.
    if (AmbianceManager* ambiance = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr) {
        ambiance->SetTime(timeOfDay);
        // The setting is a number used as a switch: 0 stops the clock at the time just set,
        // anything else lets it run on.
        ambiance->SetTimeEnabled(enableTimeProgression != 0);
    }
    PostFire();
}

// ---- Descriptions ----

const char* Action_LoadAmbientPlaylist::GetDescription() const
{
    // Static so that the returned text outlives the call. Each of these methods has its own
    // buffer, shared by all actions of that class, so the next call replaces the text.
    static std::string buffer;
    return TriggerKeepText(buffer, "Load Ambient Playlist {B" + TriggerShortNameOrEmpty(playlist) + "}");
}

const char* Action_LoadMusicPlaylist::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Load Music Playlist {B" + TriggerShortNameOrEmpty(playlist) + "}");
}

const char* Action_FadeInMusic::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Fade In Music");
}

const char* Action_FadeOutMusic::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Fade Out Music");
}

const char* Action_LoadEventMusic::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Play Music Event {B" + TriggerShortNameOrEmpty(playlist) + "}");
}

const char* Action_FadeOutEventMusic::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Fade Out Event Music");
}

const char* Action_PlaySoundEffect::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Play Sound Effect {B" + TriggerShortNameOrEmpty(soundEffect) + "}");
}

const char* Action_Play3DSound::GetDescription() const
{
    static std::string buffer;
    // Names the entity as set in the trigger, not the place the sound ends up at: a forced 2-D
    // sound may play at whoever fired the action.
    return TriggerKeepText(buffer, "Play 3D Sound Effect {B" + TriggerShortNameOrEmpty(soundEffect) +
                                                   "} From {B" + TriggerShortNameOrEmpty(entity) + "}");
}

const char* Action_ScreenFade::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Screen Fade");
}

const char* Action_ScreenShake::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Screen Shake {B" + std::to_string(amplitude) + "} amplitude for {B" +
                                                   std::to_string(duration) + "}ms");
}

const char* Action_TeleportPlayer::GetDescription() const
{
    static std::string buffer;
    // Coordinates 1.5, 0 and -20 read "{(1.5,0,-20)}". The region is left out, so two teleports to
    // equal coordinates in different regions look the same here.
    return TriggerKeepText(buffer, "Teleport Player to {(" + PresentationActionsNumber(xCoord) + "," +
                                                   PresentationActionsNumber(yCoord) + "," +
                                                   PresentationActionsNumber(zCoord) + ")}");
}

const char* Action_SetTimeOfDay::GetDescription() const
{
    static std::string buffer;
    // Shows the hour as a plain number, so 13.5 appears as "13.5" and not as a clock time. Whether
    // time goes on running is not mentioned.
    return TriggerKeepText(buffer, "Set Time Of Day to {B" + PresentationActionsNumber(timeOfDay) + "} Hour");
}

} // namespace GAME
