/*
 * Gives the bounding volume a box shape: Load scales a cube to the record's sizes, and the search
 * asks the world for the entities in the region bounding box.
 */
#include "Game/Characters/BoundingVolumeBox.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(BoundingVolumeBox, BoundingVolume)

BoundingVolumeBox::BoundingVolumeBox()
{
    SetRadius(10.0f);
    SetPhysicsType(PhysicsTypeNone);
}

void BoundingVolumeBox::Load(const LoadTable& table)
{
    // The cube the editor shows.
    ForceDefaultMeshFile("ZIrad/System/Meshes/1MeterCube_SystemsMesh01.msh");
    BoundingVolume::Load(table);
    // A one metre cube scaled by 4 is 4 metres wide, so the sizes serve directly as scale. A
    // missing size gives 0.
    SetScale(Vec3(table.GetFloat("sizeX", 0.0f), table.GetFloat("sizeY", 0.0f), table.GetFloat("sizeZ", 0.0f)));
    SendSpawnEvent();
}

void BoundingVolumeBox::FindEntitiesInVolume(std::vector<Entity*>& entities)
{
    World* world = World::GetCurrent(); // the engine's own
    if (world != nullptr)
        world->GetEntitiesInBox(entities, GetRegionBoundingBox(false), GetRegion(), true, true,
                                EntityListInitialized);
}

} // namespace GAME
