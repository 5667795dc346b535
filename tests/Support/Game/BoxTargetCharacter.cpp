#include "Support/Game/BoxTargetCharacter.h"

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"

namespace GAME {

GAME_REGISTER_CLASS(BoxTargetCharacter, Character)

std::string BoxTargetCharacter::RecordClass()
{
    return "BoxTargetCharacter";
}

void BoxTargetCharacter::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface /*surface*/) const
{
    // The ray comes in the region's frame, as the box is.
    intersection.distance = GetRegionBoundingBox(false).GetIntersection(ray);
    if (intersection.distance < kNoHitDistance)
        intersection.point = ray.origin + ray.direction * intersection.distance;
}

} // namespace GAME
