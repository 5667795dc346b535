/*
 * Renders shadow maps for global and local lights and hands back the matrix that goes with each
 * map. A GraphicsShadowMap is built for one light and region, fed through AddSurface, then asked
 * for RenderDirectional or RenderPoint. Each of these sets up a short-lived
 * GraphicsShadowMapRenderer, adds the entities it finds to that renderer's scene, gives it a
 * matrix and viewport, and draws. For global lights one of three fits turns the corners of a
 * clipped, swept view volume into the projection. The depth lookup texture and the entity scratch
 * list are shared by all maps, so rendering must stay on one thread.
 */
#include "Engine/Render/GraphicsShadowMapRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Levels/FilterFunction.h"
#include "Engine/Models/Actor.h"
#include "Engine/Platform/KeyState.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Render/RenderStyles.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

constexpr const char* kDepthLookupTexture = "System/Textures/DepthMapLookup.tex";
// Capacity of the corner buffer that RenderDirectional gives Frustum::GetVertices.
constexpr unsigned kMaxFitPoints = 200;
// Distance along the view at which the trapezoidal fit focuses.
constexpr float kTrapezoidFocus = 40.0f;
// Caps Lock, whose state freezes the trapezoidal fit's camera.
constexpr int kCapsLockKey = 0x14;
// Below this, the view runs along the light and the perspective fit has no
// finite solution.
constexpr float kParallelSine = 1e-4f;

const GraphicsTexture* gDepthLookup = nullptr;
// The engine that loaded the texture, kept so that the unload goes to the same one.
GraphicsEngine* gDepthLookupOwner = nullptr;
// Reused by RenderDirectional and RenderPoint to spare an allocation per map. Both walk it while
// calling AddToScene, so an entity must not start another shadow map from there: that would clear
// the list under the loop.
std::vector<Entity*> gScratch;

struct ShadowNames
{
    Name lightPosition = Name::Create("lightPosition");
    Name lightMaxDistance = Name::Create("lightMaxDistance");
    Name lightDirection = Name::Create("lightDirection");
    Name depthLookupTexture = Name::Create("depthLookupTexture");
    Name time = Name::Create("time");
};

const ShadowNames& Names()
{
    // Built on the first call, so Name::Create does not run during static initialization, whose
    // order across source files is not fixed.
    static const ShadowNames names;
    return names;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The light's origin expressed relative to the region; with no region, the origin in the light's
// own region coordinates.
Vec3 LightPositionIn(const Region* region, const GraphicsLight& light)
{
    if (region == nullptr)
        return light.GetObjectToWorldCoords().GetRegionCoords().origin;
    return region->GetRelativePosition(light.GetObjectToWorldCoords().GetOrigin());
}

// Per axis of `frame`, the reach of a box of half extents h along it.
Vec3 ReachAlong(const Coords& frame, const Vec3& h)
{
    // Taking absolute values picks the box corner farthest along the axis. Half extents (1, 2, 0)
    // on the axis (0.6, 0.8, 0) reach 0.6 + 1.6 = 2.2.
    return Vec3(std::fabs(h.x * frame.xAxis.x) + std::fabs(h.y * frame.xAxis.y) + std::fabs(h.z * frame.xAxis.z),
                std::fabs(h.x * frame.yAxis.x) + std::fabs(h.y * frame.yAxis.y) + std::fabs(h.z * frame.yAxis.z),
                std::fabs(h.x * frame.zAxis.x) + std::fabs(h.y * frame.zAxis.y) + std::fabs(h.z * frame.zAxis.z));
}

void Bound(const std::vector<Vec3>& points, Vec3& min, Vec3& max)
{
    // Starting inside out lets the first point set both ends. An empty list leaves min at
    // +infinity and max at -infinity, so callers that divide by the extent need points.
    min = Vec3(kInfinity, kInfinity, kInfinity);
    max = Vec3(-kInfinity, -kInfinity, -kInfinity);
    for (const Vec3& p : points)
    {
        min = Min(min, p);
        max = Max(max, p);
    }
}

std::vector<Vec3> Through(const Coords& frame, const std::vector<Vec3>& points)
{
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points)
        out.push_back(frame.TransformPoint(p));
    return out;
}

