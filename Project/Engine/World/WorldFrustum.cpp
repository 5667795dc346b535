#include "Engine/World/WorldFrustum.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void WorldFrustum::GetRelativeFrustum(const Region* other, Frustum& out) const
{
    // Without a region of its own the frustum has no place to be moved from.
    if (other == nullptr || region == nullptr)
        return;
    World::ShiftFrustum(frustum, region->GetOffsetRelativeTo(*other), out);
}

} // namespace GAME
