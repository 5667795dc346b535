/*
 * Draws one view of a scene in a fixed order of passes and keeps the off-screen targets those
 * passes use. Render gathers the lights, clears the target, runs RenderMainPass and then, if
 * asked, builds a mask texture or blends the result over the canvas's earlier target. The targets
 * sit at file scope, shared between renderers, and GetTargets makes requested ones at first use.
 * During drawing, currentLight, alphaMaskTexture and alphaMaskFactor carry the state that
 * SetShaderParameters hands to shaders, so they must be right before a draw. PostProcess is a
 * separate step that Render does not call.
 */
#include "Engine/Render/GraphicsNormalRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Render/RenderOrdering.h"
#include "Engine/Render/RenderStyles.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

constexpr const char* kInvTransparencyMask = "System/Textures/InvTransparencyMask.tex";
constexpr unsigned kClearColorAndDepth = RenderClearColor | RenderClearDepth;
// The sort values split into bands that meet without overlapping: -1 to 999 opaque, 1000 to 9999
// blended, 10000 see-through, and up to 20000 for what comes last. A pass moved across a band edge
// is drawn at another stage of RenderMainPass.
constexpr int kFirstSort = -1;
constexpr int kLastOpaque = 999;
constexpr int kFirstBlended = 1000;
constexpr int kLastBlended = 9999;
constexpr int kSeeThrough = 10000;
constexpr int kLastSort = 20000;
constexpr float kBloomThreshold = 0.25f;
constexpr int kThumbnailSize = 256;
constexpr float kMarkerSize = 0.5f;

// The surfaces must go back to the canvas that made them, and the mask texture to the graphics
// engine that loaded it, so both owners are remembered beside the set.
GraphicsNormalRenderer::Targets gTargets;
GraphicsCanvas* gTargetsCanvas = nullptr;
GraphicsEngine* gTargetsGraphics = nullptr;

// Targets asked for and not made yet.
struct TargetRequest
{
    GraphicsEngine* graphics = nullptr;
    int directionalShadowSize = 0;
    int pointShadowSize = 0;
};
// While this holds a value, the targets are still to be made. CreateRenderTargets and
// DestroyRenderTargets both clear it.
std::optional<TargetRequest> gRequest;

struct FrameNames
{
    Name cameraOrigin = Name::Create("cameraOrigin");
    Name time = Name::Create("time");
    Name cameraDirection = Name::Create("cameraDirection");
    Name fogColor = Name::Create("fogColor");
    Name depthFogParams = Name::Create("depthFogParams");
    Name heightFogParams = Name::Create("heightFogParams");
    Name transparencyHeight = Name::Create("transparencyHeight");
    Name skyAmbientColor = Name::Create("skyAmbientColor");
    Name groundAmbientColor = Name::Create("groundAmbientColor");
    Name lightColor = Name::Create("lightColor");
    Name lightPosition = Name::Create("lightPosition");
    Name lightMaxDistance = Name::Create("lightMaxDistance");
    Name lightShadowIntensity = Name::Create("lightShadowIntensity");
    Name lightDirection = Name::Create("lightDirection");
    Name worldToShadowMatrix = Name::Create("worldToShadowMatrix");
    Name shadowBluriness = Name::Create("shadowBluriness");
    Name shadowTexture = Name::Create("shadowTexture");
    Name alphaMaskTexture = Name::Create("alphaMaskTexture");
    Name alphaMaskFactor = Name::Create("alphaMaskFactor");
    Name screenTexture = Name::Create("screenTexture");
    Name screenTextureScale = Name::Create("screenTextureScale");
};

// The names are created once, at the first call, and not again for each shader that is set up.
const FrameNames& Names()
{
    static const FrameNames names;
    return names;
}

// Packs a fog range as (start, 1 / length, density), so a shader can multiply where it would have
// to divide. Start 10 and end 60 give 0.02 as the second value. RenderMainPass reads the density
// in z to decide whether fog is drawn at all.
Vec3 FogParams(float start, float end, float density)
{
    // An empty or reversed range would hand the shader an infinity (or a
    // negative slope); such a range fogs nothing by distance.
    const float range = end - start;
    return Vec3(start, range > 0.0f ? 1.0f / range : 0.0f, density);
}

// Takes the pointer by reference so that the slot is null afterwards and a second call on it does
// nothing.
void DestroyTarget(RenderSurface*& surface)
{
    if (surface != nullptr && gTargetsCanvas != nullptr)
        gTargetsCanvas->DestroySurface(surface);
    surface = nullptr;
}

// The texture a light pass samples: the colour texture on generation 6,
// else the depth texture.
const RenderTexture* ShadowTextureOf(const RenderSurface* surface, RenderGenerationId generation)
{
    if (surface == nullptr)
        return nullptr;
    return generation == RenderGenerationR200 ? surface->GetTexture() : surface->GetDepthTexture();
}

} // namespace

// ---- Render targets --------------------------------------------------------------------------