Mat4 Diagonal(float x, float y, float z, float w)
{
    return Mat4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, w);
}

} // namespace

// ---- Shadow-map renderer -------------------------------------------------------------------

void GraphicsShadowMapRenderer::CreateResources(GraphicsEngine* graphics)
{
    // Releasing first keeps a repeated call from leaking the texture loaded before. If no graphics
    // engine is found, both globals stay null and SetShaderParameters leaves the lookup texture
    // unbound.
    DestroyResources();
    if (graphics == nullptr && gEngine != nullptr)
        graphics = gEngine->GetGraphicsEngine();
    if (graphics == nullptr)
        return;
    gDepthLookup = graphics->LoadTexture(kDepthLookupTexture);
    gDepthLookupOwner = gDepthLookup != nullptr ? graphics : nullptr;
}

void GraphicsShadowMapRenderer::DestroyResources()
{
    if (gDepthLookup != nullptr && gDepthLookupOwner != nullptr)
        gDepthLookupOwner->UnloadTexture(gDepthLookup);
    gDepthLookup = nullptr;
    gDepthLookupOwner = nullptr;
}

const GraphicsTexture* GraphicsShadowMapRenderer::GetDepthLookupTexture()
{
    return gDepthLookup;
}

// The viewer gets an empty camera, viewport and frustum because GraphicsShadowMap picks the
// entities itself. The real matrix and viewport arrive through SetWorldToScreenMatrix, which has
// to be called before Render.
GraphicsShadowMapRenderer::GraphicsShadowMapRenderer(const GraphicsLight& light, Region* region) : light(light)
{
    SetViewer(region, Camera(), Viewport(), Frustum());
}

void GraphicsShadowMapRenderer::SetWorldToScreenMatrix(const Mat4& matrix, const Viewport& newViewport)
{
    GraphicsSceneRenderer::SetWorldToScreenMatrix(matrix);
    // This is the renderer's own viewport, not the private one that SetViewer fills in the base
    // class. Render takes the clear area and the clipping rectangle from it.
    viewport = newViewport;
}

void GraphicsShadowMapRenderer::Render(GraphicsCanvas& canvas, RenderSurface* target, const Name& style)
{
    canvas.SetTargetSurface(target);
    canvas.SetViewport(viewport);
    canvas.SetClearColor(Color(1, 1, 1, 1));
    // White and depth 1 both mean farthest from the light. The clear comes before the clipping
    // rectangle is set, so the border texels that no caster may draw on are white too.
    canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
    // Lookups outside the map land on a white border: unshadowed.
    canvas.SetClippingRect(Rect(1.0f, 1.0f, static_cast<float>(viewport.width - 2),
                                static_cast<float>(viewport.height - 2)),
                           false);
    RenderStyle(canvas, style);
    if (light.GetType() == GraphicsLight::Global)
        DrawShadowPortals(canvas);
    canvas.ClearClippingRect();
    canvas.SetDefaultState();
    canvas.SetViewport(viewport);
}

void GraphicsShadowMapRenderer::DrawShadowPortals(GraphicsCanvas& canvas)
{
    GraphicsShader2* mask = GetPortalMaskShader();
    if (mask == nullptr)
        return;
    GraphicsPrimitiveDrawer drawer(canvas);
    drawer.SetShader(mask, GetRenderStyles().shadow);
    drawer.SetCamera(GetViewerRegion(), GetCamera(), viewport);
    drawer.SetWorldToScreenMatrix(GetWorldToScreenMatrix());
    drawer.SetColor(Color(1, 0, 1, 1));
    // Each transform leads from that region into the viewer region's space, which is the space the
    // world-to-screen matrix expects. Portals of regions that were never added to the scene are
    // not drawn.
    for (const auto& [region, transform] : GetRegionToSceneCoordsMap())
    {
        if (region == nullptr)
            continue;
        for (int i = 0; i < region->GetNumPortals(); ++i)
        {
            const Portal* portal = region->GetPortal(i);
            if (portal != nullptr && portal->GetCastsShadows())
                portal->Render(drawer, transform);
        }
    }
}

