#pragma once

namespace GAME {

// Assembles and draws what one view sees in one frame. For now only the
// device objects shared by every scene renderer, made and released by the
// graphics engine; none exist yet.
class GraphicsSceneRenderer
{
public:
    static void CreateResources();
    static void DestroyResources();
};

} // namespace GAME