void GraphicsNormalRenderer::CreateRenderTargets(int directionalShadowSize, int pointShadowSize,
                                                 GraphicsEngine* graphics)
{
    // The old set goes first, while its own canvas and graphics engine are still recorded. This
    // also drops a waiting request, so GetTargets does not make the set a second time.
    DestroyRenderTargets();
    if (graphics == nullptr && gEngine != nullptr)
        graphics = gEngine->GetGraphicsEngine();
    GraphicsCanvas* canvas = graphics != nullptr ? graphics->GetCanvas() : nullptr;
    // Without a canvas the set stays empty and HasTargetsOf reports false. Code that uses a target
    // therefore has to cope with null.
    if (canvas == nullptr)
        return;
    gTargetsCanvas = canvas;
    gTargetsGraphics = graphics;
    // Targets may be made in the middle of drawing (at their first use): whatever the canvas
    // was drawing into stays its target.
    RenderSurface* drawingInto = canvas->GetTargetSurface();
    const RenderGenerationId generation = graphics->GetGenerationId();
    // On generation 6 the lights sample the colour texture itself, so it keeps the full RGBA
    // format. Elsewhere they sample depth, and 16-bit colour will do if the canvas can pair it
    // with a depth buffer.
    const RenderTextureFormat shadowFormat =
        generation != RenderGenerationR200 && canvas->Supports16bitColorWithDepth() ? RenderTextureFormatRGB565
                                                                                      : RenderTextureFormatRGBA;
    const int width = canvas->GetWidth();
    const int height = canvas->GetHeight();
    gTargets.blendSurface = canvas->CreateTextureSurface(width, height, RenderTextureFormatRGBA, RenderTextureFormatD24);
    gTargets.directionalShadowSurface = canvas->CreateTextureSurface(directionalShadowSize, directionalShadowSize,
                                                                     shadowFormat, RenderTextureFormatD16);
    for (int i = 0; i < kPointShadowMaps; ++i)
    {
        // Slots 0 to 3 have the full size and the slots from 4 on half of it: with 512 asked for,
        // 512 and 256. Slots 0 and 4 come first in their group and own the colour texture that the
        // others of that size are built over. If that first surface could not be made, each later
        // one gets a colour texture of its own.
        const int size = i < 4 ? pointShadowSize : pointShadowSize / 2;
        RenderSurface* first = gTargets.pointShadowSurfaces[i < 4 ? 0 : 4];
        // Off generation 6 the maps of one size share a colour texture:
        // only their depth, which the lights sample, differs.
        if (generation == RenderGenerationR200 || i == 0 || i == 4 || first == nullptr)
            gTargets.pointShadowSurfaces[i] =
                canvas->CreateTextureSurface(size, size, shadowFormat, RenderTextureFormatD16);
        else
            gTargets.pointShadowSurfaces[i] =
                canvas->CreateTextureSurface(size, size, first->GetTexture(), RenderTextureFormatD16);
    }
    gTargets.whiteShadowSurface =
        canvas->CreateTextureSurface(kWhiteShadowSize, kWhiteShadowSize, shadowFormat, RenderTextureFormatD16);
    if (gTargets.whiteShadowSurface != nullptr)
        canvas->ClearRenderSurface(gTargets.whiteShadowSurface, Color(1, 1, 1, 1), kClearColorAndDepth);
    gTargets.seeThroughMaskSurface =
        canvas->CreateTextureSurface(width, height, RenderTextureFormatRGBA, RenderTextureFormatD16);
    // No depth format here: this surface receives a copy of the finished picture and is then
    // sampled as the screen texture.
    gTargets.screenCopySurface = canvas->CreateTextureSurface(kScreenCopySize, kScreenCopySize,
                                                              RenderTextureFormatRGBA, RenderTextureFormatNone);
    gTargets.invTransparencyMaskTexture = graphics->LoadTexture(kInvTransparencyMask);
    canvas->SetTargetSurface(drawingInto);
}

void GraphicsNormalRenderer::RequestRenderTargets(int directionalShadowSize, int pointShadowSize,
                                                  GraphicsEngine* graphics)
{
    // The old targets are released at once, not when the new ones are made. The request itself
    // makes no surfaces, and without a canvas it is not recorded.
    DestroyRenderTargets();
    if (graphics == nullptr && gEngine != nullptr)
        graphics = gEngine->GetGraphicsEngine();
    if (graphics != nullptr && graphics->GetCanvas() != nullptr)
        gRequest = TargetRequest{graphics, directionalShadowSize, pointShadowSize};
}

bool GraphicsNormalRenderer::HasTargetsOf(const GraphicsEngine* graphics)
{
    // A waiting request counts as having targets, so a caller that checks here does not ask again
    // before their first use. Once they are made, blendSurface stands for the whole set.
    return graphics != nullptr &&
           (gRequest ? gRequest->graphics == graphics : gTargetsGraphics == graphics && gTargets.blendSurface != nullptr);
}

