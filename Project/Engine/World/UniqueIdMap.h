#pragma once

#include <map>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Core/UniqueId.h"

namespace GAME {

class Entity;

// The process-wide index from a placed entity's unique id to the live entity
// that carries it. Entities enter themselves when they receive their id and
// leave when they are destroyed. Made on the first Get.
class UniqueIdMap : public Singleton<UniqueIdMap>
{
public:
    // Deletes the map if it exists; safe when none exists.
    static void Destroy();
    static bool Exists() { return HasInstantiated(); }

    // Null when no entity carries the id.
    Entity* GetEntity(const UniqueId& id) const;
    // The first entity keeps the id: nothing when it is already mapped to a
    // non-null entity.
    void AddEntity(const UniqueId& id, Entity* entity);
    void RemoveEntity(const UniqueId& id);
    unsigned GetCount() const;

private:
    friend class Singleton<UniqueIdMap>;

    UniqueIdMap() = default;
    ~UniqueIdMap() = default;

    mutable CriticalSection lock;
    std::map<UniqueId, Entity*> entities;
};

} // namespace GAME