// Runs each time the base class begins a shader style. A local light passes position and radius,
// the latter as the largest distance; a global light passes only its z axis.
void GraphicsShadowMapRenderer::SetShaderParameters(GraphicsCanvas& /*canvas*/, GraphicsShader2& shader)
{
    const ShadowNames& names = Names();
    if (light.GetType() == GraphicsLight::Local && GetViewerRegion() != nullptr)
    {
        shader.SetFloat3(names.lightPosition, 0, LightPositionIn(GetViewerRegion(), light));
        shader.SetFloat(names.lightMaxDistance, 0, light.GetRadius());
    }
    else if (light.GetType() == GraphicsLight::Global)
    {
        shader.SetFloat3(names.lightDirection, 0, light.GetObjectToWorldCoords().GetRegionCoords().zAxis);
    }
    if (graphicsEngine != nullptr && graphicsEngine->GetGenerationId() == RenderGenerationR200 &&
        gDepthLookup != nullptr)
        shader.SetTexture(names.depthLookupTexture, 0, gDepthLookup->GetTexture());
    // The unsigned cast drops any fraction before scaling: a game time of 2500 reaches the shader
    // as 2.5.
    shader.SetFloat(names.time, 0, static_cast<float>(static_cast<unsigned>(GetGameTime())) * 0.001f);
}

// ---- Shadow map ------------------------------------------------------------------------------

GraphicsShadowMap::GraphicsShadowMap(const GraphicsLight& light, Region* region)
    : light(light), region(region), casterMin(kInfinity, kInfinity, kInfinity),
      casterMax(-kInfinity, -kInfinity, -kInfinity), receiverMin(kInfinity, kInfinity, kInfinity),
      receiverMax(-kInfinity, -kInfinity, -kInfinity)
{
    if (light.GetType() == GraphicsLight::Global)
    {
        // The light's z axis points towards the light, so the frame is built on its negative. From
        // here on lightToWorld.zAxis is the direction in which the light travels: an axis of (0,
        // 0, 1) gives (0, 0, -1).
        const Vec3 toLight = light.GetObjectToWorldCoords().GetRegionCoords().zAxis;
        lightToWorld = Coords::FromDirection(Vec3(), toLight * -1.0f, Vec3(0, 1, 0));
    }
    else if (region != nullptr)
    {
        lightToWorld = Coords::FromOrigin(LightPositionIn(region, light));
    }
    worldToLight = lightToWorld.GetInverse();
}

// Grows the bounds that later shape the map. Caster bounds are kept in light space, receiver
// bounds in the space the pass boxes use. Returns false for a box that is not finite, which then
// counts neither as receiver nor as stored caster, because the receiver bounds become clip planes.
bool GraphicsShadowMap::AddSurface(const RenderablePass& pass, bool castsShadows)
{
    const ABBox& bounds = pass.bounds;
    if (castsShadows)
    {
        const Vec3 centre = worldToLight.TransformPoint(bounds.centre);
        const Vec3 reach = ReachAlong(lightToWorld, bounds.halfExtents);
        casterMin = Min(casterMin, centre - reach);
        casterMax = Max(casterMax, centre + reach);
    }
    if (!bounds.centre.IsFinite() || !bounds.halfExtents.IsFinite())
        return false;
    // Every accepted surface is a receiver, casters included. A non-empty caster list therefore
    // implies finite receiver bounds, which RenderDirectional relies on.
    receiverMin = Min(receiverMin, bounds.GetMin());
    receiverMax = Max(receiverMax, bounds.GetMax());
    if (castsShadows)
        casters.push_back(pass);
    return true;
}

