/*
 * Holds back the objects its pools create and puts them into the world one by one while a player
 * is near. PoolComplete moves the ids from a pool into the waiting list, and UpdateSelf counts
 * down a timer, checks for a player and moves the front id to the active list. The waiting objects
 * belong to this proxy: its destructor destroys them, while active ones are left alone. Saving
 * keeps the waiting list as record names, from which restoring creates new objects.
 */
#include "Game/Creatures/Proxies/ProxyAmbush.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Creatures/Proxies/ProxyLevelState.h"
#include "Game/Creatures/Proxies/ProxyPool.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ProxyAmbush, Proxy)

ProxyAmbush::~ProxyAmbush()
{
    if (waiting.empty() || !Singleton<ObjectManager>::HasInstantiated())
        return;
    ObjectManager* manager = ObjectManager::Get();
    for (uint32_t id : waiting)
        if (Object* object = manager->GetObject(id))
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
}

void ProxyAmbush::Load(const LoadTable& table)
{
    Proxy::Load(table);
    alertArea = table.GetFloat("alertArea", 0.0f);
    // The record gives seconds and the timer runs in milliseconds, so 2.5 becomes 2500.
    minSpawnTime = static_cast<int32_t>(table.GetFloat("minSpawnTime", 0.0f) * 1000.0f);
    maxSpawnTime = static_cast<int32_t>(table.GetFloat("maxSpawnTime", 0.0f) * 1000.0f);
    minProxyPopulation = table.GetInt("minProxyPopulation", 0);
    maxProxyPopulation = table.GetInt("maxProxyPopulation", 0);
}

void ProxyAmbush::PoolComplete(ProxyPool* pool, const std::vector<WorldCoords>& /*locations*/)
{
    if (pool == nullptr)
        return;
    waiting.insert(waiting.end(), pool->GetObjects().begin(), pool->GetObjects().end());
    // Emptying the pool's list hands the objects over; otherwise the pool's destructor would
    // destroy them while they wait here.
    pool->GetObjects().clear();
}

void ProxyAmbush::UpdateSelf(int elapsedMs)
{
    Proxy::UpdateSelf(elapsedMs);
    spawnTimer -= elapsedMs;
    if (waiting.empty())
        return;
    // The timer is tested first, so the search for players runs only when a spawn is due. With no
    // player near, the timer stays at or below zero and the next update tries again.
    if (spawnTimer <= 0 && IsAlert()) {
        RandomUniform* random = gGameEngine != nullptr ? &gGameEngine->GetRandomGen() : nullptr;
        // The cap is rolled anew at each attempt, and 0 means no cap. With three active, a roll of
        // 3 waits another minSpawnTime and a roll of 4 places one more.
        const int cap = random != nullptr ? random->IGenerate(minProxyPopulation, maxProxyPopulation) : 0;
        if (cap != 0 && static_cast<int>(active.size()) >= cap) {
            spawnTimer = minSpawnTime;
        } else {
            PlaceNextObject();
            spawnTimer = random != nullptr ? random->IGenerate(minSpawnTime, maxSpawnTime) : minSpawnTime;
        }
    }
    ObjectManager* manager = ObjectManager::Get();
    // Dead or vanished characters leave the active list after the spawn step, so they free their
    // place under the cap for a later update.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [manager](uint32_t id) {
                                    const Character* character = manager->GetObject<Character>(id);
                                    return character == nullptr || !character->IsAlive();
                                }),
                 active.end());
}

// Gathers the entities within alertArea of the proxy's position and looks for a Player among them;
// without a world or a region it answers no.
bool ProxyAmbush::IsAlert() const
{
    World* world = World::GetCurrent();
    Region* region = GetRegion();
    if (world == nullptr || region == nullptr)
        return false;
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, region, Sphere(GetCoords().GetOrigin().GetRegionPosition(), alertArea), false,
                               EntityListAll);
    return std::any_of(entities.begin(), entities.end(),
                       [](Entity* entity) { return DynamicCast<Player>(entity) != nullptr; });
}

void ProxyAmbush::PlaceNextObject()
{
    // The list must not be empty here; UpdateSelf returns before this call when it is.
    const uint32_t id = waiting.front();
    waiting.erase(waiting.begin());
    Entity* entity = ObjectManager::Get()->GetObject<Entity>(id);
    World* world = World::GetCurrent();
    if (entity == nullptr || world == nullptr)
        return;
    world->AddEntity(entity, GetCoords(), true);
    active.push_back(id);
}

void ProxyAmbush::SaveState(BinaryWriter& writer) const
{
    Proxy::SaveState(writer);
    ProxyAmbushLevelState state;
    ObjectManager* manager = ObjectManager::Get();
    for (uint32_t id : waiting) {
        const Object* object = manager->GetObject(id);
        // An object that is gone is written as a marker, so the saved list has one entry for each
        // waiting id.
        state.waiting.push_back(object != nullptr ? std::string(object->GetObjectName())
                                                  : std::string(ProxyAmbushLevelState::kInvalidObject));
    }
    state.Write(writer);
}

void ProxyAmbush::RestoreState(BinaryReader& reader)
{
    // The base state is read first because SaveState writes it first.
    Proxy::RestoreState(reader);
    ProxyAmbushLevelState state;
    if (!state.Read(reader))
        return;
    ObjectManager* manager = ObjectManager::Get();
    for (const std::string& path : state.waiting) {
        Object* object = manager->CreateObjectFromFile<Object>(path);
        if (object == nullptr) {
            if (gEngine != nullptr)
                gEngine->Log(LogPriorityWarning, "ProxyAmbush: Unable to create and restore file (%s)", path.c_str());
            continue;
        }
        waiting.push_back(object->GetObjectId());
    }
}

} // namespace GAME
