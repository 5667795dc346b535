/*
 * Maps unique ids to entities it does not own, taking one lock around each lookup and change, so
 * an entry lasts until RemoveEntity is called for its id.
 */
#include "Engine/World/UniqueIdMap.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void UniqueIdMap::Destroy()
{
    TraceEngineCall("UniqueIdMap::Destroy");
    Singleton<UniqueIdMap>::Destroy();
}

Entity* UniqueIdMap::GetEntity(const UniqueId& id) const
{
    CriticalSectionLock guard(lock);
    auto found = entities.find(id);
    return found == entities.end() ? nullptr : found->second;
}

void UniqueIdMap::AddEntity(const UniqueId& id, Entity* entity)
{
    CriticalSectionLock guard(lock);
    // Indexing creates a null slot for a new id, so one test covers new ids and null entries.
    Entity*& slot = entities[id];
    if (slot == nullptr)
        slot = entity;
}

void UniqueIdMap::RemoveEntity(const UniqueId& id)
{
    CriticalSectionLock guard(lock);
    entities.erase(id);
}

unsigned UniqueIdMap::GetCount() const
{
    CriticalSectionLock guard(lock);
    return static_cast<unsigned>(entities.size());
}

} // namespace GAME
