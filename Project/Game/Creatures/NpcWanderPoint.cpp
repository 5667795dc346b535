/*
 * Hides the marker during play; in editor mode it scales the marker to the record's radius, lists
 * it in the editor filter and lets rays pick it as a sphere. Load has to run before InitialUpdate,
 * which reads the radius, and the destructor takes back the filter entry.
 */
#include "Game/Creatures/NpcWanderPoint.h"

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcWanderPoint, Actor)

namespace {

bool NpcWanderPointInEditor()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

NpcWanderPoint::NpcWanderPoint()
{
    if (!NpcWanderPointInEditor())
        SetVisibility(false);
}

NpcWanderPoint::~NpcWanderPoint()
{
    if (NpcWanderPointInEditor())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void NpcWanderPoint::Load(const LoadTable& table)
{
    Actor::Load(table);
    radius = table.GetFloat("radius", 1.0f);
}

void NpcWanderPoint::InitialUpdate()
{
    Actor::InitialUpdate();
    if (!NpcWanderPointInEditor())
        return;
    // The mesh then shows the area the NPC wanders in.
    SetScale(radius);
    EditorFilter::Get()->AddFilterObject(GetObjectId(), kEditorFilterCategory);
}

void NpcWanderPoint::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    // Queries for surface kind 0 never pick markers.
    if (surface == PhysicsSurface{0} || !NpcWanderPointInEditor()) {
        // The distance alone tells of a miss; surface and point stay as the caller left them.
        intersection.distance = kNoHitDistance;
        return;
    }
    // The test uses the radius, not the mesh: with a radius of 5, rays passing within 5 units of
    // the origin hit.
    const Sphere sphere(GetCoords().GetRegionCoords().origin, radius);
    intersection.distance = sphere.GetIntersection(ray);
    if (intersection.distance < kNoHitDistance) {
        intersection.surface = PhysicsSurface{0};
        intersection.point = ray.GetPoint(intersection.distance);
    }
}

} // namespace GAME
