#pragma once

#include <cstring>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/Entity.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// The entities of class T whose bounds touch the sphere around the point, in
// the order the world lists them.
template <class T>
std::vector<T*> BeamEntitiesInSphere(const WorldVec3& centre, float radius)
{
    std::vector<T*> found;
    World* world = World::GetCurrent();
    if (world == nullptr || centre.GetRegion() == nullptr)
        return found;
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), true,
                               EntityListInitialized);
    for (Entity* entity : entities)
        if (T* typed = DynamicCast<T>(entity); typed != nullptr)
            found.push_back(typed);
    return found;
}

// Whether the object's class is, or derives from, the class registered
// under that name: a test by name for classes that live elsewhere.
inline bool IsKindOfClassNamed(const Object& object, const char* className)
{
    for (const RTTI_ClassInfo* info = &object.GetRTTIClassInfo(); info != nullptr; info = info->GetParent())
        if (std::strcmp(info->GetName(), className) == 0)
            return true;
    return false;
}

} // namespace GAME
