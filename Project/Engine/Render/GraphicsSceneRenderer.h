#pragma once

#include <vector>

#include "Engine/Math/Mat4.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/GraphicsLight.h"

namespace GAME {

class GraphicsRenderable;
class Region;

// What a scene renderer is asked to draw.
enum RenderFlag : unsigned
{
    RenderFlagTerrain = 1,
    RenderFlagGrass = 2,
    RenderFlagGridTiles = 4,
    RenderFlagMeshes = 8,
    RenderFlagEffects = 16,
    RenderFlagDecals = 32,
    RenderFlagWater = 64,
    RenderFlagBoundingBoxes = 128,
};

// Assembles and draws what one view sees in one frame: the renderables that
// the world adds, with the view's camera and its world-to-screen matrix. The
// device objects shared by every scene renderer are made and released by the
// graphics engine; none exist yet.
class GraphicsSceneRenderer
{
public:
    virtual ~GraphicsSceneRenderer() = default;

    static void CreateResources();
    static void DestroyResources();

    // Bit 4 asks for the underground grid pieces.
    static constexpr unsigned kFlagGrid = RenderFlagGridTiles;
    void SetFlags(unsigned newFlags) { flags = newFlags; }
    unsigned GetFlags() const { return flags; }
    bool IsRenderFlagSet(RenderFlag flag) const { return (flags & flag) != 0; }

    // Lights this frame's scene is lit with, copied as given.
    void AddLight(const GraphicsLight& light) { lights.push_back(light); }
    const std::vector<GraphicsLight>& GetLights() const { return lights; }

    // Queues a renderable of a region for this frame; null is ignored.
    void AddRenderable(GraphicsRenderable* renderable, Region* region);
    struct QueuedRenderable
    {
        GraphicsRenderable* renderable;
        Region* region;
    };
    const std::vector<QueuedRenderable>& GetRenderables() const { return renderables; }
    int GetNumRenderables() const { return static_cast<int>(renderables.size()); }

    // A shadow pass draws only what casts shadows.
    virtual bool IsShadowOnly() const { return shadowOnly; }
    void SetShadowOnly(bool value) { shadowOnly = value; }
    virtual Camera GetCamera() const { return camera; }
    void SetCamera(const Camera& value) { camera = value; }
    virtual Mat4 GetWorldToScreenMatrix() const { return worldToScreen; }
    void SetWorldToScreenMatrix(const Mat4& value) { worldToScreen = value; }

private:
    unsigned flags = 0;
    bool shadowOnly = false;
    Camera camera;
    Mat4 worldToScreen;
    std::vector<QueuedRenderable> renderables;
    std::vector<GraphicsLight> lights;
};

} // namespace GAME
