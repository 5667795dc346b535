#pragma once

namespace GAME {

// Draws the full frame. For now only its render targets (shadow maps of the
// given sizes), made and released by the graphics engine; none exist yet.
class GraphicsNormalRenderer
{
public:
    static void CreateRenderTargets(int directionalShadowSize, int pointShadowSize);
    static void DestroyRenderTargets();
};

} // namespace GAME
