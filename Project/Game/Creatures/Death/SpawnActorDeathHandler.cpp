/*
 * Replaces a fallen character with a new one built from a record. PreLoad may make a throwaway
 * copy beforehand to warm up resources, while SetObjectId supplies the id the real one must carry.
 * Execute then spawns at once or leaves it to the animation callback. SetObjectId has to come
 * before the spawn, since SpawnActor does nothing while assignedId is 0.
 */
#include "Game/Creatures/Death/SpawnActorDeathHandler.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/Death/DieAnimation.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

SpawnActorDeathHandler::~SpawnActorDeathHandler()
{
    // The manager itself may already be gone when the handler is destroyed, so it is checked
    // first.
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        if (Object* preloaded = objects->GetObject(preloadedId); preloaded != nullptr)
            objects->DestroyObjectEx(preloaded, __FILE__, __LINE__);
}

void SpawnActorDeathHandler::PreLoad(int priority)
{
    const std::string& record = GetCharacter()->GetActorToSpawnOnDeath();
    if (!preloadMade && !record.empty()) {
        // Set before the attempt, so a record that fails to load is not tried again on each call.
        preloadMade = true;
        if (auto* made = ObjectManager::Get()->CreateObjectFromFile<Character>(record); made != nullptr)
            preloadedId = made->GetObjectId();
    }
    if (auto* preloaded = ObjectManager::Get()->GetObject<Character>(preloadedId); preloaded != nullptr)
        preloaded->PreLoad(priority, true);
}

void SpawnActorDeathHandler::SetObjectId(uint32_t id)
{
    DeathHandler::SetObjectId(id);
    assignedId = id;
}

void SpawnActorDeathHandler::Execute()
{
    DeathHandler::Execute();
    // Without a Die animation neither its spawn event nor its end will come.
    const bool animated = WillPlayDieAnimation(*GetCharacter());
    // Waiting is an option only when an animation will play; otherwise the spawn happens here and
    // the handler finishes just below.
    if (!GetCharacter()->ShouldWaitForCallbackToSpawn() || !animated)
        SpawnActor();
    if (!animated)
        Finish();
}

void SpawnActorDeathHandler::AnimationCallback(const Name& event)
{
    if (GetCharacter()->ShouldWaitForCallbackToSpawn() && event == Name::Create("spawnDeathActor"))
        SpawnActor();
    else if (event == Name::Create("End"))
        Finish();
}

void SpawnActorDeathHandler::SpawnActor()
{
    if (assignedId == 0)
        return;
    // Once per death, however often the animation asks.
    const uint32_t id = assignedId;
    // Cleared before anything can fail, so a failed spawn uses up the id as well and is not
    // retried.
    assignedId = 0;
    Character* dying = GetCharacter();
    const std::string& record = dying->GetActorToSpawnOnDeath();
    auto* spawned = record.empty() ? nullptr : ObjectManager::Get()->CreateObjectFromFile<Character>(record, id);
    if (spawned == nullptr)
        return;
    const WorldCoords at = dying->GetCoords();
    // Set before the world takes the character in, so it has a spawn point from the start; for two
    // monsters it is replaced further down.
    spawned->SetSpawnPoint(at);
    World* world = WorldOf(dying->GetRegion());
    // The new character stays out of the world if this fails, so it is destroyed instead of
    // lingering unowned.
    if (world == nullptr || !world->AddEntity(spawned, at, false)) {
        ObjectManager::Get()->DestroyObjectEx(spawned, __FILE__, __LINE__);
        return;
    }
    // It stands at the corpse but keeps the fallen monster's home.
    if (DynamicCast<Monster>(spawned) != nullptr && DynamicCast<Monster>(dying) != nullptr)
        spawned->SetSpawnPoint(dying->GetSpawnPoint());
}

} // namespace GAME
