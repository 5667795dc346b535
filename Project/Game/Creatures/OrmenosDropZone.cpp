/*
 * Loads a drop zone's radius, hides the zone outside the editor and lets the editor pick it with a
 * ray. The radius read by Load serves both the scale set in InitialUpdate and the picking sphere.
 */
#include "Game/Creatures/OrmenosDropZone.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(OrmenosDropZone, Actor)

namespace {

bool DropZoneEditing()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

OrmenosDropZone::OrmenosDropZone()
{
    if (!DropZoneEditing())
        SetVisibility(false);
}

void OrmenosDropZone::Load(const LoadTable& table)
{
    Actor::Load(table);
    radius = table.GetFloat("radius", 1.0f);
    if (!DropZoneEditing())
        SetVisibility(false);
}

void OrmenosDropZone::InitialUpdate()
{
    Actor::InitialUpdate();
    if (DropZoneEditing())
        SetScale(radius);
}

void OrmenosDropZone::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface /*surface*/) const
{
    // Set first, so that every early return below reports a miss.
    intersection.distance = kNoHitDistance;
    if (!DropZoneEditing())
        return;
    // The ray against the sphere of the radius around the zone.
    const Vec3 centre = GetCoords().GetRegionCoords().origin;
    const float length = ray.direction.Length();
    if (length <= 0.0f)
        return;
    const Vec3 direction = ray.direction * (1.0f / length);
    const Vec3 toCentre = centre - ray.origin;
    // How far along the ray its closest point to the centre lies; the next value is that point's
    // squared distance from the centre, which must not exceed the squared radius.
    const float along = toCentre.Dot(direction);
    const float nearest = toCentre.Dot(toCentre) - along * along;
    const float r2 = radius * radius;
    if (nearest > r2)
        return;
    const float half = std::sqrt(r2 - nearest);
    // The nearer crossing wins unless it lies behind the origin. With radius 2 and the centre 5
    // ahead, the hit is at 5 - 2 = 3; from the centre itself, -2 is rejected and 2 is taken.
    float distance = along - half;
    if (distance < 0.0f)
        distance = along + half;
    if (distance < 0.0f)
        return;
    intersection.distance = distance;
    intersection.point = ray.origin + direction * distance;
}

} // namespace GAME