void GraphicsNormalRenderer::DestroyRenderTargets()
{
    gRequest.reset();
    DestroyTarget(gTargets.blendSurface);
    DestroyTarget(gTargets.directionalShadowSurface);
    // The surfaces over another's colour texture go before that one.
    for (int i = kPointShadowMaps - 1; i >= 0; --i)
        DestroyTarget(gTargets.pointShadowSurfaces[i]);
    DestroyTarget(gTargets.whiteShadowSurface);
    DestroyTarget(gTargets.seeThroughMaskSurface);
    DestroyTarget(gTargets.screenCopySurface);
    // The texture came from LoadTexture, so it is given back through the same graphics engine and
    // not destroyed like a surface.
    if (gTargets.invTransparencyMaskTexture != nullptr && gTargetsGraphics != nullptr)
        gTargetsGraphics->UnloadTexture(gTargets.invTransparencyMaskTexture);
    // Cleared last, because the steps above still need the recorded canvas and graphics engine.
    gTargets = Targets();
    gTargetsCanvas = nullptr;
    gTargetsGraphics = nullptr;
}

// The reference is to the shared set itself, whose contents change when targets are destroyed or
// made again. Surfaces taken from it should not be kept beyond that.
const GraphicsNormalRenderer::Targets& GraphicsNormalRenderer::GetTargets()
{
    if (gRequest)
    {
        // CreateRenderTargets clears the request on entry, so one request is tried once. If it
        // fails, later calls return the empty set instead of trying again at each use.
        const TargetRequest request = *gRequest;
        CreateRenderTargets(request.directionalShadowSize, request.pointShadowSize, request.graphics);
    }
    return gTargets;
}

void GraphicsNormalRenderer::UpdateFrameBufferCopy(GraphicsCanvas& canvas)
{
    RenderSurface* copy = GetTargets().screenCopySurface;
    RenderSurface* target = canvas.GetTargetSurface();
    if (copy == nullptr || target == nullptr || copy->GetTexture() == nullptr)
        return;
    // Copies just the viewport's part of the current target, so the viewport has to be set before
    // the call.
    const Rect source = canvas.GetViewport().GetRect();
    target->CopyToTexture(copy->GetTexture(), &source, 1);
}

// ---- Configuration ---------------------------------------------------------------------------

GraphicsNormalRenderer::GraphicsNormalRenderer() : startTime(static_cast<unsigned>(GetGameTime())) {}

GraphicsNormalRenderer::~GraphicsNormalRenderer() = default;

void GraphicsNormalRenderer::SetDepthFogParams(float start, float end, float density)
{
    depthFogParams = FogParams(start, end, density);
}

void GraphicsNormalRenderer::SetHeightFogParams(float start, float end, float density)
{
    heightFogParams = FogParams(start, end, density);
}

void GraphicsNormalRenderer::SetClippingPlane(const Plane& plane)
{
    // The plane is kept as given. Render converts it with the matrix in force at that time, so it
    // may be set before the camera is placed.
    clippingPlane = plane;
    hasClippingPlane = true;
}

// Fills the scene from the regions the viewer's region finds in the frustum. Without a viewer
// region nothing is added, and regions whose level is not loaded are passed over unless the caller
// asks for them.
void GraphicsNormalRenderer::BuildScene(bool includeUnloaded)
{
    Region* viewer = GetViewerRegion();
    if (viewer == nullptr)
        return;
    std::vector<Region*> regions;
    viewer->GetRegionsInFrustum(regions, GetFrustum());
    for (Region* region : regions)
        if (region != nullptr && (includeUnloaded || region->IsLevelLoaded()))
            AddRegionToScene(region);
}

void GraphicsNormalRenderer::AddRegionContents(Region* region, const Coords& transform, const Frustum& regionFrustum,
                                               const WorldFrustum* transparencyFrustum)
{
    if (region != nullptr)
        region->AddToScene(*this, transform, regionFrustum, transparencyFrustum);
}

// Adds the entities of one region that lie in an oriented box given in that region's coordinates.
// The region's transform is recorded first because later steps, such as light placement, look it
// up by region.
void GraphicsNormalRenderer::AddElementsInBox(Region* region, const OBBox& box, const Coords& regionToScene)
{
    if (region == nullptr)
        return;
    SetRegionToSceneCoords(region, regionToScene);
    // Two planes per axis of the box, facing inwards.
    Frustum inside;
    const Vec3 axes[3] = {box.placement.xAxis, box.placement.yAxis, box.placement.zAxis};
    const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    const Vec3& centre = box.placement.origin;
    for (int i = 0; i < 3; ++i)
    {
        Plane lower;
        // With a centre at 5 and a half extent of 2 along an axis, the lower plane passes through
        // 3 and faces up the axis, and the upper one passes through 7 and faces down it.
        lower.SetFromNormalAndPoint(axes[i], centre - axes[i] * half[i]);
        Plane upper;
        upper.SetFromNormalAndPoint(axes[i] * -1.0f, centre + axes[i] * half[i]);
        inside.AddPlane(lower);
        inside.AddPlane(upper);
    }
    // The list is a member, so its storage is reused between calls. It is emptied again at the end
    // so that no entity pointers stay behind after the call.
    scratch.clear();
    if (Level* level = region->GuaranteedGetLevel(false))
    {
        level->GetEntitiesInFrustum(scratch, &inside, 1, false, EntityListAll, false);
        for (Entity* entity : scratch)
            if (entity != nullptr && entity->GetShouldRenderAcrossPortals())
                entity->AddToScene(*this, &inside);
    }
    scratch.clear();
}

