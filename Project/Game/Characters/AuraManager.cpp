/*
 * Makes timed or permanent effect entities from records and ends them when their time is up.
 * AddAura creates and attaches the entity and lists its object id. RemoveAura only marks an entry
 * as run out, and the next Update then erases and releases it, while Clear releases the whole list
 * at once. The list holds ids rather than pointers, so an entity that has gone in the meantime is
 * noticed at release.
 */
#include "Game/Characters/AuraManager.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

uint32_t AuraManager::AddAura(Actor& owner, const std::string& recordName, bool permanent, int seconds) const
{
    if (recordName.empty())
        return 0;
    Entity* entity = ObjectManager::Get()->CreateObjectFromFile<Entity>(recordName);
    if (entity == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Aura was not an Entity (%s)", recordName.c_str());
        return 0;
    }
    // Time is kept in milliseconds: 5 seconds are stored as 5000. A permanent aura stores its time
    // too, but Update does not count it down.
    auras.emplace_back(recordName, entity->GetObjectId(), permanent, seconds * 1000);
    owner.Attach(entity, Coords::Identity(), "", false, false);
    return entity->GetObjectId();
}

void AuraManager::RemoveAura(uint32_t entityId)
{
    // No early exit: all entries that match are marked. Clearing permanent matters as much as the
    // time, since Update skips permanent entries before it looks at the time.
    for (AuraContainer& aura : auras)
        if (aura.entityId == entityId) {
            aura.permanent = false;
            aura.remainingMs = 0;
        }
}

void AuraManager::RemoveAura(const std::string& recordName)
{
    for (AuraContainer& aura : auras)
        if (aura.recordName == recordName) {
            aura.permanent = false;
            aura.remainingMs = 0;
        }
}

void AuraManager::Update(Actor& owner, int ms)
{
    for (auto it = auras.begin(); it != auras.end();) {
        if (it->permanent) {
            ++it;
            continue;
        }
        it->remainingMs -= ms;
        // An aura with 10 ms left ends in a 16 ms update, at -6; exactly 0 ends it as well.
        if (it->remainingMs > 0) {
            ++it;
            continue;
        }
        // Copied because erase destroys the element, and erased first so that the list no longer
        // holds the aura while its entity is detached.
        const AuraContainer ended = *it;
        it = auras.erase(it);
        Release(owner, ended);
    }
}

void AuraManager::Clear(Actor& owner)
{
    std::vector<AuraContainer> ended;
    // The swap empties the list before the first release, so the loop runs over a vector that
    // nothing else can reach.
    ended.swap(auras);
    for (const AuraContainer& aura : ended)
        Release(owner, aura);
}

void AuraManager::Release(Actor& owner, const AuraContainer& aura)
{
    ObjectManager* objects = ObjectManager::Get();
    if (Entity* entity = objects->GetObject<Entity>(aura.entityId); entity != nullptr)
        owner.Detach(entity);
    // Looked up again by id instead of reusing the pointer, so an entity that went away during the
    // detach is not destroyed twice.
    if (Object* object = objects->GetObject(aura.entityId); object != nullptr)
        objects->DestroyObjectEx(object, "Project/Game/Characters/AuraManager", __LINE__);
}

std::size_t AuraManager::CalculateAllocatedMemory() const
{
    std::size_t bytes = auras.capacity() * sizeof(AuraContainer);
    for (const AuraContainer& aura : auras)
        bytes += aura.recordName.capacity();
    return bytes;
}

} // namespace GAME