// Has to run before entities are added, since AddToScene tests these flags. Grass, effects, decals
// and water are turned off whatever the engine's settings; without a graphics engine the renderer
// keeps its default flags.
void GraphicsShadowMap::CopyOptions(GraphicsShadowMapRenderer& renderer) const
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics == nullptr)
        return;
    renderer.EnableTerrain(graphics->IsTerrainEnabled());
    renderer.EnableGridTiles(graphics->AreGridTilesEnabled());
    renderer.EnableMeshes(graphics->AreMeshesEnabled());
    renderer.EnableGrass(false);
    renderer.EnableEffects(false);
    renderer.EnableDecals(false);
    renderer.EnableWater(false);
}

Mat4 GraphicsShadowMap::GetBiasMatrix()
{
    // Maps clip space to texture space, flipping y because texture rows run downwards: (-1, 1)
    // becomes (0, 0) and (1, -1) becomes (1, 1). Depth is left alone.
    return Mat4(0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);
}

// The y axis points against up, and any perpendicular will do for z, so the roll about up is
// arbitrary. Up must have unit length for the frame to be orthonormal.
Coords GraphicsShadowMap::GetPointFrame(const Vec3& position, const Vec3& up)
{
    Coords frame;
    frame.origin = position;
    frame.yAxis = up * -1.0f;
    frame.zAxis = frame.yAxis.GetPerpendicular();
    frame.xAxis = frame.yAxis.Cross(frame.zAxis);
    return frame;
}

