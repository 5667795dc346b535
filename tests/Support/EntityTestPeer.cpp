/*
 * Empties the object manager between tests and then destroys it. Each entity is detached from its
 * level and region before it is destroyed, and the manager goes last because the steps before it
 * work through it.
 */
#include "Support/EntityTestPeer.h"

#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Levels/Level.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"

namespace GAME {

void DestroyAllObjects()
{
    ObjectManager& objects = *ObjectManager::Get();
    // The loop walks this separate list, so destroying objects cannot disturb the iteration.
    std::vector<Object*> remaining;
    objects.GetObjectList(remaining);
    for (Object* object : remaining)
    {
        if (Entity* entity = DynamicCast<Entity>(object))
        {
            // Out of its level first: a level must not keep a destroyed entity.
            if (Region* region = entity->GetCoords().GetRegion())
                if (Level* level = region->GetLevelPtr(); level != nullptr && level->HasEntity(entity))
                    level->RemoveEntity(entity);
            EntityTestPeer::SetCoords(*entity, WorldCoords());
        }
        objects.DestroyObjectEx(object, __FILE__, __LINE__);
    }
    // Objects still waiting for destruction are finished off here, while their manager exists.
    objects.DestroyPendingObjects(ObjectManager::kNoLimit);
    objects.GetTableDepot().ClearCache();
    Singleton<ObjectManager>::Destroy();
}

} // namespace GAME
