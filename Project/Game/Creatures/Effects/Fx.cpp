/*
 * Supplies what effect entities share: a grass disturbance on an animation event, picking in the
 * editor, and a placement taken from a followed entity when SetParent gave one.
 */
#include "Game/Creatures/Effects/Fx.h"

#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

GAME_REGISTER_CLASS(Fx, Entity)

void Fx::Load(const LoadTable& table)
{
    disturbanceRadius = table.GetFloat("disturbanceRadius", 0.0f);
}

void Fx::AnimationCallback(int channel, const Name& event)
{
    Entity::AnimationCallback(channel, event);
    if (event == Name::Create("DisplaceGrass"))
        if (World* world = WorldOf(GetRegion()); world != nullptr)
            world->CreatePointDisturbance(GetCoords().GetOrigin(), disturbanceRadius, 5.0f, SplashType(0));
}

void Fx::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface /*skipped*/) const
{
    // Set first, so that each early return below reports a miss.
    intersection.distance = kNoHitDistance;
    if (gEngine == nullptr || !gEngine->IsEditorMode())
        return;
    // The ray against a unit sphere around the effect, in region space.
    const Vec3 toCentre = GetCoords().GetRegionCoords().origin - ray.origin;
    // Distance along the ray to the point nearest the centre; this holds for a direction of unit
    // length. For a centre 5 ahead on the ray, along is 5, squaredMiss 0 and the hit distance 4.
    const float along = toCentre.Dot(ray.direction);
    const float squaredMiss = toCentre.Dot(toCentre) - along * along;
    if (squaredMiss > 1.0f)
        return;
    const float distance = along - std::sqrt(1.0f - squaredMiss);
    // The near side lies behind the start: the sphere is behind the ray or encloses its origin.
    if (distance < 0.0f)
        return;
    intersection.distance = distance;
    intersection.point = ray.origin + ray.direction * distance;
}

// The followed entity is a plain pointer read on each call, so it must outlive its use here or be
// replaced through SetParent.
Coords Fx::GetMyRegionCoords() const
{
    return (followed != nullptr ? followed->GetCoords() : GetCoords()).GetRegionCoords();
}

WorldCoords Fx::GetMyWorldCoords() const
{
    return followed != nullptr ? followed->GetCoords() : GetCoords();
}

} // namespace GAME
