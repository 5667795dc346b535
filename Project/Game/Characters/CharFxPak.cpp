/*
 * Loads the effect names and sounds of a pack from a record, makes the effects on a character and
 * then switches them together. LoadFromDatabase only gathers names and creates sound paks;
 * InitializeFxPak turns the names into effect ids, and Start and Stop work on those ids. So the
 * parent has to be set and the record loaded before InitializeFxPak, and Enable starts meshes and
 * particles only after it. Character and sounds are looked up by id at each use, and one that is
 * not found is skipped.
 */
#include "Game/Characters/CharFxPak.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

namespace {

// Gives 0 when no pak could be created; the rest of the code reads id 0 as "no sound".
uint32_t CreateSound(const LoadTable& table, const char* key)
{
    SoundPak* pak = table.CreateObjectFromProperty<SoundPak>(key);
    return pak != nullptr ? pak->GetObjectId() : 0;
}

} // namespace

CharFxPak::~CharFxPak()
{
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    for (uint32_t id : {startSound, stopSound, activeSound})
        if (Object* sound = id != 0 ? objects->GetObject(id) : nullptr; sound != nullptr)
            objects->DestroyObjectEx(sound, __FILE__, __LINE__);
}

Character* CharFxPak::Parent() const
{
    return parent != 0 ? ObjectManager::Get()->GetObject<Character>(parent) : nullptr;
}

SoundPak* CharFxPak::Sound(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<SoundPak>(id) : nullptr;
}

void CharFxPak::LoadFromDatabase(const std::string& recordName)
{
    if (recordName.empty())
        return;
    // Kept before the table is looked up, so GetRecordName gives this name even when the record
    // cannot be loaded.
    record = recordName;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(recordName);
    if (table == nullptr)
        return;
    table->GetArrayValue("particleEffectNames", particleEffectNames);
    table->GetArrayValue("particleEffectAttachPoints", particleEffectAttachPoints);
    table->GetArrayValue("meshEffectNames", meshEffectNames);
    useTintColor = table->GetBool("useTintColor", false);
    // A missing channel counts as 0, so a record that sets useTintColor without colours tints
    // black; alpha is fixed at 1.
    tintColor = Color(table->GetFloat("colorRed", 0.0f), table->GetFloat("colorGreen", 0.0f),
                      table->GetFloat("colorBlue", 0.0f), 1.0f);
    startSound = CreateSound(*table, "startSound");
    stopSound = CreateSound(*table, "stopSound");
    activeSound = CreateSound(*table, "activeSound");
}

void CharFxPak::InitializeFxPak()
{
    UnLoad();
    Character* character = Parent();
    if (character == nullptr)
        return;
    for (const std::string& name : meshEffectNames)
        meshEffectIds.push_back(character->AddMeshEffect(name));
    for (std::size_t i = 0; i < particleEffectNames.size(); ++i) {
        // Names and attach points pair up by index. With three effects and two points, the third
        // effect gets an empty attach point.
        const std::string& attachPoint =
            i < particleEffectAttachPoints.size() ? particleEffectAttachPoints[i] : std::string();
        particleEffectIds.push_back(character->AddParticleEffect(particleEffectNames[i], attachPoint));
    }
    // A further call without a new load therefore removes the effects and makes none.
    meshEffectNames.clear();
    particleEffectNames.clear();
}

void CharFxPak::UnLoad()
{
    // Has to run while the id lists are still filled, since it stops the effects by those ids.
    Stop();
    if (Character* character = Parent(); character != nullptr) {
        for (uint32_t id : particleEffectIds) {
            unsigned removed = id;
            character->RemoveParticleEffect(removed);
        }
        for (uint32_t id : meshEffectIds) {
            unsigned removed = id;
            character->RemoveMeshEffect(removed);
        }
    }
    particleEffectIds.clear();
    meshEffectIds.clear();
    // Stop returns early when the parent is gone or the pack is not started, and otherwise only
    // fades this sound; here it is ended in every case.
    if (SoundPak* sound = Sound(activeSound); sound != nullptr) {
        sound->StopTracking();
        sound->Stop();
    }
}

void CharFxPak::PreLoad()
{
    for (uint32_t id : {startSound, stopSound, activeSound})
        if (SoundPak* sound = Sound(id); sound != nullptr)
            sound->PreLoad(ResourcePriority::Normal);
}

void CharFxPak::Enable(bool on)
{
    if (on)
        Start();
    else
        Stop();
}

void CharFxPak::Start()
{
    // The started check also protects the tint: a second run would save the pack's own colour as
    // savedTintColor, and Stop could no longer bring back the earlier one.
    Character* character = Parent();
    if (character == nullptr || started)
        return;
    started = true;
    for (uint32_t id : meshEffectIds)
        character->StartMeshEffect(id);
    for (uint32_t id : particleEffectIds)
        character->StartParticleEffect(id);
    if (useTintColor) {
        savedTintColor = character->GetTintColor();
        character->SetTintColor(tintColor);
    }
    const WorldVec3 position = character->GetCoords().GetOrigin();
    if (SoundPak* sound = Sound(startSound); sound != nullptr)
        sound->Play3D(position, false, true);
    if (SoundPak* sound = Sound(activeSound); sound != nullptr) {
        sound->Track(parent);
        sound->Play3D(position, true, true);
    }
}

void CharFxPak::Stop()
{
    // A pack that was not started plays no stop sound and leaves the tint alone, as savedTintColor
    // holds nothing of the character's yet.
    Character* character = Parent();
    if (character == nullptr || !started)
        return;
    started = false;
    for (uint32_t id : meshEffectIds)
        character->StopMeshEffect(id);
    for (uint32_t id : particleEffectIds)
        character->StopParticleEffect(id);
    if (useTintColor)
        character->SetTintColor(savedTintColor);
    if (SoundPak* sound = Sound(activeSound); sound != nullptr) {
        sound->StopTracking();
        sound->FadeLastPlayedSound(activeSoundFadeTime, false);
    }
    if (SoundPak* sound = Sound(stopSound); sound != nullptr)
        sound->Play3D(character->GetCoords().GetOrigin(), false, true);
}

// Counts reserved capacity rather than used size, without the object itself or its sound paks. Id
// lists with capacities 3 and 5 add 8 * 4 = 32 bytes.
std::size_t CharFxPak::CalculateAllocatedMemory() const
{
    std::size_t bytes = record.capacity();
    for (const auto* names : {&particleEffectNames, &particleEffectAttachPoints, &meshEffectNames}) {
        bytes += names->capacity() * sizeof(std::string);
        for (const std::string& name : *names)
            bytes += name.capacity();
    }
    bytes += (particleEffectIds.capacity() + meshEffectIds.capacity()) * sizeof(uint32_t);
    return bytes;
}

} // namespace GAME
