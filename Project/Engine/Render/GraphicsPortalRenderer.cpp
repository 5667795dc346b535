/*
 * Draws a camera's view of a world made of regions joined by portals. Render starts at the start
 * region, and RenderRegion recurses: at the top level the regions behind front-facing portals come
 * first, then the region's own view, then those behind back-facing portals. A mask texture travels
 * along, each view taking the one before it and returning its own for the views blended next.
 * RenderView sets up a fresh normal renderer for each view, in the space of that view's region.
 * The path of open regions, the depth and a count of views per frame keep the recursion finite.
 */
#include "Engine/Render/GraphicsPortalRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Render/GraphicsTransparencyManager.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

namespace {

// Blend of a portal's view when there is no manager to fade it.
constexpr float kUnfadedPortalBlend = 2.0f;

// The lighting, fog and bloom of an ambience set.
struct ViewAmbience
{
    Vec3 lightDirection;
    Color light{0.0f, 0.0f, 0.0f, 1.0f};
    Color sky{0.0f, 0.0f, 0.0f, 1.0f};
    Color ground{0.0f, 0.0f, 0.0f, 1.0f};
    // Day by default, so that without an ambience manager the night rule for sun shadows in
    // RenderView does not apply.
    bool isDay = true;
    bool fog = false;
    Color fogColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Start, end and density each.
    Vec3 depthFog;
    Vec3 heightFog;
    Vec3 bloom;
};

// The sun, the sky, the fog and the bloom the ambience manager blended for
// the environment.
ViewAmbience ReadAmbience(AmbianceManager::Environment environment)
{
    ViewAmbience ambience;
    const AmbianceManager* manager = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr;
    // Without an engine or a manager the view gets black light, no fog and the default bloom.
    if (manager == nullptr)
        return ambience;
    ambience.lightDirection = manager->GetLightDirection(environment);
    ambience.light = manager->GetLightColor(environment);
    ambience.sky = manager->GetSkyAmbientColor(environment);
    ambience.ground = manager->GetGroundAmbientColor(environment);
    ambience.isDay = manager->GetIsDay();
    ambience.fog = manager->GetIsFogEnabled(environment);
    ambience.fogColor = manager->GetFogColor(environment);
    ambience.depthFog = manager->GetDepthFog(environment);
    ambience.heightFog = manager->GetHeightFog(environment);
    ambience.bloom = manager->GetBloomParameters(environment);
    return ambience;
}

// A null region counts as underground.
AmbianceManager::Environment EnvironmentOf(Region* region)
{
    return region != nullptr && !region->IsUnderground() ? AmbianceManager::AboveGround
                                                         : AmbianceManager::Underground;
}

// A frame facing along the direction; a set without a sun has no
// direction, and its (black) light keeps the region's axes.
Coords SunOrientation(const Vec3& direction)
{
    // The negated comparison also catches a NaN length, which a plain "<= 0" would let through.
    if (!(direction.LengthSquared() > 0.0f) || !direction.IsFinite())
        return Coords::Identity();
    const Vec3 forward = direction.Unit();
    // The up vector must not be parallel to the direction, or no frame can be built from the two.
    // A sun straight overhead, with forward (0, -1, 0), therefore takes the z axis as up.
    const Vec3 up = std::fabs(forward.y) > 0.999f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    return Coords::FromDirection(Vec3(), forward, up);
}

// How far the value lies between start and end, from 0 to 1: with 2 and 6, a value of 3 gives
// 0.25.
float FadeFraction(float value, float start, float end)
{
    // An empty or reversed range becomes a hard step at the start, which also avoids dividing by
    // zero.
    if (!(end > start))
        return value > start ? 1.0f : 0.0f;
    return std::clamp((value - start) / (end - start), 0.0f, 1.0f);
}

// The world can look across its regions; a region without one searches by itself, and
// requireConnected then has no effect.
void RegionsInFrustum(std::vector<Region*>& out, Region* region, const Frustum& frustum, bool requireConnected)
{
    if (region->GetWorld() != nullptr)
        region->GetWorld()->GetRegionsInFrustum(out, region, frustum, requireConnected);
    else
        region->GetRegionsInFrustum(out, frustum);
}

// Prefers the engine that owns the canvas over the global one. The result may be null, so callers
// test it.
GraphicsEngine* GraphicsOf(const GraphicsCanvas& canvas)
{
    if (canvas.GetGraphicsEngine() != nullptr)
        return canvas.GetGraphicsEngine();
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

// The canvas is held by reference and must outlive the renderer. The camera and its frustum are in
// the space of the start region, and each view converts them from there.
GraphicsPortalRenderer::GraphicsPortalRenderer(GraphicsCanvas& canvas, Region* startRegion, const Camera& camera,
                                               const Viewport& viewport, bool undergroundFilter)
    : canvas(canvas), viewport(viewport), startRegion(startRegion), camera(camera),
      frustum(camera.GetFrustum(viewport)), undergroundFilter(undergroundFilter)
{
    if (const GraphicsEngine* graphics = GraphicsOf(canvas))
        regionList = graphics->IsRegionListEnabled();
}

GraphicsPortalRenderer::~GraphicsPortalRenderer() = default;

void GraphicsPortalRenderer::Render()
{
    if (startRegion == nullptr)
        return;
    // The target is remembered because every view is drawn into it, and it is set again once the
    // views are done.
    frameTarget = canvas.GetTargetSurface();
    path.clear();
    viewCount = 0;
    const float blend =
        transparencyManager != nullptr ? transparencyManager->GetRegionBlendAmount(startRegion) : 1.0f;
    // The start region gets the complement of its blend amount, so 0.3 becomes 0.7, while regions
    // behind portals get theirs directly. Without a manager this is 0.
    RenderRegion(startRegion, Coords::Identity(), nullptr, 1.0f - blend, nullptr, 0);
    canvas.SetTargetSurface(frameTarget);

    const GraphicsEngine* graphics = GraphicsOf(canvas);
    if (graphics == nullptr || !graphics->IsBloomEnabled())
        return;
    // Bloom runs once over the finished frame, with the values of the start region's environment,
    // not once per view.
    const Vec3 bloom = ReadAmbience(EnvironmentOf(startRegion)).bloom;
    if (bloom.x > 0.0f && bloom.y > kBloomIntensityThreshold)
    {
        canvas.SetViewport(viewport);
        canvas.HotBlurFrameBuffer(kBloomBufferSize, kBloomBufferSize, bloom.x, bloom.y, bloom.z);
    }
}

// Renders the frame into a temporary surface and copies its pixels to the image. If the size is
// not positive, or the surface or the read fails, the image is left as it was.
void GraphicsPortalRenderer::RenderScreenShot(int width, int height, Image& image)
{
    if (width <= 0 || height <= 0)
        return;
    RenderSurface* surface =
        canvas.CreateTemporaryTextureSurface(width, height, RenderTextureFormatRGBA, RenderTextureFormatD16);
    if (surface == nullptr)
        return;
    RenderSurface* previous = canvas.GetTargetSurface();
    // Must come before Render, which takes the canvas's current target as the target of the frame.
    canvas.SetTargetSurface(surface);
    Render();
    canvas.SetTargetSurface(previous);
    // Four bytes per pixel; widening each factor first keeps the product from overflowing an int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    if (surface->ReadPixels(pixels.data(), width, height, RenderPixelFormatRGBA))
        image.Create(static_cast<unsigned>(width), static_cast<unsigned>(height), Image::FormatRGBA, pixels.data());
}

// Nearness of a point to the portal, 1 when close and 0 when far. The distance from the plane and
// the distance from the choke point along it are faded apart, and the smaller result counts. With
// a fade from 2 to 6, 3 across and 5 along give 0.75 and 0.25, so 0.25.
float GraphicsPortalRenderer::GetPortalFade(const Portal& portal, const Vec3& point) const
{
    const Plane plane = portal.GetPlane();
    // A point behind the plane counts as 0 across. Its depth is then not taken out below and stays
    // part of the second distance.
    const float across = std::max(0.0f, plane.GetSignedDistance(point));
    const Vec3 choke = portal.GetChokePoint().GetOrigin().GetRegionPosition();
    const float along = ((point - choke) - plane.normal * across).Length();
    const float a = FadeFraction(across, fadeStart, fadeEnd);
    const float b = FadeFraction(along, fadeStart, fadeEnd);
    return std::min(1.0f - a, 1.0f - b);
}

// Brings the eye, the fade target and the view frustum into the space of r, where its portals are
// tested. toStart maps the space of region to that of the start region, so the product maps r
// there and its inverse leads back.
GraphicsPortalRenderer::RegionFrame GraphicsPortalRenderer::MakeRegionFrame(Region* r, Region* region,
                                                                           const Coords& toStart) const
{
    RegionFrame frame;
    frame.toStart = toStart * r->GetRelativeTransformation(region);
    const Coords inverse = frame.toStart.GetInverse();
    frame.eye = inverse.TransformPoint(camera.GetCoords().origin);
    // Without a manager there is no target: fades are measured at the eye.
    frame.target = frame.eye;
    if (transparencyManager != nullptr)
    {
        const WorldVec3& target = transparencyManager->GetTargetPosition();
        // A target without a region is taken to be in the start region's space already.
        const Vec3 inStart =
            target.GetRegion() != nullptr ? startRegion->GetRelativePosition(target) : target.GetRegionPosition();
        frame.target = inverse.TransformPoint(inStart);
    }
    frame.frustum = frustum;
    frame.frustum.Transform(inverse);
    return frame;
}

// Draws one region and what lies behind its portals. At the depth or view limit it draws nothing
// and hands the mask back unchanged, so the caller can go on as if the region were not there.
RenderTexture* GraphicsPortalRenderer::RenderRegion(Region* region, const Coords& toStart, Region* fromRegion,
                                                    float blendAmount, RenderTexture* texture, int depth)
{
    if (region == nullptr || depth >= kMaxPortalDepth || viewCount >= kMaxViewsPerFrame)
        return texture;
    // This region's own view takes its place in the count before the views
    // behind its front portals, so the first view of a frame is always drawn.
    ++viewCount;
    // The region stays on the path while its portals are followed; RenderPortals skips regions on
    // it, which stops two linked regions from drawing each other in turn.
    path.push_back(region);
    texture = RenderRegionViews(region, toStart, fromRegion, blendAmount, texture, depth);
    path.pop_back();
    return texture;
}

RenderTexture* GraphicsPortalRenderer::RenderRegionViews(Region* region, const Coords& toStart, Region* fromRegion,
                                                         float blendAmount, RenderTexture* texture, int depth)
{
    Frustum regionFrustum = frustum;
    regionFrustum.Transform(toStart.GetInverse());
    std::vector<Region*> regions;
    // The connected-only search is asked for just when the filter is on and this region is
    // underground.
    RegionsInFrustum(regions, region, regionFrustum, undergroundFilter && region->IsUnderground());

    float backFade = 0.0f;
    // Looked up before the view is drawn, because the view must know whether to make a mask for
    // the regions behind the back-facing portals.
    Portal* backPortal = FindNearPortal(region, toStart, regions, false, backFade);
    const bool hasBack = backPortal != nullptr;

    bool blended = false;
    float frontFade = 0.0f;
    // A mask passed in already means something was drawn that this view must blend with; a near
    // front-facing portal has the same effect.
    if (texture != nullptr || FindNearPortal(region, toStart, regions, true, frontFade) != nullptr)
    {
        blended = true;
        // Only the top region draws through its front-facing portals. The texture is passed by
        // reference, so the view below receives the mask these left behind.
        if (fromRegion == nullptr)
            RenderPortals(region, toStart, regions, true, nullptr, texture, depth + 1);
    }
    // Faded out at the top: the view still makes its mask, unclipped.
    if (backPortal != nullptr && fromRegion == nullptr && backFade == 0.0f)
        backPortal = nullptr;

    texture = RenderView(regions, region, toStart, blendAmount, texture, hasBack, blended, depth, backPortal);
    // Comes after the region's own view, whose mask these regions use. The region the recursion
    // came from is left out, so it is not drawn again through the portal leading back.
    if (hasBack)
        RenderPortals(region, toStart, regions, false, fromRegion, texture, depth + 1);
    return texture;
}

// Returns the first match in region order, not the nearest portal, with the fade of that one. A
// portal matches if it is open, leads somewhere, faces the wanted way, and is either near the fade
// target or inside the view.
Portal* GraphicsPortalRenderer::FindNearPortal(Region* region, const Coords& toStart,
                                               const std::vector<Region*>& regions, bool facing, float& fade) const
{
    fade = 0.0f;
    for (Region* r : regions)
    {
        if (r == nullptr)
            continue;
        const RegionFrame frame = MakeRegionFrame(r, region, toStart);
        for (int i = 0; i < r->GetNumPortals(); ++i)
        {
            Portal* portal = r->GetPortal(i);
            if (portal == nullptr || portal->GetConnectedRegion() == nullptr || !portal->GetIsOpen() ||
                portal->IsFrontFacing(frame.eye) != facing)
                continue;
            const float portalFade = GetPortalFade(*portal, frame.target);
            // A portal close to the target counts even when it is outside the frustum, so a fade
            // does not break off when the camera turns away.
            if (portalFade > 0.0f || portal->TestIntersection(frame.frustum))
            {
                fade = portalFade;
                return portal;
            }
        }
    }
    return nullptr;
}

void GraphicsPortalRenderer::AddRegionListText(const char* format, int depth, const Region* region) const
{
    if (!regionList || gEngine == nullptr || region == nullptr)
        return;
    // One dash at depth 0 and one more per level, up to a fixed limit. The format must take two
    // strings, the dashes and the name.
    const std::string dashes(static_cast<size_t>(std::clamp(depth + 1, 0, kMaxRegionListDashes)), '-');
    gEngine->AddStatisticText(format, dashes.c_str(), region->GetName().c_str());
}

// Draws the regions behind the open portals that face the given way. The mask is replaced only if
// at least one region was visited, and then by the result of the last.
void GraphicsPortalRenderer::RenderPortals(Region* region, const Coords& toStart, const std::vector<Region*>& regions,
                                           bool facing, Region* excludedRegion, RenderTexture*& texture, int depth)
{
    AddRegionListText(facing ? "%s Rendering FRONT facing portals of region %s"
                             : "%s Rendering BACK facing portals of region %s",
                      depth, region);
    // Each portal starts from the mask that came in, so regions side by side do not blend through
    // one another's masks.
    RenderTexture* const entry = texture;
    RenderTexture* last = nullptr;
    bool rendered = false;
    for (Region* r : regions)
    {
        if (r == nullptr)
            continue;
        const RegionFrame frame = MakeRegionFrame(r, region, toStart);
        for (int i = 0; i < r->GetNumPortals(); ++i)
        {
            Portal* portal = r->GetPortal(i);
            if (portal == nullptr || portal->IsFrontFacing(frame.eye) != facing || !portal->GetIsOpen())
                continue;
            const float fade = GetPortalFade(*portal, frame.target);
            float blend = kUnfadedPortalBlend;
            if (transparencyManager != nullptr)
            {
                blend = transparencyManager->GetRegionBlendAmount(r);
                // Behind a back-facing portal the amount rises as the target moves away: an amount
                // of 0.5 with a fade of 0.25 gives 1.25.
                if (!facing)
                    blend += 1.0f - fade;
            }
            if (!(fade > 0.0f) && !portal->TestIntersection(frame.frustum))
                continue;
            Coords backToFront;
            Region* connected = nullptr;
            // Skips a portal that leads nowhere, one leading to the region just come from, and one
            // leading to a region still being drawn further up the path.
            if (!portal->GetBackToFrontCoords(backToFront, connected) || connected == nullptr ||
                connected == excludedRegion || std::find(path.begin(), path.end(), connected) != path.end())
                continue;
            // backToFront maps the connected region into r, so the product maps it to the start
            // region. Passing r as the region come from marks the call as nested, which keeps it
            // from drawing front-facing portals.
            last = RenderRegion(connected, frame.toStart * backToFront, r, blend, entry, depth);
            rendered = true;
        }
    }
    if (rendered)
        texture = last;
}

// Draws one region's view with its own renderer, whose scene space is the space of that region.
// The regions must be added before the elements across portals and the clipping plane, since both
// ask the renderer for region-to-scene coordinates.
RenderTexture* GraphicsPortalRenderer::RenderView(const std::vector<Region*>& regions, Region* region,
                                                  const Coords& toStart, float blendAmount, RenderTexture* texture,
                                                  bool renderMask, bool blended, int depth,
                                                  const Portal* clippingPortal)
{
    GraphicsEngine* graphics = GraphicsOf(canvas);
    GraphicsNormalRenderer renderer;
    renderer.EnableWireframe(wireframe);
    Camera viewCamera = camera;
    // The camera is given in the start region's space; the inverse of toStart moves it into this
    // region.
    viewCamera.SetCoords(toStart.GetInverse() * camera.GetCoords());
    const Frustum regionFrustum = region == startRegion ? frustum : viewCamera.GetFrustum(viewport);
    renderer.SetViewer(region, viewCamera, viewport, regionFrustum);

    const AmbianceManager::Environment environment = EnvironmentOf(region);
    const ViewAmbience ambience = ReadAmbience(environment);
    GraphicsLight sun;
    sun.SetType(GraphicsLight::Global);
    const bool night = !ambience.isDay;
    // The sun loses its shadows only when low quality lighting is on and it is night; either alone
    // keeps them.
    sun.SetCastsShadows(!(graphics != nullptr && graphics->UseLowQualityLighting() && night));
    sun.SetObjectToWorldCoords(WorldCoords(region, SunOrientation(ambience.lightDirection)));
    sun.SetColor(ambience.light);
    const Color sky = ambience.sky;
    const Color ground = ambience.ground;

    if (graphics != nullptr && graphics->AreReflectionsEnabled() && graphics->GetPixelShaderVersion() > 3 &&
        sun.GetObjectToWorldCoords().GetRegion() != nullptr)
    {
        // The set points at locals of this function, so it must not be kept beyond the call.
        const GraphicsReflectionManager::RenderSet set(&viewCamera, region, viewport, &sun, &sky, &ground);
        graphics->IncrementReflectionCount(RenderReflections(set));
    }

    renderer.SetSkyAmbientColor(sky);
    renderer.SetGroundAmbientColor(ground);
    renderer.AddLight(sun);
    if (graphics != nullptr)
        renderer.SetGenerationId(graphics->GetGenerationId());
    if (transparencyManager != nullptr)
    {
        renderer.SetTransparency(transparencyManager->GetTransparencyFrustum(),
                                 transparencyManager->GetTransparencyHeight());
        renderer.SetTransparencyTarget(transparencyManager->GetTargetPosition().GetRegionPosition());
    }

    if (region->GetWorld() != nullptr)
        renderer.SetShadowSoftness(region->GetWorld()->GetShadowSoftness());
    renderer.ShowLights(showLights || (graphics != nullptr && graphics->IsShowLightsEnabled()));
    // Without a graphics engine the renderer keeps its default switches.
    if (graphics != nullptr)
    {
        renderer.EnableBoundingBoxes(graphics->IsShowBoundingBoxesEnabled());
        renderer.EnableShadows(graphics->AreShadowsEnabled());
        renderer.EnableLighting(graphics->IsLightingEnabled());
        renderer.EnableTransparency(graphics->IsTransparencyEnabled());
        renderer.EnableTerrain(graphics->IsTerrainEnabled());
        renderer.EnableGrass(graphics->IsGrassEnabled());
        renderer.EnableGridTiles(graphics->AreGridTilesEnabled());
        renderer.EnableMeshes(graphics->AreMeshesEnabled());
        renderer.EnableDecals(graphics->AreDecalsEnabled());
        renderer.EnableEffects(graphics->AreEffectsEnabled());
        renderer.EnableWater(graphics->IsWaterEnabled());
    }

    renderer.EnableFog(ambience.fog);
    renderer.SetFogColor(ambience.fogColor);
    // Start, end and density go in as they are; the setter turns the range into a reciprocal.
    renderer.SetDepthFogParams(ambience.depthFog.x, ambience.depthFog.y, ambience.depthFog.z);
    renderer.SetHeightFogParams(ambience.heightFog.x, ambience.heightFog.y, ambience.heightFog.z);

    for (Region* r : regions)
    {
        if (r == nullptr)
            continue;
        AddRegionListText("%s> Rendering Region %s", depth, r);
        renderer.AddRegionToScene(r, r->GetRelativeTransformation(region), nullptr);
    }
    // The renderer keeps a pointer to this list, so the list has to outlive it.
    renderer.SetPortalRegions(&regions);
    // Registers the start region as well, which need not be among the regions of this view.
    renderer.SetRegionToSceneCoords(startRegion, toStart.GetInverse());

    AddElementsThroughPortals(renderer, regions, WorldFrustum(region, regionFrustum));

    // Limits the view to one side of the portal's plane, shifted by a small offset. The plane is
    // in the space of the portal's region and has to be moved to scene space first.
    if (clippingPortal != nullptr)
    {
        Plane plane = clippingPortal->GetPlane();
        plane.distance += kClippingPlaneOffset;
        renderer.SetClippingPlane(renderer.GetRegionToSceneCoords(clippingPortal->GetRegion()) * plane);
    }
    return DrawView(renderer, blendAmount, texture, renderMask, blended, region->IsUnderground());
}

int GraphicsPortalRenderer::RenderReflections(const GraphicsReflectionManager::RenderSet& set)
{
    GraphicsReflectionManager reflections;
    return reflections.RenderReflections(canvas, set);
}

RenderTexture* GraphicsPortalRenderer::DrawView(GraphicsNormalRenderer& renderer, float blendAmount,
                                                RenderTexture* texture, bool renderMask, bool blended,
                                                bool underground)
{
    // Every view goes to the target Render remembered, whatever the canvas is set to at this
    // point.
    return renderer.Render(canvas, blendAmount, texture, renderMask, blended, frameTarget, underground);
}

// An entity standing in a portal belongs to one region but reaches into the other. For each open
// portal in view, the entities on the far side that lie in the portal's box are added, so that the
// reaching part is not missing.
void GraphicsPortalRenderer::AddElementsThroughPortals(GraphicsNormalRenderer& renderer,
                                                       const std::vector<Region*>& regions,
                                                       const WorldFrustum& view) const
{
    for (Region* r : regions)
    {
        if (r == nullptr)
            continue;
        Frustum inRegion;
        // The portals are tested in their own region's space, so the view frustum is converted
        // once per region.
        view.GetRelativeFrustum(r, inRegion);
        for (int i = 0; i < r->GetNumPortals(); ++i)
        {
            Portal* portal = r->GetPortal(i);
            if (portal == nullptr || !portal->GetIsOpen() || !portal->TestIntersection(inRegion))
                continue;
            Coords frontToBack;
            Region* connected = nullptr;
            if (!portal->GetFrontToBackCoords(frontToBack, connected) || connected == nullptr)
                continue;
            // The box is moved into the connected region to find entities there; the inverse then
            // brings those entities back to r, and from r to the scene.
            const OBBox box = portal->GetRegionBoundingBox().Transform(frontToBack);
            renderer.AddElementsInBox(connected, box,
                                      renderer.GetRegionToSceneCoords(r) * frontToBack.GetInverse());
        }
    }
}

} // namespace GAME
