#include "Engine/Scene/GraphicsMeshInstance.h"

#include "Engine/Scene/GraphicsMesh.h"

namespace GAME {

GraphicsMeshInstance::~GraphicsMeshInstance() = default;

OBBox GraphicsMeshInstance::GetRegionSpaceOBBox() const
{
    ABBox box;
    if (mesh != nullptr)
        box = mesh->GetBoundingBox();
    const Vec3 centre(box.centre.x * scale.x, box.centre.y * scale.y, box.centre.z * scale.z);
    const Vec3 half(box.halfExtents.x * scale.x, box.halfExtents.y * scale.y, box.halfExtents.z * scale.z);
    Coords placement = objectToRegion;
    placement.origin = objectToRegion.TransformPoint(centre);
    return OBBox(half, placement);
}

} // namespace GAME
