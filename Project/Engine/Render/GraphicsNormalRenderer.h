#pragma once

#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/LightRecord.h"

namespace GAME {

class Entity;
class GraphicsTexture;
struct OBBox;
class RenderSurface;
class RenderTexture;

// Draws the complete frame of one view: background, shadow maps and one
// light pass per light (the ambient term folded into the first), ambient and
// self-lit passes, passes that read a copy of the frame, see-through groups,
// fog, blending over the target, the reflection mask, bloom and debug
// overlays. Made, configured (SetViewer, lights, BuildScene) and rendered
// within one frame; main thread only.
//
// The render targets are static, shared by every normal renderer, and made
// and destroyed by the graphics engine. Render leaves the canvas in its
// default state with the viewport it found.
class GraphicsNormalRenderer : public GraphicsSceneRenderer
{
public:
    static constexpr int kPointShadowMaps = 8;
    static constexpr int kScreenCopySize = 512;
    static constexpr int kWhiteShadowSize = 16;

    // The targets all renderers share. Every pointer is null outside
    // CreateRenderTargets .. DestroyRenderTargets.
    struct Targets
    {
        RenderSurface* blendSurface = nullptr;
        RenderSurface* directionalShadowSurface = nullptr;
        RenderSurface* pointShadowSurfaces[kPointShadowMaps] = {};
        RenderSurface* whiteShadowSurface = nullptr;
        RenderSurface* seeThroughMaskSurface = nullptr;
        RenderSurface* screenCopySurface = nullptr;
        const GraphicsTexture* invTransparencyMaskTexture = nullptr;
    };
    // The graphics engine given (else the engine's) makes them on its canvas.
    static void CreateRenderTargets(int directionalShadowSize, int pointShadowSize,
                                    GraphicsEngine* graphics = nullptr);
    // The same, made at their first use (GetTargets, a frame): a start asks for them while its
    // options are still coming in, and targets of a quality replaced before any frame would
    // have been made for nothing. Targets made before go at once.
    static void RequestRenderTargets(int directionalShadowSize, int pointShadowSize, GraphicsEngine* graphics);
    // Whether the targets were made, or are asked for, by this graphics engine.
    static bool HasTargetsOf(const GraphicsEngine* graphics);
    static void DestroyRenderTargets();
    // Makes requested targets first.
    static const Targets& GetTargets();
    // Copies the frame into the screen-copy surface for "postRenderStyle".
    static void UpdateFrameBufferCopy(GraphicsCanvas& canvas);

    GraphicsNormalRenderer();
    ~GraphicsNormalRenderer() override;

    void Reset() {}
    void SetPortalRegions(const std::vector<Region*>* regions) { portalRegions = regions; }
    void SetTransparencyTarget(const Vec3& target) { transparencyTarget = target; }
    void SetBackgroundTexture(const GraphicsTexture* texture) { backgroundTexture = texture; }
    // Alpha is always 1.
    void SetBackgroundColor(const Color& color) { backgroundColor = Color(color.red, color.green, color.blue, 1.0f); }
    void EnableShadows(bool enable) { shadows = enable; }
    void EnableLighting(bool enable) { lighting = enable; }
    void EnableWireframe(bool enable) { wireframe = enable; }
    void EnableRendering(bool enable) { rendering = enable; }
    void EnableFog(bool enable) { fog = enable; }
    void ShowLights(bool enable) { showLights = enable; }
    void EnableTransparency(bool enable) { transparency = enable; }
    void EnableBloom(bool enable) { bloom = enable; }
    void SetSkyAmbientColor(const Color& color) { skyAmbientColor = color; }
    void SetGroundAmbientColor(const Color& color) { groundAmbientColor = color; }
    void SetFogColor(const Color& color) { fogColor = color; }
    void SetBloomParams(const Vec3& params) { bloomParams = params; }
    // Start, 1 / (end - start) and density; an end not past the start gives
    // 0 in place of the reciprocal, so that no infinity reaches a shader.
    void SetDepthFogParams(float start, float end, float density);
    void SetHeightFogParams(float start, float end, float density);
    void SetShadowSoftness(float softness) { shadowSoftness = softness; }
    void SetClearFlags(unsigned flags) { clearFlags = flags; }
    // A plane in scene space that clips everything drawn.
    void SetClippingPlane(const Plane& plane);

    bool IsLightingEnabled() const { return lighting; }
    bool AreShadowPassesEnabled() const { return shadows; }
    bool IsWireframeEnabled() const { return wireframe; }
    bool IsFogEnabled() const { return fog; }
    bool IsTransparencyEnabled() const { return transparency; }
    bool AreLightsShown() const { return showLights; }
    const Color& GetSkyAmbientColor() const { return skyAmbientColor; }
    const Color& GetGroundAmbientColor() const { return groundAmbientColor; }
    const Color& GetFogColor() const { return fogColor; }
    float GetShadowSoftness() const { return shadowSoftness; }
    const Vec3& GetTransparencyTarget() const { return transparencyTarget; }
    const std::vector<Region*>* GetPortalRegions() const { return portalRegions; }
    bool HasClippingPlane() const { return hasClippingPlane; }
    const Plane& GetClippingPlane() const { return clippingPlane; }
    const Vec3& GetDepthFogParams() const { return depthFogParams; }
    const Vec3& GetHeightFogParams() const { return heightFogParams; }
    int GetPointShadowCount() const { return pointShadowCount; }

