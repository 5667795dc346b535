#pragma once

#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Scene/Camera.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsNormalRenderer;
class GraphicsTransparencyManager;
class Image;
class Portal;
class Region;
class RenderSurface;
class RenderTexture;
class WorldFrustum;

// Draws the world as the camera sees it, region by region through portals.
// The camera's region (the start region) is drawn with the regions in its
// frustum; a region behind a portal is drawn in its own space and composited
// with a fade that the transparency manager drives as the target nears or
// passes the portal. Every view gets its own normal renderer, lit by the
// ambience manager's sun and ambient colours, with the graphics engine's
// options, fog and reflections. Front-facing portals are followed only from
// a top-level view (one not reached through a portal). No portal leads back
// to a region already on the way that reached it (the region it came from
// included), no view is drawn kMaxPortalDepth or more portals deep, and a
// frame draws at most kMaxViewsPerFrame views: regions joined by many
// portals would otherwise branch into more views than any frame can draw.
//
// Lives for one frame; main thread only. Render draws into the canvas's
// current target and leaves it there.
class GraphicsPortalRenderer
{
public:
    static constexpr float kDefaultFadeStart = 8.0f;
    static constexpr float kDefaultFadeEnd = 11.0f;
    // How far behind its portal a view reached through it is still drawn.
    static constexpr float kClippingPlaneOffset = 3.0f;
    static constexpr int kMaxPortalDepth = 16;
    static constexpr int kMaxViewsPerFrame = 64;
    static constexpr int kMaxRegionListDashes = 15;
    static constexpr unsigned kBloomBufferSize = 512;
    static constexpr float kBloomIntensityThreshold = 0.25f;

    // The frustum starts as the camera's for the viewport; the region list
    // follows the graphics engine's switch.
    GraphicsPortalRenderer(GraphicsCanvas& canvas, Region* startRegion, const Camera& camera,
                           const Viewport& viewport, bool undergroundFilter);
    virtual ~GraphicsPortalRenderer();

    GraphicsPortalRenderer(const GraphicsPortalRenderer&) = delete;
    GraphicsPortalRenderer& operator=(const GraphicsPortalRenderer&) = delete;

    void SetFrustum(const Frustum& newFrustum) { frustum = newFrustum; }
    // Not owned; null draws without fading, measuring portal fades at the
    // camera's origin.
    void SetTransparencyManager(const GraphicsTransparencyManager* manager) { transparencyManager = manager; }
    void SetFadeParameters(float start, float end)
    {
        fadeStart = start;
        fadeEnd = end;
    }
    void EnableWireframe(bool enable) { wireframe = enable; }
    void EnableShowLights(bool enable) { showLights = enable; }

    // Nothing without a start region.
    void Render();
    // The frame at width x height into the image; the image is left as it is
    // when no surface of that size can be made or read.
    void RenderScreenShot(int width, int height, Image& image);

    // 1 within fadeStart of the portal both across and along it, 0 beyond
    // fadeEnd either way, linear between; the point is in the portal's
    // region.
    float GetPortalFade(const Portal& portal, const Vec3& point) const;

    // The views the last Render drew.
    int GetViewCount() const { return viewCount; }

protected:
    // A region drawn through toStart (its space into the start region's);
    // the texture of the view for the portal that led here, updated. Returns
    // the texture unchanged at kMaxPortalDepth or once the frame has drawn
    // kMaxViewsPerFrame views.
    RenderTexture* RenderRegion(Region* region, const Coords& toStart, Region* fromRegion, float blendAmount,
                                RenderTexture* texture, int depth);
    // RenderRegion's work once the region is on the path and counted.
    RenderTexture* RenderRegionViews(Region* region, const Coords& toStart, Region* fromRegion, float blendAmount,
                                     RenderTexture* texture, int depth);
    void RenderPortals(Region* region, const Coords& toStart, const std::vector<Region*>& regions, bool facing,
                       Region* excludedRegion, RenderTexture*& texture, int depth);
    // One view with its own normal renderer.
    virtual RenderTexture* RenderView(const std::vector<Region*>& regions, Region* region, const Coords& toStart,
                                      float blendAmount, RenderTexture* texture, bool renderMask, bool blended,
                                      int depth, const Portal* clippingPortal);
    // The configured renderer of a view draws it.
    virtual RenderTexture* DrawView(GraphicsNormalRenderer& renderer, float blendAmount, RenderTexture* texture,
                                    bool renderMask, bool blended, bool underground);
    // A view's reflections; the number of merged planes drawn.
    virtual int RenderReflections(const GraphicsReflectionManager::RenderSet& set);
    // The first open, connected portal of that facing whose fade is above 0
    // or that meets the view; null for none.
    Portal* FindNearPortal(Region* region, const Coords& toStart, const std::vector<Region*>& regions, bool facing,
                           float& fade) const;
    // Entities drawn across portals from the regions behind the open
    // portals in view.
    void AddElementsThroughPortals(GraphicsNormalRenderer& renderer, const std::vector<Region*>& regions,
                                   const WorldFrustum& view) const;

    Region* GetStartRegion() const { return startRegion; }
    const Camera& GetCamera() const { return camera; }

private:
    // What a region of the view needs: its transform into the start
    // region, the eye, the fade point and the frustum in its space.
    struct RegionFrame
    {
        Coords toStart;
        Vec3 eye;
        Vec3 target;
        Frustum frustum;
    };
    RegionFrame MakeRegionFrame(Region* r, Region* region, const Coords& toStart) const;
    void AddRegionListText(const char* format, int depth, const Region* region) const;

    const GraphicsTransparencyManager* transparencyManager = nullptr;
    GraphicsCanvas& canvas;
    Viewport viewport;
    Region* startRegion;
    Camera camera;
    Frustum frustum;
    float fadeStart = kDefaultFadeStart;
    float fadeEnd = kDefaultFadeEnd;
    bool undergroundFilter;
    bool regionList = false;
    bool wireframe = false;
    bool showLights = false;
    // The target Render found, which every view draws into.
    RenderSurface* frameTarget = nullptr;
    // The regions of the views that led to the one being drawn, itself last.
    std::vector<Region*> path;
    int viewCount = 0;
};

} // namespace GAME
