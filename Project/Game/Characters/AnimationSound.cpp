#include "Game/Characters/AnimationSound.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/Name.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

AnimationSound::~AnimationSound()
{
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    for (Entry& entry : sounds)
        if (Object* pak = entry.pak != 0 ? ObjectManager::Get()->GetObject(entry.pak) : nullptr; pak != nullptr)
            ObjectManager::Get()->DestroyObjectEx(pak, "Project/Game/AnimationSound", __LINE__);
}

void AnimationSound::AddSound(const std::string& eventName, const std::string& record, float chance)
{
    if (record.empty() || chance <= 0.0f)
        return;
    for (const Entry& entry : sounds)
        if (entry.eventName == eventName)
            return;
    sounds.push_back({eventName, record, chance, 0});
}

bool AnimationSound::PlaySound(Entity* entity, const Name& event, const WorldCoords* where)
{
    for (Entry& entry : sounds) {
        if (Name::Create(entry.eventName.c_str()) != event)
            continue;
        const float roll = 0.1f + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * 99.9f;
        if (roll > entry.chance)
            return false;
        SoundPak* pak = entry.pak != 0 ? ObjectManager::Get()->GetObject<SoundPak>(entry.pak) : nullptr;
        if (pak == nullptr) {
            Object* made = ObjectManager::Get()->CreateObjectFromFile(entry.record);
            pak = DynamicCast<SoundPak>(made);
            if (pak == nullptr) {
                if (made != nullptr)
                    ObjectManager::Get()->DestroyObjectEx(made, "Project/Game/AnimationSound", __LINE__);
                return false;
            }
            entry.pak = pak->GetObjectId();
        }
        if (where != nullptr)
            pak->Play3D(where->GetOrigin(), false, true);
        else if (entity != nullptr)
            pak->Play3D(entity->GetCoords().GetOrigin(), false, true);
        return true;
    }
    return false;
}

} // namespace GAME