    // Adds the regions in the view whose level is loaded (every one with
    // includeUnloaded); nothing without a viewer region.
    void BuildScene(bool includeUnloaded);
    // The entities of the region inside the box that are drawn across
    // portals join the scene.
    void AddElementsInBox(Region* region, const OBBox& box, const Coords& regionToScene);
    // One style lit by one light over the whole viewport.
    void RenderLightStyle(GraphicsCanvas& canvas, const GraphicsLight& light, const Name& style,
                          unsigned clearFlags);

    // Returns the mask texture when renderMask, else null; null at once with
    // rendering off. The last flag has no effect.
    RenderTexture* Render(GraphicsCanvas& canvas, float blendAmount, RenderTexture* blendTexture, bool renderMask,
                          bool blended, RenderSurface* target, bool unused);
    RenderTexture* Render(GraphicsCanvas& canvas, bool renderMask, bool unused);
    RenderTexture* RenderBlended(GraphicsCanvas& canvas, float blendAmount, RenderTexture* blendTexture,
                                 bool renderMask, bool unused);
    // Bloom.
    void PostProcess(GraphicsCanvas& canvas);

    // ---- Light records and light passes --------------------------------------------------
    void GatherLights(GraphicsCanvas& canvas, std::vector<LightRecord>& records);
    static Rect GetLightScissorRect(const Sphere& sphere, const Camera& camera, const Viewport& viewport);
    void RenderShadowMaps(GraphicsCanvas& canvas, std::vector<LightRecord>& records);
    static ABBox GetShadowCasterBox(const ABBox& box, const Sphere& sphere);
    // False when the light's type has no style; sphere is null when the pass
    // is not limited.
    static bool GetLightStyle(const LightRecord& record, bool withAmbient, Name& style, const Sphere*& sphere);
    void RenderStyleRange(GraphicsCanvas& canvas, const Name& style, const GraphicsLight* light, int minSort,
                          int maxSort, const Sphere* sphere);
    void RenderLight(GraphicsCanvas& canvas, const LightRecord& record, const Rect& scissor, bool withAmbient,
                     int minSort, int maxSort);
    void RenderLights(GraphicsCanvas& canvas, const std::vector<LightRecord>& records, bool withAmbient, int minSort,
                      int maxSort);
    void RenderLightOnPasses(GraphicsCanvas& canvas, const LightRecord& record, const Rect& scissor,
                             bool withAmbient, std::vector<RenderablePass>& passes);
    void RenderLightsOnPasses(GraphicsCanvas& canvas, const std::vector<LightRecord>& records, bool withAmbient,
                              std::vector<RenderablePass>& passes);
    void ResolvePassStyles(std::vector<RenderablePass>& passes, const Name& style) const;

protected:
    void SetShaderParameters(GraphicsCanvas& canvas, GraphicsShader2& shader) override;
    void AddRegionContents(Region* region, const Coords& transform, const Frustum& regionFrustum,
                           const WorldFrustum* transparency) override;

    void RenderMainPass(GraphicsCanvas& canvas, const std::vector<LightRecord>& records);
    void RenderSeeThroughGroups(GraphicsCanvas& canvas, const std::vector<LightRecord>& records,
                                std::vector<RenderablePass>& seeThrough);
    RenderTexture* RenderMask(GraphicsCanvas& canvas);
    void ClearAlpha(GraphicsCanvas& canvas);
    void BlendResult(GraphicsCanvas& canvas, RenderSurface* target, RenderTexture* blendTexture, float blendAmount);
    void DrawPortalMask(GraphicsCanvas& canvas);
    void DrawShadowThumbnails(GraphicsCanvas& canvas);
    void DrawLightMarkers(GraphicsCanvas& canvas, const std::vector<LightRecord>& records);
    // Draws a style for a sort range, no sphere, no light.
    void DrawRange(GraphicsCanvas& canvas, const Name& style, int minSort, int maxSort);

private:
    const std::vector<Region*>* portalRegions = nullptr;
    Vec3 transparencyTarget;
    RenderTexture* alphaMaskTexture = nullptr;
    float alphaMaskFactor = 1.0f;
    const GraphicsTexture* backgroundTexture = nullptr;
    unsigned startTime = 0;
    int pointShadowCount = 0;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool shadows = true;
    bool lighting = true;
    bool wireframe = false;
    bool rendering = true;
    bool fog = false;
    bool showLights = false;
    bool transparency = true;
    bool bloom = false;
    Color skyAmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color groundAmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 bloomParams;
    Vec3 depthFogParams;
    Vec3 heightFogParams;
    float shadowSoftness = 0.0f;
    const LightRecord* currentLight = nullptr;
    Plane clippingPlane;
    Plane clipSpacePlane;
    bool hasClippingPlane = false;
    unsigned clearFlags = 33;
    // Whether a directional map was drawn this frame, for the thumbnails.
    bool directionalShadowUsed = false;
    std::vector<Entity*> scratch;
};

} // namespace GAME
