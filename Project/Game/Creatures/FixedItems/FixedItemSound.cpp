/*
 * Keeps a sound pak reachable by object id and drops one-off effects into the world. Load makes
 * the pak and remembers only its id; playing, fading and preloading look it up again through Get,
 * so a pak that is no longer there makes them do nothing. Id 0 stands for "no pak" throughout.
 */
#include "Game/Creatures/FixedItems/FixedItemSound.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

FixedItemSound::~FixedItemSound()
{
    Release();
}

void FixedItemSound::Load(const std::string& record)
{
    Release();
    if (record.empty())
        return;
    if (SoundPak* sound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record); sound != nullptr)
        soundId = sound->GetObjectId();
}

void FixedItemSound::Release()
{
    // The manager is asked only while it exists, since a holder can be destroyed after it.
    // Clearing the id below lets Release run twice, as when Load follows an explicit Release.
    if (soundId != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (SoundPak* sound = ObjectManager::Get()->GetObject<SoundPak>(soundId); sound != nullptr)
            ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    soundId = 0;
}

SoundPak* FixedItemSound::Get() const
{
    if (soundId == 0 || !Singleton<ObjectManager>::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->GetObject<SoundPak>(soundId);
}

void FixedItemSound::Play3D(const WorldVec3& where, bool loop) const
{
    if (SoundPak* sound = Get(); sound != nullptr)
        sound->Play3D(where, loop, true);
}

bool FixedItemSound::IsPlaying() const
{
    const SoundPak* sound = Get();
    return sound != nullptr && sound->IsPlaying();
}

void FixedItemSound::FadeLastPlayed(int ms) const
{
    if (SoundPak* sound = Get(); sound != nullptr)
        sound->FadeLastPlayedSound(ms, false);
}

void FixedItemSound::PreLoad() const
{
    if (const SoundPak* sound = Get(); sound != nullptr)
        sound->PreLoad(ResourcePriority::Normal);
}

void SpawnFixedItemFxPak(const std::string& record, const WorldCoords& coords)
{
    if (record.empty() || coords.GetRegion() == nullptr)
        return;
    World* world = WorldOf(coords.GetRegion());
    if (world == nullptr)
        return;
    Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(record);
    if (effect == nullptr)
        return;
    WorldCoords placed = coords;
    placed.ClearRotation();
    // An effect the world refuses has no other owner here, so it is destroyed at once.
    if (!world->AddEntity(effect, placed, true))
        ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
}

} // namespace GAME