// ---- The frame ---------------------------------------------------------------------------------

RenderTexture* GraphicsNormalRenderer::Render(GraphicsCanvas& canvas, bool renderMask, bool unused)
{
    // The canvas's target is read here, before the full Render switches targets. With blended
    // false, the blend amount and texture are not used.
    return Render(canvas, 0.0f, nullptr, renderMask, false, canvas.GetTargetSurface(), unused);
}

RenderTexture* GraphicsNormalRenderer::RenderBlended(GraphicsCanvas& canvas, float blendAmount,
                                                     RenderTexture* blendTexture, bool renderMask, bool unused)
{
    // With blended true the scene is first drawn into blendSurface, and the target read here is
    // the one BlendResult later draws it over.
    return Render(canvas, blendAmount, blendTexture, renderMask, true, canvas.GetTargetSurface(), unused);
}

RenderTexture* GraphicsNormalRenderer::Render(GraphicsCanvas& canvas, float blendAmount, RenderTexture* blendTexture,
                                              bool renderMask, bool blended, RenderSurface* target, bool /*unused*/)
{
    // Returns before touching the canvas, so its target, viewport and clear colour stay as the
    // caller left them.
    if (!rendering)
        return nullptr;
    // Put back at the end, since the stages below set viewports of their own.
    const Viewport saved = canvas.GetViewport();
    std::vector<LightRecord> records;
    // With lighting off the records stay empty, which the later stages accept: there is then no
    // current light.
    if (lighting)
        GatherLights(canvas, records);
    if (hasClippingPlane)
    {
        // A plane is carried by the inverse transpose of the matrix that carries points. That
        // keeps the product of plane and point unchanged, so a point on the plane before the
        // transform is still on it afterwards.
        const Vec4 plane = GetWorldToScreenMatrix().GetInverse().GetTranspose().TransformVec4(
            Vec4(clippingPlane.normal.x, clippingPlane.normal.y, clippingPlane.normal.z, clippingPlane.distance));
        // Kept in a member because RenderMask takes the plane off for its full-area rectangles and
        // then sets it again.
        clipSpacePlane = Plane(Vec3(plane.x, plane.y, plane.z), plane.w);
        canvas.SetClippingPlane(0, clipSpacePlane);
    }
    canvas.SetTargetSurface(blended ? GetTargets().blendSurface : target);
    canvas.SetViewport(GetViewport());
    canvas.SetClearColor(backgroundColor);
    if (backgroundTexture != nullptr)
    {
        // The picture covers the viewport, so the colour clear is left out while the other
        // requested clears still happen. Depth writes are off so that the background cannot hide
        // the scene drawn after it.
        canvas.Clear(clearFlags & ~static_cast<unsigned>(RenderClearColor), 1.0f);
        canvas.SetDepthWriteMode(RenderWriteModeOff);
        const Rect whole(0.0f, 0.0f, static_cast<float>(backgroundTexture->GetWidth()),
                         static_cast<float>(backgroundTexture->GetHeight()));
        canvas.RenderRect(GetViewport().GetRect(), whole, backgroundTexture->GetTexture(), RenderBlendOne,
                          RenderBlendZero, Color(1, 1, 1, 1), false);
    }
    else
    {
        canvas.Clear(clearFlags, 1.0f);
    }

    RenderMainPass(canvas, records);

    // Either way clip plane 0 ends up off before the blending and the thumbnails, which must not
    // be cut by it: RenderMask clears it as its own last use of it.
    RenderTexture* result = nullptr;
    if (renderMask)
        result = RenderMask(canvas);
    else if (hasClippingPlane)
        canvas.ClearClippingPlane(0);
    canvas.SetDefaultState();
    canvas.SetViewport(GetViewport());
    canvas.EnableWireframe(false);
    if (blended)
        BlendResult(canvas, target, blendTexture, blendAmount);
    if (graphicsEngine != nullptr && graphicsEngine->GetShadowDebugging())
        DrawShadowThumbnails(canvas);
    canvas.SetViewport(saved);
    // The pointer refers to an element of the local records, which are gone once this function
    // returns.
    currentLight = nullptr;
    return result;
}

// Collects and draws one style's passes in a sort range. It leaves currentLight alone, so the
// shaders see whatever light the caller has set.
void GraphicsNormalRenderer::DrawRange(GraphicsCanvas& canvas, const Name& style, int minSort, int maxSort)
{
    std::vector<RenderablePass> passes;
    CollectPasses(passes, style, minSort, maxSort, nullptr, nullptr);
    RenderPassList(canvas, passes, style);
}

