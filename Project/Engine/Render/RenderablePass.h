#pragma once

#include <cstdint>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Sphere.h"

namespace GAME {

class GraphicsRenderable;
class GraphicsShader2;
class GraphicsTexture;
class Region;

// One queued pass of one renderable, built by the scene renderer and handed to
// the renderable when the pass is drawn.
struct RenderablePass
{
    GraphicsRenderable* renderable = nullptr;
    Region* region = nullptr;
    int32_t passIndex = 0;
    const GraphicsShader2* shader = nullptr;
    // Index of the style within the shader; -1 when the shader lacks it.
    int32_t styleIndex = -1;
    // Carries the renderable's region space into the scene's.
    Coords regionToScene;
    // The renderable's box in scene space; every pass of a renderable shares it.
    ABBox bounds;
    int32_t sortOrder = 0;
    // The light's sphere moved into the renderable's region; all 0 without one.
    Sphere lightSphere;
    // Used only as a sort key.
    const GraphicsTexture* texture = nullptr;
    float opacity = 1.0f;
};

} // namespace GAME
