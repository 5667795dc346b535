#pragma once

#include <string>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class Region;
class World;

// A region of the world that holds an empty, finished level at once (as a
// level loaded and post-loaded by streaming would), keeping the given box and
// id. Entities can be placed in it straight away.
Region* AddLoadedRegion(World& world, const std::string& name, const IntVec3& offset, const ABBox& box,
                        const RegionId& id = RegionId());

} // namespace GAME
