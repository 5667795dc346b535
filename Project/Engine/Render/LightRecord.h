#pragma once

#include "Engine/Math/Mat4.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Sphere.h"

namespace GAME {

class GraphicsLight;
class RenderSurface;

// A normal renderer's record of one light for one frame: where on the
// viewport it lights, the shadow surface its passes sample and the matrix
// into that map. Only lights whose rectangle has a width and a height above
// 0 are recorded.
struct LightRecord
{
    // The scene renderer's copy of the light.
    const GraphicsLight* light = nullptr;
    // Scissor rectangle in viewport pixels: all of it for a directional light.
    Rect rect;
    // Null until the shadow maps are assigned; then a map or the white surface.
    RenderSurface* shadowSurface = nullptr;
    Mat4 worldToShadow;
    // A point light's centre in scene space and its radius; all 0 otherwise.
    Sphere sphere;
};

} // namespace GAME
