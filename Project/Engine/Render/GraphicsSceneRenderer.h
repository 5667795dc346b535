#pragma once

#include <map>
#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsEngine;
class GraphicsRenderable;
class GraphicsShader2;
class Name;
class Region;
struct RenderablePass;

// What a scene renderer admits; every AddToScene tests its own bit.
enum RenderFlag : unsigned
{
    RenderFlagTerrain = 0x01,
    RenderFlagGrass = 0x02,
    RenderFlagGridTiles = 0x04,
    RenderFlagMeshes = 0x08,
    RenderFlagEffects = 0x10,
    RenderFlagDecals = 0x20,
    RenderFlagWater = 0x40,
    // Debug drawing of boxes; off by default.
    RenderFlagBoundingBoxes = 0x80,
};

// One renderable added this frame, with its region, that region's transform
// into scene space and its box in scene space.
struct SceneElement
{
    GraphicsRenderable* renderable = nullptr;
    Region* region = nullptr;
    // Points into the renderer's region map, whose entries never move.
    const Coords* regionToScene = nullptr;
    ABBox bounds;
};

// Assembles what one view sees in one frame and draws it style by style.
// Scene space is the local space of the viewer's region; every region in the
// scene has a region-to-scene transform. A renderer lives for one view of one
// frame: SetViewer, flags, lights, regions (whose contents add renderables),
// then a subclass renders. Main thread only.
//
// Drawing leaves the canvas in its default state after each style begins; a
// renderable's RenderPass runs inside the style the renderer has begun.
class GraphicsSceneRenderer
{
public:
    GraphicsSceneRenderer();
    virtual ~GraphicsSceneRenderer() = default;

    GraphicsSceneRenderer(const GraphicsSceneRenderer&) = delete;
    GraphicsSceneRenderer& operator=(const GraphicsSceneRenderer&) = delete;

    // The portal-mask shader "Shaders/PortalMask.ssh", shared by every
    // renderer; held from CreateResources to DestroyResources.
    // Through the graphics engine given, else the engine's.
    static void CreateResources(GraphicsEngine* graphics = nullptr);
    static void DestroyResources();
    static GraphicsShader2* GetPortalMaskShader();

    void SetViewer(Region* region, const Camera& camera, const Viewport& viewport, const Frustum& frustum);
    void SetWorldToScreenMatrix(const Mat4& matrix) { worldToScreen = matrix; }
    // Kept only when the frustum has a region; the height always.
    void SetTransparency(const WorldFrustum& frustum, float height);

    const Frustum& GetFrustum() const { return frustum; }
    virtual const Camera& GetCamera() const { return camera; }
    virtual const Viewport& GetViewport() const { return viewport; }
    virtual const Mat4& GetWorldToScreenMatrix() const { return worldToScreen; }
    Region* GetViewerRegion() const { return viewerRegion; }
    const std::map<Region*, Coords>& GetRegionToSceneCoordsMap() const { return regionToScene; }
    RenderGenerationId GetGenerationId() const { return generationId; }
    void SetGenerationId(RenderGenerationId id) { generationId = id; }
    bool AreShadowsEnabled() const { return shadowsEnabled; }
    float GetTransparencyHeight() const { return transparencyHeight; }

    // The transform of a region in the scene; identity for a region that was
    // never added.
    const Coords& GetRegionToSceneCoords(Region* region) const;
    // Inserts the pair unless the region is already in the scene.
    void SetRegionToSceneCoords(Region* region, const Coords& transform);

    // Adds the region with the transform (kept from the first time) and hands
    // its contents in, again on every call. The last argument is not used.
    void AddRegionToScene(Region* region, const Coords& transform, Region* unused);
    // Adds a region not yet in the scene by its world offset from the
    // viewer's region.
    void AddRegionToScene(Region* region);

    // Null renderables and regions not in the scene are ignored; a renderable
    // whose box is not finite is dropped with a log message.
    void AddRenderable(GraphicsRenderable* renderable, Region* region);
    // Lights at most 0.03 in every channel are ignored; without shadows
    // enabled when the viewer was set, the copy casts none.
    void AddLight(const GraphicsLight& light);

    bool IsRenderFlagSet(RenderFlag flag) const { return (renderFlags & flag) != 0; }
    void EnableTerrain(bool enable) { SetFlag(RenderFlagTerrain, enable); }
    void EnableGrass(bool enable) { SetFlag(RenderFlagGrass, enable); }
    void EnableGridTiles(bool enable) { SetFlag(RenderFlagGridTiles, enable); }
    void EnableMeshes(bool enable) { SetFlag(RenderFlagMeshes, enable); }
    void EnableEffects(bool enable) { SetFlag(RenderFlagEffects, enable); }
    void EnableDecals(bool enable) { SetFlag(RenderFlagDecals, enable); }
    void EnableWater(bool enable) { SetFlag(RenderFlagWater, enable); }
    void EnableBoundingBoxes(bool enable) { SetFlag(RenderFlagBoundingBoxes, enable); }
    unsigned GetRenderFlags() const { return renderFlags; }

    const std::vector<SceneElement>& GetElements() const { return elements; }
    const std::vector<GraphicsLight>& GetLights() const { return lights; }

    int GetNumPassesWithStyle(const Name& style) const;
    // Camera-space bounds of everything in the scene; +infinity / -infinity
    // when it is empty.
    void GetViewSpaceExtents(Vec3& min, Vec3& max) const;

    // A shadow renderer draws depth for a light only.
    virtual bool IsShadowOnly() const { return false; }

protected:
    // Called each time a new shader style begins.
    virtual void SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader) = 0;
    // The region's contents join the scene (nothing here).
    virtual void AddRegionContents(Region* region, const Coords& transform, const Frustum& regionFrustum,
                                   const WorldFrustum* transparency);

    bool MakeRenderablePass(RenderablePass& pass, const SceneElement& element, int passIndex, const Name& style,
                            int minSort, int maxSort, const Sphere* sphere, const GraphicsLight* light) const;
    // Appends the passes of every element (meeting the sphere, and the
    // frustum when given) in the order added, then by pass index.
    void CollectPasses(std::vector<RenderablePass>& passes, const Name& style, int minSort, int maxSort,
                       const Sphere* sphere, const GraphicsLight* light, const Frustum* within = nullptr) const;
    // Sorts stably by sort order, shader, style index and texture and draws,
    // beginning a style only when shader or style changes.
    void RenderPassList(GraphicsCanvas& canvas, std::vector<RenderablePass>& passes, const Name& style);
    // Sort orders -1 to 20000.
    void RenderStyle(GraphicsCanvas& canvas, const Name& style);
    void RenderStyleInFrustum(GraphicsCanvas& canvas, const Name& style, const Frustum& within);

    GraphicsEngine* graphicsEngine = nullptr;

private:
    void SetFlag(RenderFlag flag, bool enable)
    {
        renderFlags = enable ? (renderFlags | flag) : (renderFlags & ~static_cast<unsigned>(flag));
    }

    std::vector<SceneElement> elements;
    std::vector<GraphicsLight> lights;
    Camera camera;
    Region* viewerRegion = nullptr;
    Frustum frustum;
    bool hasTransparencyFrustum = false;
    WorldFrustum transparencyFrustum;
    float transparencyHeight = 0.0f;
    Viewport viewport;
    Coords worldToCamera;
    Mat4 worldToScreen;
    std::map<Region*, Coords> regionToScene;
    RenderGenerationId generationId{};
    unsigned renderFlags = 0x7F;
    bool shadowsEnabled = false;
};

} // namespace GAME
