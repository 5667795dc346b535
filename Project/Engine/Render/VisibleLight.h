#pragma once

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class GraphicsLight;

// The scene renderer's per-frame record of one light that touches the viewport.
// Only lights whose rectangle has a width and a height above 0 are listed.
struct VisibleLight
{
    const GraphicsLight* light = nullptr;
    // Pixels of the viewport: all of it for the global light, the rectangle
    // around a local light's sphere otherwise.
    Rect screenRect;
    // Scene space; (0, 0, 0) and 0 for the global light.
    Vec3 position;
    float radius = 0.0f;
};

} // namespace GAME