void GraphicsNormalRenderer::RenderMainPass(GraphicsCanvas& canvas, const std::vector<LightRecord>& records)
{
    const RenderStyles& styles = GetRenderStyles();
    Viewport viewport = GetViewport();
    RenderSurface* target = canvas.GetTargetSurface();
    const RenderTexture* targetTexture = target != nullptr ? target->GetTexture() : nullptr;
    // The viewport may be larger than the surface drawn into: 1920 by 1080 on a 1024 by 1024
    // target becomes 1024 by 1024. Without a target texture the canvas size is the limit.
    viewport.width = std::min(viewport.width, targetTexture != nullptr ? targetTexture->GetWidth() : canvas.GetWidth());
    viewport.height =
        std::min(viewport.height, targetTexture != nullptr ? targetTexture->GetHeight() : canvas.GetHeight());
    canvas.SetViewport(viewport);
    canvas.SetDefaultState();
    canvas.EnableWireframe(wireframe);

    // Collected before anything is drawn because the list decides whether the mask is needed. The
    // same list is drawn after the opaque and blended bands.
    std::vector<RenderablePass> seeThrough;
    CollectPasses(seeThrough, styles.ambientLight, kSeeThrough, kSeeThrough, nullptr, nullptr);
    if (!seeThrough.empty() && GetTargets().seeThroughMaskSurface != nullptr)
    {
        // The mask must be complete before RenderSeeThroughGroups samples it. Afterwards both
        // target and viewport are set back, so the lights below draw into the main picture.
        canvas.SetTargetSurface(GetTargets().seeThroughMaskSurface);
        canvas.SetViewport(viewport);
        canvas.SetClearColor(Color(1, 0, 0, 1));
        canvas.Clear(kClearColorAndDepth, 1.0f);
        DrawRange(canvas, styles.transparencyMask, kFirstSort, kLastSort);
        canvas.SetTargetSurface(target);
        canvas.SetViewport(viewport);
    }

    RenderLights(canvas, records, true, kFirstSort, kLastOpaque);
    // The first record decides for the whole blended band. If it is a local light, the ambient
    // passes are drawn on their own first and RenderLights is called with its flag off. Another
    // first light, or none at all, takes the single call with the flag on.
    if (!records.empty() && records[0].light->GetType() == GraphicsLight::Local)
    {
        DrawRange(canvas, styles.ambientLight, kFirstBlended, kLastBlended);
        RenderLights(canvas, records, false, kFirstBlended, kLastBlended);
    }
    else
    {
        RenderLights(canvas, records, true, kFirstBlended, kLastBlended);
    }

    // Passes outside the light loops still have their shaders set up, and they get the values of
    // the first light. With no lights the pointer must be null, as there is no element to point
    // to.
    currentLight = records.empty() ? nullptr : &records[0];
    canvas.EnableWireframe(wireframe);
    // Stops at 9999. The emissive passes from 10000 up wait until the see-through groups are
    // drawn, so those groups do not cover them.
    DrawRange(canvas, styles.emissive, kFirstSort, kLastBlended);

    std::vector<RenderablePass> postRender;
    CollectPasses(postRender, styles.postRender, kFirstSort, kLastSort, nullptr, nullptr);
    // The copy is made only if some pass will use it, and after the bands above, so that it holds
    // their picture.
    if (!postRender.empty())
    {
        canvas.SetDefaultState();
        UpdateFrameBufferCopy(canvas);
        RenderPassList(canvas, postRender, styles.postRender);
    }

    RenderSeeThroughGroups(canvas, records, seeThrough);
    DrawRange(canvas, styles.emissive, kSeeThrough, kLastSort);

    // The third value is the density, and one of the two fogs having some is enough to draw the
    // fog passes.
    if (fog && (depthFogParams.z > 0.0f || heightFogParams.z > 0.0f))
    {
        canvas.SetDefaultState();
        DrawRange(canvas, styles.fog, kFirstSort, kLastSort);
    }
    if (showLights)
        DrawLightMarkers(canvas, records);
}

void GraphicsNormalRenderer::RenderSeeThroughGroups(GraphicsCanvas& canvas, const std::vector<LightRecord>& records,
                                                    std::vector<RenderablePass>& seeThrough)
{
    // The same missing surface makes RenderMainPass skip drawing the mask, so there would be
    // nothing to sample. The switch suppresses these lit passes, not the mask.
    if (!transparency || seeThrough.empty() || GetTargets().seeThroughMaskSurface == nullptr)
        return;
    alphaMaskTexture = GetTargets().seeThroughMaskSurface->GetTexture();
    // Farther passes must be drawn before nearer ones for blending to come out right. This
    // reorders the caller's list.
    std::sort(seeThrough.begin(), seeThrough.end(), FarthestFromCameraOrder(GetCamera().GetCoords()));

    // Runs of equal opacity.
    std::vector<std::vector<RenderablePass>> groups;
    for (const RenderablePass& pass : seeThrough)
    {
        // Only neighbours are compared, so the far-to-near order survives the grouping. Opacities
        // 0.5, 0.5, 0.3, 0.5 make three groups, of two, one and one passes.
        if (groups.empty() || groups.back().back().opacity != pass.opacity)
            groups.emplace_back();
        groups.back().push_back(pass);
    }
    const Name& depthStyle = GetRenderStyles().depth;
    // The first round uses mask factor 1 and lays down each group's depth before lighting it. The
    // second round uses factor 0 and lights the groups again without a depth pass. The factor
    // reaches the shaders through SetShaderParameters, so it has to be set before each round.
    alphaMaskFactor = 1.0f;
    for (const std::vector<RenderablePass>& group : groups)
    {
        // The groups are gone through in both rounds, so every draw works on a copy that the calls
        // are free to change.
        std::vector<RenderablePass> depth = group;
        ResolvePassStyles(depth, depthStyle);
        RenderPassList(canvas, depth, depthStyle);
        std::vector<RenderablePass> lit = group;
        RenderLightsOnPasses(canvas, records, true, lit);
    }
    alphaMaskFactor = 0.0f;
    for (const std::vector<RenderablePass>& group : groups)
    {
        std::vector<RenderablePass> lit = group;
        RenderLightsOnPasses(canvas, records, true, lit);
    }
    // Reset so that passes drawn later do not sample the see-through mask.
    alphaMaskTexture = nullptr;
}

