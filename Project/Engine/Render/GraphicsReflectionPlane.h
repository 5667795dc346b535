#pragma once

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Region;
class RenderSurface;

// A flat reflecting surface that its owner (a water layer or path) hands to
// the reflection manager: the plane and the bounds in the owner's region,
// and the surface the reflected view was drawn into, which the owner samples
// when it draws itself. The surface belongs to the canvas and lasts for the
// frame; it is null until a reflection has been drawn.
class GraphicsReflectionPlane
{
public:
    // Facing up through the region's origin; no region, no surface.
    GraphicsReflectionPlane() = default;

    const Plane& GetPlane() const { return plane; }
    void SetPlane(const Plane& value) { plane = value; }
    // Centre and half extents in the region.
    const ABBox& GetBounds() const { return bounds; }
    void SetBounds(const ABBox& value) { bounds = value; }
    Region* GetRegion() const { return region; }
    void SetRegion(Region* value) { region = value; }
    RenderSurface* GetReflectionSurface() const { return reflectionSurface; }
    void SetReflectionSurface(RenderSurface* surface) { reflectionSurface = surface; }

private:
    Plane plane{Vec3(0.0f, 1.0f, 0.0f), 0.0f};
    ABBox bounds;
    Region* region = nullptr;
    RenderSurface* reflectionSurface = nullptr;
};

} // namespace GAME
