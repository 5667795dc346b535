/*
 * Plays a sound by chance when a named animation event occurs. AddSound creates the sound pak and
 * stores its object id with the chance; later calls turn the id back into a pak through the object
 * manager and skip one that no longer exists. The destructor destroys the paks that are still
 * there.
 */
#include "Game/Characters/AnimationSound.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

AnimationSound::~AnimationSound()
{
    // At process exit the object manager may already be gone, taking the
    // paks with it.
    if (Singleton<ObjectManager>::HasInstantiated())
        for (auto& [event, sound] : sounds)
            if (SoundPak* pak = Pak(sound.first))
                ObjectManager::Get()->DestroyObjectEx(pak, __FILE__, __LINE__);
    sounds.clear();
}

SoundPak* AnimationSound::Pak(uint32_t id) const { return ObjectManager::Get()->GetObject<SoundPak>(id); }

void AnimationSound::AddSound(const Name& event, const char* soundPakRecord, float chance)
{
    // The negated comparison also rejects a NaN chance.
    if (soundPakRecord == nullptr || soundPakRecord[0] == '\0' || !(chance > 0.0f))
        return;
    // Tested before the pak is created, so a repeated event makes no object that would have to be
    // destroyed again.
    if (sounds.find(event) != sounds.end())
        return;
    Object* made = ObjectManager::Get()->CreateObjectFromFile(soundPakRecord);
    SoundPak* pak = DynamicCast<SoundPak>(made);
    if (pak == nullptr) {
        // The record made an object of another class; the table will not hold it, so it is
        // destroyed at once.
        if (made != nullptr)
            ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
        return;
    }
    sounds.emplace(event, std::make_pair(pak->GetObjectId(), chance));
}

bool AnimationSound::PlaySound(Entity* entity, const Name& event, const WorldCoords* where)
{
    const auto found = sounds.find(event);
    if (found == sounds.end())
        return false;
    // A draw of 0 gives 0.1 and the largest draw gives 100, so a chance of 100 passes every roll
    // and a chance below 0.1, such as 0.05, passes none.
    const float roll = 0.1f + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * 99.9f;
    if (roll > found->second.second)
        return false;
    SoundPak* pak = Pak(found->second.first);
    if (pak == nullptr)
        return false;
    // An explicit position wins over the entity's own.
    if (where != nullptr)
        pak->Play3D(where->GetOrigin(), false, true);
    else if (entity != nullptr)
        pak->Play3D(entity->GetCoords().GetOrigin(), false, true);
    return true;
}

void AnimationSound::PreLoad() const
{
    for (const auto& [event, sound] : sounds)
        if (const SoundPak* pak = Pak(sound.first))
            pak->PreLoad(ResourcePriority::Normal);
}

std::size_t AnimationSound::CalculateAllocatedMemory() const
{
    // A map node holds the key, the value and the tree's links.
    std::size_t total = sounds.size() * (sizeof(std::pair<const Name, std::pair<uint32_t, float>>) + 4 * sizeof(void*));
    for (const auto& [event, sound] : sounds)
        if (const SoundPak* pak = Pak(sound.first))
            total += pak->CalculateMemoryUsage();
    return total;
}

std::pair<SoundPak*, float> AnimationSound::GetSound(const Name& event) const
{
    const auto found = sounds.find(event);
    if (found == sounds.end())
        return {nullptr, 0.0f};
    // The pak can be null beside a real chance, when the pak has gone but its table entry remains.
    return {Pak(found->second.first), found->second.second};
}

} // namespace GAME
