#pragma once

#include <map>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/UniqueId.h"

namespace GAME {

class Entity;

// The process-wide index from a placed entity's unique id to the live entity
// that carries it. Entities enter themselves when they receive their id and
// leave when they are destroyed.
class UniqueIdMap
{
public:
    // Made on the first call. Unguarded: first called from the main thread.
    static UniqueIdMap* Get();
    // Deletes the map if it exists; safe when none exists.
    static void Destroy();
    static bool Exists();

    UniqueIdMap(const UniqueIdMap&) = delete;
    UniqueIdMap& operator=(const UniqueIdMap&) = delete;

    // Null when no entity carries the id.
    Entity* GetEntity(const UniqueId& id) const;
    // The first entity keeps the id: nothing when it is already mapped to a
    // non-null entity.
    void AddEntity(const UniqueId& id, Entity* entity);
    void RemoveEntity(const UniqueId& id);
    unsigned GetCount() const;

private:
    UniqueIdMap() = default;
    ~UniqueIdMap() = default;

    mutable CriticalSection lock;
    std::map<UniqueId, Entity*> entities;
};

} // namespace GAME
