/*
 * Turns a mesh's own bounds into boxes in region space, applying scale first and placement second.
 * Without a mesh a default box is used.
 */
#include "Engine/Scene/GraphicsMeshInstance.h"

#include <cmath>

#include "Engine/Scene/GraphicsMesh.h"

namespace GAME {

GraphicsMeshInstance::~GraphicsMeshInstance() = default;

OBBox GraphicsMeshInstance::GetRegionSpaceOBBox() const
{
    ABBox box;
    if (mesh != nullptr)
        box = mesh->GetBoundingBox();
    const Vec3 centre(box.centre.x * scale.x, box.centre.y * scale.y, box.centre.z * scale.z);
    // A negative scale mirrors the centre, but extents must stay positive: 2 scaled by -1.5 gives
    // 3.
    const Vec3 half(std::fabs(box.halfExtents.x * scale.x), std::fabs(box.halfExtents.y * scale.y),
                    std::fabs(box.halfExtents.z * scale.z));
    Coords placement = objectToRegion;
    placement.origin = objectToRegion.TransformPoint(centre);
    return OBBox(half, placement);
}

ABBox GraphicsMeshInstance::GetRegionSpaceABBox() const
{
    return ABBox::FromOBBox(GetRegionSpaceOBBox());
}

} // namespace GAME
