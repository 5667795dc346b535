#include "Engine/PathFinding/DynamicObstacle.h"

#include "Engine/Math/Color.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/PathFinder.h"

namespace GAME {

DynamicObstacle::~DynamicObstacle()
{
    if (obstacle != nullptr && PathFinder::HasInstantiated())
        Detach();
}

void DynamicObstacle::Create(Region* newRegion, const OBBox& newBox)
{
    region = newRegion;
    box = newBox;
    sphere.radius = 0.0f;
}

void DynamicObstacle::Create(Region* newRegion, const Sphere& newSphere)
{
    region = newRegion;
    sphere = newSphere;
}

void DynamicObstacle::Attach()
{
    if (region == nullptr)
        return;
    // Placing again without taking the old one out would leave it in the
    // finder, blocking paths, with nothing pointing at it.
    Detach();
    PathFinder* finder = PathFinder::Get();
    obstacle = sphere.radius != 0.0f ? finder->CreateObstacle(region, sphere) : finder->CreateObstacle(region, box);
}

void DynamicObstacle::Detach()
{
    if (obstacle == nullptr)
        return;
    PathFinder::Get()->DestroyObstacle(obstacle);
    // Still set: made by a finder since torn down, whose module took the
    // agents with it. The record itself is ours.
    delete obstacle;
    obstacle = nullptr;
}

void DynamicObstacle::DebugRender() const
{
    if (region == nullptr || !DebugRenderManager::HasInstantiated())
        return;
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    if (sphere.radius != 0.0f)
        DebugRenderManager::Get()->RenderSphere(region, sphere, red);
    else
        DebugRenderManager::Get()->RenderBox(region, box, red);
}

} // namespace GAME