Mat4 GraphicsShadowMap::FitOrthographic(const Camera& camera, const Vec3& lightDirection,
                                        const std::vector<Vec3>& points)
{
    Coords frame = Coords::FromDirection(camera.GetCoords().origin, lightDirection, lightDirection.GetPerpendicular());
    Vec3 min, max;
    Bound(Through(frame.GetInverse(), points), min, max);
    // Moves the origin to the middle of the box in x and y but to its near face in z, so the scale
    // below yields -1 to 1 sideways and 0 to 1 in depth. For x from 10 to 30 the centre is 20, and
    // x = 30 lands on 10 * -2 / 20 = -1. The points must have some extent on all three axes, as
    // each one is a divisor.
    frame.origin = frame.TransformPoint(Vec3((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f, min.z));
    return Diagonal(-2.0f / (max.x - min.x), 2.0f / (max.y - min.y), 1.0f / (max.z - min.z), 1.0f) *
           Mat4(frame.GetInverse());
}

// Warps the map along the part of the view direction that is perpendicular to the light, giving
// more texels to what is near the viewer. Points are first projected by PM, then A fits their
// bounds to the map.
Mat4 GraphicsShadowMap::FitLightSpacePerspective(const Camera& camera, const Vec3& lightDirection,
                                                 const std::vector<Vec3>& points)
{
    const Vec3& O = camera.GetCoords().origin;
    const Vec3& V = camera.GetCoords().zAxis;
    const Vec3& L = lightDirection;
    const float cosine = V.Dot(L);
    // Rounding can push the cosine slightly past 1; clamping at 0 keeps the square root from
    // giving NaN.
    const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    // Looking along the light there is no side view to widen: the
    // orthographic fit serves that frame.
    if (!(sine > kParallelSine))
        return FitOrthographic(camera, lightDirection, points);
    const Vec3 F = (V - L * cosine).Unit();
    const Vec3 M = L * -1.0f;
    Coords frame = Coords::FromDirection(O, F, M);
    Vec3 min, max;
    Bound(Through(frame.GetInverse(), points), min, max);
    // B is the depth of the points along F, and n and f bound the warp's depth range. With sine 1
    // and B = 3, zn is 1, n = 1 + sqrt(4) = 3 and f = 6; P then takes depth 3 to (9 - 12) / 3 = -1
    // and depth 6 to (18 - 12) / 6 = 1.
    const float B = std::fabs(max.z - min.z);
    const float zn = 1.0f / sine;
    const float n = zn * (zn + std::sqrt(zn * (zn + B * sine)));
    const float f = n + B;
    frame.origin = O + F * ((n - 1.0f) * -10.0f);
    const Mat4 Minv(frame.GetInverse());
    const Mat4 P(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (f - n), -2.0f * f * n / (f - n), 0, 0, 1, 0);
    const Mat4 PM = P * Minv;
    std::vector<Vec3> projected;
    projected.reserve(points.size());
    for (const Vec3& p : points)
        projected.push_back(PM.TransformPoint(p));
    Vec3 lo, hi;
    Bound(projected, lo, hi);
    // Swaps axes: projected z becomes the map's y, and projected y becomes depth. Up in this frame
    // is M, against the light, so the highest point is nearest to the light and gets depth 0 while
    // the lowest gets 1.
    const Mat4 A(2.0f / (hi.x - lo.x), 0, 0, -(hi.x + lo.x) / (hi.x - lo.x), 0, 0, 2.0f / (hi.z - lo.z),
                 -(hi.z + lo.z) / (hi.z - lo.z), 0, -1.0f / (hi.y - lo.y), 0, hi.y / (hi.y - lo.y), 0, 0, 0, 1);
    return A * PM;
}

Mat4 GraphicsShadowMap::FitTrapezoidal(const Camera& liveCamera, const Vec3& lightDirection,
                                       const std::vector<Vec3>& points)
{
    // The camera freezes while Caps Lock is on.
    static Camera saved;
    // Makes the very first call store a camera even if Caps Lock is already on. The saved camera
    // is shared by all lights, while the orthographic fallbacks below use the live one.
    static bool hasSaved = false;
    if (!hasSaved || GetKeyState(kCapsLockKey) == 0)
    {
        saved = liveCamera;
        hasSaved = true;
    }
    const Camera& camera = saved;
    const Coords frame =
        Coords::FromDirection(Vec3(), lightDirection, lightDirection.GetPerpendicular());
    const Coords toFrame = frame.GetInverse();
    const std::vector<Vec3> inFrame = Through(toFrame, points);
    const Vec3 o3 = toFrame.TransformPoint(camera.GetCoords().origin);
    const Vec3 f3 = toFrame.TransformPoint(camera.GetCoords().origin + camera.GetCoords().zAxis * kTrapezoidFocus);
    const Vec2 O(o3.x, o3.y);
    Vec2 u(f3.x - o3.x, f3.y - o3.y);
    const float length = std::sqrt(u.x * u.x + u.y * u.y);
    // Seen along the light, the view direction shrinks to a point and gives no axis for the
    // trapezoid. The negated test also catches NaN.
    if (!(length > kParallelSine) || inFrame.empty())
        return FitOrthographic(liveCamera, lightDirection, points);
    u = Vec2(u.x / length, u.y / length);
    const Vec2 v(-u.y, u.x);
    float lo = kInfinity, hi = -kInfinity, zMin = kInfinity, zMax = -kInfinity;
    for (const Vec3& p : inFrame)
    {
        const float along = (p.x - O.x) * u.x + (p.y - O.y) * u.y;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
    }
    // Length of the points along the axis, followed by the focus point's distance from their near
    // end. For lo = 0, lambda = 100 and delta = 40, eta is -1600 / 80 = -20, so near is 20, far is
    // 120, a is 1.4 and b is -48. The focus at depth 60 maps to 1.4 - 48 / 60 = 0.6, which is 80 %
    // of the way from -1 to 1.
    const float lambda = hi - lo;
    const float delta = ((f3.x - O.x) * u.x + (f3.y - O.y) * u.y) - lo;
    // The 80 percent rule: the focus point lands at 80 % of the map.
    const float eta = lo - lambda * delta * 0.4f / (lambda * 1.6f - 2.0f * delta);
    if (gEngine != nullptr)
        gEngine->AddStatisticText("eta = %f", eta);
    // Side offsets scaled to the far edge from the projection centre.
    float side = 0.0f;
    // Finds the widest slope seen from the projection centre. A point 10 to the side at depth 40
    // counts as 30 when far is 120; halfWidth is then 0.25, sx is 4, and the point lands at 4 * 10
    // / 40 = 1, right on the map's edge.
    for (const Vec3& p : inFrame)
    {
        const float along = (p.x - O.x) * u.x + (p.y - O.y) * u.y;
        const float across = (p.x - O.x) * v.x + (p.y - O.y) * v.y;
        const float depth = along - eta;
        if (depth > 0.0f)
            side = std::max(side, std::fabs(across) / depth * (hi - eta));
    }
    // Fails when the projection centre does not lie before the far end. With lo = 0, lambda = 100
    // and delta = 90, eta is 180, past hi, and the orthographic fit takes over.
    if (!(side > 0.0f) || !(hi - eta > 0.0f))
        return FitOrthographic(liveCamera, lightDirection, points);
    // In (across, along - eta) coordinates, centred on the projection
    // centre, the points lie in the wedge that the trapezoid bounds between
    // lo and hi; dividing by the depth along the axis (a homography) turns
    // the trapezoid into the square [-1, 1]². Depth along the light maps
    // linearly onto [0, 1] and is scaled by near / depth after the divide,
    // which keeps its order along every texel's ray and stays in [0, 1].
    const float nearDepth = lo - eta;
    const float farDepth = hi - eta;
    const float halfWidth = side / farDepth;
    const float sx = 1.0f / halfWidth;
    const float a = (farDepth + nearDepth) / (farDepth - nearDepth);
    const float b = -2.0f * farDepth * nearDepth / (farDepth - nearDepth);
    const float zs = zMax > zMin ? 1.0f / (zMax - zMin) : 0.0f;
    const Vec2 centre(O.x + u.x * eta, O.y + u.y * eta);
    const Mat4 toLocal(v.x, v.y, 0, -(v.x * centre.x + v.y * centre.y), u.x, u.y, 0,
                       -(u.x * centre.x + u.y * centre.y), 0, 0, 1, 0, 0, 0, 0, 1);
    const Mat4 project(sx, 0, 0, 0, 0, a, 0, b, 0, 0, zs * nearDepth, -zMin * zs * nearDepth, 0, 1, 0, 0);
    // Applied right to left: into the light's frame, then to axes centred on the projection
    // centre, then the perspective divide by depth along the view.
    return project * toLocal * Mat4(toFrame);
}

void GraphicsShadowMap::AddReceiverPlanes(Frustum& volume) const
{
    // A point is inside where normal · p + d is not negative: receiverMin.x = 5 gives x - 5, which
    // keeps x from 5 upwards. The bounds must be finite.
    volume.AddPlane(Plane(Vec3(1, 0, 0), -receiverMin.x));
    volume.AddPlane(Plane(Vec3(-1, 0, 0), receiverMax.x));
    volume.AddPlane(Plane(Vec3(0, 1, 0), -receiverMin.y));
    volume.AddPlane(Plane(Vec3(0, -1, 0), receiverMax.y));
    volume.AddPlane(Plane(Vec3(0, 0, 1), -receiverMin.z));
    volume.AddPlane(Plane(Vec3(0, 0, -1), receiverMax.z));
}

// Returns the smallest coordinate along the light's direction at which a visible, shadow-casting
// actor's box begins. It is measured from the region's origin, so it can be negative. A box
// centred at 10 with a reach of 3 starts at 7. Other entities are ignored, and without any such
// actor the receiver box supplies the value.
float GraphicsShadowMap::GetNearestCasterDistance(const std::vector<Entity*>& entities) const
{
    const Vec3& L = lightToWorld.zAxis;
    const auto startAlong = [&L](const Vec3& centre, const Vec3& h) {
        return centre.Dot(L) - (std::fabs(h.x * L.x) + std::fabs(h.y * L.y) + std::fabs(h.z * L.z));
    };
    float nearest = kInfinity;
    bool anyActor = false;
    for (const Entity* entity : entities)
    {
        const Actor* actor = DynamicCast<Actor>(entity);
        if (actor == nullptr || !actor->IsVisible() || !actor->GetCastsShadows() || actor->GetRegion() == nullptr)
            continue;
        ABBox box = actor->GetRegionBoundingBox(false);
        if (region != nullptr)
            box.centre = region->GetRelativePosition(WorldVec3(actor->GetRegion(), box.centre));
        nearest = std::min(nearest, startAlong(box.centre, box.halfExtents));
        anyActor = true;
    }
    if (!anyActor)
        nearest = startAlong((receiverMin + receiverMax) * 0.5f, (receiverMax - receiverMin) * 0.5f);
    return nearest;
}

bool GraphicsShadowMap::RenderDirectional(GraphicsCanvas& canvas, const Camera& camera, const Frustum& viewFrustum,
                                          int algorithm, RenderSurface* target, Mat4& result)
{
    if (target == nullptr)
        return false;
    Mat4 projection;
    projection.SetIdentity();
    GraphicsShadowMapRenderer renderer(light, region);
    CopyOptions(renderer);
    const Vec3& L = lightToWorld.zAxis;
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;

    // With no casters the target is still cleared and rendered using the identity matrix, and the
    // call returns true, but result keeps whatever the caller put there.
    if (!casters.empty())
    {
        Frustum volume = viewFrustum;
        AddReceiverPlanes(volume);
        // Objects outside the view can still throw shadows into it. Sweeping the visible receiver
        // volume against the light's direction takes in everything between it and the light.
        volume = Frustum::SweepAgainstDirection(volume, L);

        gScratch.clear();
        if (region != nullptr)
            region->GetEntitiesInFrustum(gScratch, volume, false, EntityListInitialized, false);
        const float nearest = GetNearestCasterDistance(gScratch);
        // The swept volume reaches back towards the light without a useful near end. Cutting it
        // where the first caster starts keeps the depth range, and so the fit, tight.
        if (std::isfinite(nearest))
            volume.AddPlane(Plane(L, -nearest));

        // An algorithm outside 0 to 2, or a plane whose normal.x is not finite, ends the call
        // before the target is touched or result written. Callers must check the return value,
        // since the target then holds its earlier contents.
        bool finite = algorithm >= 0 && algorithm <= 2;
        for (unsigned i = 0; finite && i < volume.GetNumPlanes(); ++i)
            finite = std::isfinite(volume.GetPlane(i).normal.x);
        if (!finite)
        {
            gScratch.clear();
            return false;
        }

        // GetVertices writes into a raw buffer, so the vector is given its full size first and
        // then cut to the returned count.
        std::vector<Vec3> corners(kMaxFitPoints);
        corners.resize(Frustum::GetVertices(corners.data(), kMaxFitPoints, volume));
        if (algorithm == AlgorithmOrthographic)
            projection = FitOrthographic(camera, L, corners);
        else if (algorithm == AlgorithmLightSpacePerspective)
            projection = FitLightSpacePerspective(camera, L, corners);
        else
            projection = FitTrapezoidal(camera, L, corners);
        // Result includes the bias because it is for looking up the finished map; the renderer
        // below gets the plain projection, since it draws in clip space.
        result = GetBiasMatrix() * projection;

        const FilterFunction* filter = gEngine != nullptr ? gEngine->GetEntityRenderFilter() : nullptr;
        for (Entity* entity : gScratch)
        {
            if (entity->GetRegion() == nullptr || (filter != nullptr && !(*filter)(entity)))
                continue;
            // The region has to join the scene first: AddRenderable ignores renderables whose
            // region is not in it.
            renderer.AddRegionToScene(entity->GetRegion());
            entity->AddToScene(renderer, nullptr);
        }
        gScratch.clear();

        if (graphics != nullptr && graphics->GetShadowDebugging() && graphics->AreStatsEnabled() && gEngine != nullptr)
        {
            gEngine->AddStatisticText("Directional shadow: %d planes in frustum.",
                                      static_cast<int>(volume.GetNumPlanes()));
            const float* r = result.GetElement(0, 0);
            gEngine->AddStatisticText(" matrix: <%.4f, %.4f, %.4f, %.4f>", r[0], r[1], r[2], r[3]);
            for (int row = 1; row < 4; ++row)
            {
                r = result.GetElement(row, 0);
                gEngine->AddStatisticText("         <%.4f, %.4f, %.4f, %.4f>", r[0], r[1], r[2], r[3]);
            }
        }
    }

    const RenderTexture* texture = target->GetTexture();
    const Viewport viewport(0, 0, texture != nullptr ? texture->GetWidth() : 0,
                            texture != nullptr ? texture->GetHeight() : 0);
    renderer.SetWorldToScreenMatrix(projection, viewport);
    renderer.Render(canvas, target, GetRenderStyles().shadow);
    return true;
}

// Takes casters from the light's radius rather than from AddSurface. The matrix only moves points
// into the light's frame, with no perspective and no bias, and result receives exactly the matrix
// used for drawing.
bool GraphicsShadowMap::RenderPoint(GraphicsCanvas& canvas, const Vec3& up, RenderSurface* target, Mat4& result)
{
    if (target == nullptr)
        return false;
    GraphicsShadowMapRenderer renderer(light, region);
    CopyOptions(renderer);
    const Vec3 position = LightPositionIn(region, light);
    const Mat4 projection(GetPointFrame(position, up).GetInverse());
    const RenderTexture* texture = target->GetTexture();
    const Viewport viewport(0, 0, texture != nullptr ? texture->GetWidth() : 0,
                            texture != nullptr ? texture->GetHeight() : 0);
    renderer.SetWorldToScreenMatrix(projection, viewport);

    // Without a region the list stays empty, and the map is only cleared.
    gScratch.clear();
    if (region != nullptr)
        region->GetEntitiesInSphere(gScratch, Sphere(position, light.GetRadius()), false, EntityListInitialized);
    for (Entity* entity : gScratch)
    {
        if (entity->GetRegion() == nullptr)
            continue;
        renderer.AddRegionToScene(entity->GetRegion());
        entity->AddToScene(renderer, nullptr);
    }
    // With nothing inside the radius the map is still cleared white, so the
    // light never samples what an earlier light left there.
    renderer.Render(canvas, target, GetRenderStyles().pLightShadow);
    gScratch.clear();
    result = projection;
    return true;
}

// Sizes are measured in the light's frame. Before any caster has been added they come out as
// -infinity.
void GraphicsShadowMap::DebugStatistics() const
{
    if (gEngine == nullptr)
        return;
    gEngine->AddStatisticText("numSurfaces = %d", static_cast<int>(casters.size()));
    gEngine->AddStatisticText("xSize       = %f", casterMax.x - casterMin.x);
    gEngine->AddStatisticText("ySize       = %f", casterMax.y - casterMin.y);
}

void GraphicsShadowMap::DrawLabels(const char* text, const Color& color) const
{
    if (!DebugRenderManager::HasInstantiated())
        return;
    // Labels only the stored casters, not surfaces that merely receive shadows.
    for (const RenderablePass& pass : casters)
        DebugRenderManager::Get()->RenderText(text, pass.region, pass.bounds.centre, color);
}

} // namespace GAME
