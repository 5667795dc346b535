/*
 * Holds a sound pak by object id alone and looks it up in the ObjectManager on each use, so a pak
 * that has gone makes playing and preloading do nothing. The Load overloads reduce a table key to
 * a record name for LoadRecord, which replaces the pak held before. The id is non-zero only after
 * an object was created and proved to be a SoundPak.
 */
#include "Game/Items/ItemSoundPak.h"

#include <string>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

ItemSoundPak::~ItemSoundPak()
{
    Destroy();
}

void ItemSoundPak::Destroy()
{
    ObjectManager* objects = ObjectManager::Get();
    // Without a manager nothing is destroyed, but the id is still cleared.
    if (objectId != 0 && objects != nullptr)
        if (Object* pak = objects->GetObject(objectId); pak != nullptr)
            objects->DestroyObjectEx(pak, "Project/Game/Items/ItemSoundPak", __LINE__);
    objectId = 0;
}

void ItemSoundPak::Load(const LoadTable& table, const char* key)
{
    Load(table, key, "");
}

void ItemSoundPak::Load(const LoadTable& table, const char* key, const char* fallback)
{
    // A missing key reads as empty and takes the fallback too, which must then not be null, as it
    // becomes a std::string.
    const char* record = table.GetValue(key, "");
    LoadRecord(*record != '\0' ? record : fallback);
}

void ItemSoundPak::LoadRecord(const std::string& record)
{
    // Runs before the checks, so an empty or failing record also drops the old pak.
    Destroy();
    ObjectManager* objects = ObjectManager::Get();
    if (record.empty() || objects == nullptr)
        return;
    Object* pak = objects->CreateObjectFromFile(record);
    if (pak == nullptr)
        return;
    // An object of another type is destroyed here because its id was never stored, so Destroy
    // could not reach it later.
    if (DynamicCast<SoundPak>(pak) == nullptr)
    {
        objects->DestroyObjectEx(pak, "Project/Game/Items/ItemSoundPak", __LINE__);
        return;
    }
    objectId = pak->GetObjectId();
}

void ItemSoundPak::Play3D(const WorldVec3& position) const
{
    ObjectManager* objects = ObjectManager::Get();
    if (objectId == 0 || objects == nullptr)
        return;
    if (SoundPak* pak = objects->GetObject<SoundPak>(objectId); pak != nullptr)
        pak->Play3D(position, false, true);
}

void ItemSoundPak::PreLoad() const
{
    ObjectManager* objects = ObjectManager::Get();
    if (objectId == 0 || objects == nullptr)
        return;
    if (const SoundPak* pak = objects->GetObject<SoundPak>(objectId); pak != nullptr)
        pak->PreLoad(ResourcePriority::Normal);
}

} // namespace GAME