void GraphicsNormalRenderer::SetShaderParameters(GraphicsCanvas& /*canvas*/, GraphicsShader2& shader)
{
    const FrameNames& names = Names();
    const Coords& camera = GetCamera().GetCoords();
    shader.SetFloat3(names.cameraOrigin, 0, camera.origin);
    // Scaled by a thousandth: a startTime of 2500 reaches the shader as 2.5.
    shader.SetFloat(names.time, 0, static_cast<float>(startTime) * 0.001f);
    shader.SetFloat3(names.cameraDirection, 0, camera.zAxis);
    shader.SetFloat3(names.fogColor, 0, fogColor);
    shader.SetFloat3(names.depthFogParams, 0, depthFogParams);
    // The scene is relative to the viewer's region, so the fog's start height is shifted by that
    // region's offset: 30 with an offset of 20 becomes 10. The inverse length and the density do
    // not depend on where the origin lies.
    Vec3 height = heightFogParams;
    if (GetViewerRegion() != nullptr)
        height.x -= static_cast<float>(GetViewerRegion()->GetOffsetFromWorld().y);
    shader.SetFloat3(names.heightFogParams, 0, height);
    shader.SetFloat(names.transparencyHeight, 0, GetTransparencyHeight());
    shader.SetFloat3(names.skyAmbientColor, 0, skyAmbientColor);
    shader.SetFloat3(names.groundAmbientColor, 0, groundAmbientColor);
    // With no current light, the light and shadow parameters are not written at all.
    if (currentLight != nullptr && currentLight->light != nullptr)
    {
        const GraphicsLight& light = *currentLight->light;
        const WorldCoords& placement = light.GetObjectToWorldCoords();
        // A light is placed relative to its own region, which may not be the viewer's. Its
        // position and direction go through that region's transform to reach scene space.
        const Coords& toScene = GetRegionToSceneCoords(placement.GetRegion());
        const Coords inRegion = placement.GetRegionCoords();
        shader.SetFloat3(names.lightColor, 0, light.GetColor());
        if (light.GetType() == GraphicsLight::Local)
        {
            // A local light sends a position and a zero direction. The other kind sends a
            // direction and leaves position, distance and shadow intensity unwritten.
            shader.SetFloat3(names.lightPosition, 0, toScene.TransformPoint(inRegion.origin));
            shader.SetFloat(names.lightMaxDistance, 0, light.GetRadius());
            shader.SetFloat(names.lightShadowIntensity, 0, light.GetShadowIntensity());
            shader.SetFloat3(names.lightDirection, 0, Vec3());
        }
        else
        {
            shader.SetFloat3(names.lightDirection, 0, toScene.TransformVector(inRegion.zAxis));
        }
        shader.SetFloat4x4(names.worldToShadowMatrix, 0, currentLight->worldToShadow);
        const RenderGenerationId generation =
            graphicsEngine != nullptr ? graphicsEngine->GetGenerationId() : GetGenerationId();
        const RenderTexture* shadow = ShadowTextureOf(currentLight->shadowSurface, generation);
        if (shadow != nullptr)
        {
            // Dividing by the map's width turns a softness in texels into texture coordinates: 2
            // on a map 1024 wide is about 0.002. A smaller map thus gets a wider blur in texture
            // space.
            shader.SetFloat(names.shadowBluriness, 0, shadowSoftness / static_cast<float>(shadow->GetWidth()));
            shader.SetTexture(names.shadowTexture, 0, shadow);
        }
        else
        {
            shader.SetFloat(names.shadowBluriness, 0, 1.0f);
            shader.SetTexture(names.shadowTexture, 0, nullptr);
        }
    }
    shader.SetTexture(names.alphaMaskTexture, 0, alphaMaskTexture);
    shader.SetFloat4(names.alphaMaskFactor, 0, alphaMaskFactor, alphaMaskFactor, alphaMaskFactor, alphaMaskFactor);
    // This call can be the first use of the targets and make them in the middle of drawing, which
    // is why CreateRenderTargets puts the canvas's target back.
    if (GetTargets().screenCopySurface != nullptr)
        shader.SetTexture(names.screenTexture, 0, GetTargets().screenCopySurface->GetTexture());
    // The size of one texel of the square screen copy.
    shader.SetFloat2(names.screenTextureScale, 0, 1.0f / kScreenCopySize, 1.0f / kScreenCopySize);
}

