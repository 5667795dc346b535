#pragma once

namespace GAME {

// Renders depth for a light. For now only its shared device objects, made and
// released by the graphics engine; none exist yet.
class GraphicsShadowMapRenderer
{
public:
    static void CreateResources();
    static void DestroyResources();
};

} // namespace GAME
