/*
 * Gives the bounding volume a sphere shape, with one record radius used for the mesh scale, the
 * region bounding box and the entity search. This radius is a field of its own, apart from the
 * actor radius that the base class uses for its point test and random points.
 */
#include "Game/Characters/BoundingVolumeSphere.h"

#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolumeSphere, BoundingVolume)

BoundingVolumeSphere::BoundingVolumeSphere()
{
    SetRadius(10.0f);
    SetPhysicsType(PhysicsTypeNone);
}

void BoundingVolumeSphere::Load(const LoadTable& table)
{
    ForceDefaultMeshFile("System/Meshes/Sphere.msh");
    BoundingVolume::Load(table);
    // Stored before the scale is set from it; a record without a radius gives 0, and the search
    // then finds nothing.
    sphereRadius = table.GetFloat("radius", 0.0f);
    SetScale(sphereRadius);
    SendSpawnEvent();
}

void BoundingVolumeSphere::UpdateBoundingBox()
{
    const Vec3 centre = GetCoords().GetRegionCoords().origin;
    // Built from the radius alone, so the mesh's own extents play no part: a radius of 5 gives a
    // box 10 wide.
    SetRegionBoundingBox(ABBox(centre, Vec3(sphereRadius, sphereRadius, sphereRadius)), false);
}

void BoundingVolumeSphere::FindEntitiesInVolume(std::vector<Entity*>& entities)
{
    // A point touches every box around it; a volume without size holds nothing.
    World* world = World::GetCurrent(); // the engine's own
    if (world != nullptr && sphereRadius > 0.0f)
        world->GetEntitiesInSphere(entities, GetRegion(), Sphere(GetCoords().GetRegionCoords().origin, sphereRadius),
                                   true, EntityListInitialized);
}

} // namespace GAME