// ---- Mask, blending, bloom -------------------------------------------------------------------

void GraphicsNormalRenderer::ClearAlpha(GraphicsCanvas& canvas)
{
    // Zeroes the alpha channel of the whole canvas while colour and depth stay untouched. The
    // write modes are left changed, so the caller must set those it needs next.
    canvas.SetColorWriteMode(RenderWriteModeOff);
    canvas.SetAlphaWriteMode(RenderWriteModeOn);
    canvas.SetDepthWriteMode(RenderWriteModeOff);
    canvas.RenderRect(Rect(0.0f, 0.0f, static_cast<float>(canvas.GetWidth()), static_cast<float>(canvas.GetHeight())),
                      RenderBlendOne, RenderBlendZero, Color(0, 0, 0, 0));
}

RenderTexture* GraphicsNormalRenderer::RenderMask(GraphicsCanvas& canvas)
{
    canvas.SetDefaultState();
    // The plane belongs to the scene's geometry and would cut the full-area rectangles. It returns
    // for the mask passes, which draw that geometry.
    if (hasClippingPlane)
        canvas.ClearClippingPlane(0);
    ClearAlpha(canvas);
    const Viewport& viewport = GetViewport();
    const Rect area(0.0f, 0.0f, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    canvas.SetDepth(1.0f);
    canvas.SetColorWriteMode(RenderWriteModeOff);
    canvas.SetAlphaWriteMode(RenderWriteModeOn);
    canvas.SetDepthWriteMode(RenderWriteModeOff);
    canvas.SetDepthTestFunction(RenderTestGreaterEqual);
    // Writes just the alpha of this texture into the picture. If it could not be loaded, the zero
    // alpha from ClearAlpha stays underneath the mask passes.
    if (const GraphicsTexture* mask = GetTargets().invTransparencyMaskTexture)
        canvas.RenderRect(area,
                          Rect(0.0f, 0.0f, static_cast<float>(mask->GetWidth()), static_cast<float>(mask->GetHeight())),
                          mask->GetTexture(), RenderBlendOne, RenderBlendZero, Color(1, 1, 1, 1), false);
    canvas.SetDepth(0.0f);
    if (hasClippingPlane)
        canvas.SetClippingPlane(0, clipSpacePlane);
    DrawRange(canvas, GetRenderStyles().mask, kFirstSort, kLastSort);
    canvas.ClearClippingPlane(0);
    // Reads the frame buffer, so it has to follow the mask passes. The caller gets null when no
    // surface comes back.
    RenderSurface* surface = canvas.MaskFrameBuffer(kScreenCopySize, kScreenCopySize, area);
    return surface != nullptr ? surface->GetTexture() : nullptr;
}

void GraphicsNormalRenderer::BlendResult(GraphicsCanvas& canvas, RenderSurface* target, RenderTexture* blendTexture,
                                         float blendAmount)
{
    RenderSurface* blend = GetTargets().blendSurface;
    if (blend == nullptr)
        return;
    const Rect rect = GetViewport().GetRect();
    // The first half writes nothing but the alpha of blendSurface, which already holds the scene's
    // colours. That alpha then says how much of the old target survives.
    canvas.SetTargetSurface(blend);
    canvas.SetColorWriteMode(RenderWriteModeOff);
    canvas.SetAlphaWriteMode(RenderWriteModeOn);
    canvas.SetDepthWriteMode(RenderWriteModeOff);
    canvas.SetDepthTestFunction(RenderTestAlways);
    if (blendTexture != nullptr)
    {
        const Rect source(0.0f, 0.0f, static_cast<float>(blendTexture->GetWidth()),
                          static_cast<float>(blendTexture->GetHeight()));
        // The amount runs in two stages. Up to 1 it scales the texture's alpha: 0.5 times 0.6
        // gives 0.3. Above 1 the excess is laid down first and the texture's alpha added to it:
        // 1.4 with an alpha of 0.3 gives 0.7. At 2 the alpha is full everywhere and the old target
        // is kept.
        if (blendAmount > 1.0f)
        {
            canvas.RenderRect(rect, RenderBlendOne, RenderBlendZero, Color(0, 0, 0, blendAmount - 1.0f));
            canvas.RenderRect(rect, source, blendTexture, RenderBlendOne, RenderBlendOne, Color(1, 1, 1, 1), false);
        }
        else
        {
            canvas.RenderRect(rect, source, blendTexture, RenderBlendOne, RenderBlendZero,
                              Color(1, 1, 1, blendAmount), false);
        }
    }
    else
    {
        // Zero alpha lets the new scene replace the old target completely, apart from what the
        // portal mask adds.
        canvas.RenderRect(rect, RenderBlendOne, RenderBlendZero, Color(0, 0, 0, 0));
    }
    // Has to come before the target is switched back: the portals are drawn into blendSurface on
    // top of the alpha just written.
    DrawPortalMask(canvas);
    canvas.SetTargetSurface(target);
    canvas.SetViewport(GetViewport());
    canvas.SetColorWriteMode(RenderWriteModeOn);
    // Alpha is read from the blend texture but not written, so the target keeps its own.
    canvas.SetAlphaWriteMode(RenderWriteModeOff);
    canvas.SetDepthTestFunction(RenderTestAlways);
    // The result is scene * (1 - alpha) + target * alpha: an alpha of 0.25 shows three quarters of
    // the new scene and one quarter of what was there.
    if (const RenderTexture* texture = blend->GetTexture())
        canvas.RenderRect(rect,
                          Rect(0.0f, 0.0f, static_cast<float>(texture->GetWidth()),
                               static_cast<float>(texture->GetHeight())),
                          texture, RenderBlendInverseSourceAlpha, RenderBlendSourceAlpha, Color(1, 1, 1, 1), false);
}

void GraphicsNormalRenderer::DrawPortalMask(GraphicsCanvas& canvas)
{
    GraphicsShader2* mask = GetPortalMaskShader();
    if (portalRegions == nullptr || mask == nullptr)
        return;
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.SetShader(mask);
    drawer.SetCamera(GetViewerRegion(), GetCamera(), GetViewport());
    drawer.SetColor(Color(1, 0, 1, 1));
    for (Region* region : *portalRegions)
    {
        if (region == nullptr)
            continue;
        // Portals are stored relative to their region, so each region's set is drawn with that
        // region's own transform.
        const Coords& transform = GetRegionToSceneCoords(region);
        for (int i = 0; i < region->GetNumPortals(); ++i)
            if (const Portal* portal = region->GetPortal(i))
                portal->Render(drawer, transform);
    }
}

// Blooms the current picture when the switch is on, the first parameter is above 0 and the second
// above 0.25; exactly 0.25 does nothing. The tests are written as negated comparisons, so a NaN
// also ends here.
void GraphicsNormalRenderer::PostProcess(GraphicsCanvas& canvas)
{
    // The renderer's own switch decides: the graphics option is the portal
    // renderer's to ask, and views of their own (menus, previews) bloom
    // whatever it says.
    if (!bloom || !(bloomParams.x > 0.0f) || !(bloomParams.y > kBloomThreshold))
        return;
    canvas.SetViewport(GetViewport());
    canvas.HotBlurFrameBuffer(kScreenCopySize, kScreenCopySize, bloomParams.x, bloomParams.y, bloomParams.z);
}

void GraphicsNormalRenderer::DrawShadowThumbnails(GraphicsCanvas& canvas)
{
    // Shows the colour texture, not the depth. Where several maps share one, the thumbnail holds
    // what was last drawn into any of them.
    const auto draw = [&canvas](const RenderSurface* surface, float x) {
        const RenderTexture* texture = surface != nullptr ? surface->GetTexture() : nullptr;
        if (texture == nullptr)
            return;
        canvas.RenderRect(Rect(x, 64.0f, kThumbnailSize, kThumbnailSize),
                          Rect(0.0f, 0.0f, static_cast<float>(texture->GetWidth()),
                               static_cast<float>(texture->GetHeight())),
                          texture, RenderBlendOne, RenderBlendZero, Color(1, 1, 1, 1), false);
    };
    // The thumbnails stand side by side with a gap of 10: 10 + 256 + 10 = 276, and 276 + 266 =
    // 542.
    draw(GetTargets().directionalShadowSurface, 10.0f);
    if (pointShadowCount > 0)
        draw(GetTargets().pointShadowSurfaces[0], 276.0f);
    // Slot 4 is the first of the half-size maps, which come into use with the fifth point shadow.
    if (pointShadowCount > 4)
        draw(GetTargets().pointShadowSurfaces[4], 542.0f);
}

void GraphicsNormalRenderer::DrawLightMarkers(GraphicsCanvas& canvas, const std::vector<LightRecord>& records)
{
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.SetCamera(GetViewerRegion(), GetCamera(), GetViewport());
    constexpr unsigned kSegments = 32;
    for (const LightRecord& record : records)
    {
        // A light without a positive radius has no sphere to draw. The negated test also skips a
        // NaN.
        if (record.light == nullptr || !(record.light->GetRadius() > 0.0f))
            continue;
        const float radius = record.light->GetRadius();
        // The sphere found while gathering is used if it has a radius. Otherwise the centre is
        // worked out from the light's own placement, through its region's transform.
        const Vec3 c = record.sphere.radius > 0.0f
                           ? record.sphere.centre
                           : GetRegionToSceneCoords(record.light->GetObjectToWorldCoords().GetRegion())
                                 .TransformPoint(record.light->GetObjectToWorldCoords().GetRegionCoords().origin);
        drawer.SetColor(Color(1, 1, 1, 1));
        DrawAxisSphere(drawer, c, radius, kSegments);
        DrawAxisLines(drawer, c, radius);
        DrawWireTetrahedron(drawer, c, kMarkerSize);
        const Color& color = record.light->GetColor();
        // The solid marker takes the light's colour at half opacity, drawn over the white outline
        // of the same size so that dark lights can still be found.
        drawer.SetColor(Color(color.red, color.green, color.blue, 0.5f));
        DrawSolidTetrahedron(drawer, c, kMarkerSize);
    }
}

} // namespace GAME
