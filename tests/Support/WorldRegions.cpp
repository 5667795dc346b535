#include "Support/WorldRegions.h"

#include "Engine/Levels/Level.h"
#include "Engine/Math/Vec2.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

Region* AddLoadedRegion(World& world, const std::string& name, const IntVec3& offset, const ABBox& box,
                        const RegionId& id)
{
    Region* region = world.GetRegion(world.AddRegion(name, offset, box, id));
    // Handing a region its level gives it a new id: keep the one the world
    // recorded, and the box asked for.
    const RegionId recorded = region->GetId();
    Level* level = new Level(region);
    level->NewSpace(Vec2(box.halfExtents.x, box.halfExtents.z));
    level->PostLoad(false);
    region->SetLevel(level);
    region->SetId(recorded);
    region->SetBoundingBox(box);
    return region;
}

} // namespace GAME
