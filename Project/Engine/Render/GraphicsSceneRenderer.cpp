/*
 * Gathers the renderables and lights of a view in scene space and draws them as sorted shader
 * passes. SetViewer comes first, because adding a region uses its region and frustum, and adding a
 * light uses its shadow setting. AddRegionToScene records where a region lies and then calls
 * AddRegionContents, a hook that does nothing here, to fill it through AddRenderable and AddLight.
 * Rendering a style turns the elements into passes, sorts them and draws them in runs that share a
 * shader and style. The portal mask shader is shared by all renderers and has its own create and
 * destroy calls.
 */
#include "Engine/Render/GraphicsSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

constexpr const char* kPortalMaskShader = "Shaders/PortalMask.ssh";
// A light at most this bright in every channel lights nothing visible.
constexpr float kUnlitChannel = 0.03f;
// Both ends are included; RenderStyle and RenderStyleInFrustum leave out a pass whose sort order
// falls outside them.
constexpr int kFirstSortOrder = -1;
constexpr int kLastSortOrder = 20000;

GraphicsShader2* gPortalMaskShader = nullptr;
// The engine the shader was loaded through, so that it goes back there.
GraphicsEngine* gPortalMaskOwner = nullptr;

// A null region counts as lying at the world origin.
IntVec3 OffsetOf(const Region* region)
{
    return region != nullptr ? region->GetOffsetFromWorld() : IntVec3();
}

// Callers subtract the integer offsets before converting, so that regions far from the world
// origin don't lose precision in float.
Vec3 ToVec3(const IntVec3& v)
{
    return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The sort order decides what is drawn first; the other keys only bring equal shaders, styles and
// textures together to save state changes. Pointers go through std::less because a plain < on
// unrelated pointers has no guaranteed order. Their order can differ between runs, so anything
// that must be drawn before something else needs a lower sort order.
bool IsLessByKeys(const RenderablePass& a, const RenderablePass& b)
{
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    if (a.shader != b.shader)
        return std::less<const GraphicsShader2*>()(a.shader, b.shader);
    if (a.styleIndex != b.styleIndex)
        return static_cast<uint32_t>(a.styleIndex) < static_cast<uint32_t>(b.styleIndex);
    return std::less<const GraphicsTexture*>()(a.texture, b.texture);
}

} // namespace

GraphicsSceneRenderer::GraphicsSceneRenderer()
{
    if (gEngine != nullptr)
        graphicsEngine = gEngine->GetGraphicsEngine();
}

// Releases the shader of an earlier call first, so calling it again does not leak one. If no
// engine is found, the shader stays null.
void GraphicsSceneRenderer::CreateResources(GraphicsEngine* graphics)
{
    DestroyResources();
    if (graphics == nullptr && gEngine != nullptr)
        graphics = gEngine->GetGraphicsEngine();
    if (graphics == nullptr)
        return;
    gPortalMaskShader = graphics->LoadShader2(kPortalMaskShader);
    gPortalMaskOwner = gPortalMaskShader != nullptr ? graphics : nullptr;
}

void GraphicsSceneRenderer::DestroyResources()
{
    if (gPortalMaskShader != nullptr && gPortalMaskOwner != nullptr)
        gPortalMaskOwner->UnloadShader2(gPortalMaskShader);
    gPortalMaskShader = nullptr;
    gPortalMaskOwner = nullptr;
}

// Null until CreateResources has loaded the shader, and again after DestroyResources.
GraphicsShader2* GraphicsSceneRenderer::GetPortalMaskShader()
{
    return gPortalMaskShader;
}

// Stores the view and derives its matrices. Scene space is the space of the viewer's region, so
// the camera must be given relative to it.
void GraphicsSceneRenderer::SetViewer(Region* region, const Camera& newCamera, const Viewport& newViewport,
                                      const Frustum& newFrustum)
{
    camera = newCamera;
    viewerRegion = region;
    frustum = newFrustum;
    viewport = newViewport;
    // Without a graphics engine the earlier shadow setting stays.
    if (graphicsEngine != nullptr)
        shadowsEnabled = graphicsEngine->AreShadowsEnabled();
    worldToCamera = camera.GetCoords().GetInverse();
    Mat4 cameraToScreen;
    camera.GetCameraToScreenMatrix(cameraToScreen, viewport);
    // The right-hand matrix applies first: a point goes to camera space, then to the screen.
    worldToScreen = cameraToScreen * Mat4(worldToCamera);
}

// A frustum without a region leaves the earlier one in force, while the height is replaced either
// way.
void GraphicsSceneRenderer::SetTransparency(const WorldFrustum& newFrustum, float height)
{
    if (newFrustum.GetRegion() != nullptr)
    {
        transparencyFrustum = newFrustum;
        hasTransparencyFrustum = true;
    }
    transparencyHeight = height;
}

const Coords& GraphicsSceneRenderer::GetRegionToSceneCoords(Region* region) const
{
    const auto found = regionToScene.find(region);
    // An unknown region gets the identity, as if it lay at the scene origin, so the result does
    // not tell whether the region was added.
    return found != regionToScene.end() ? found->second : Coords::Identity();
}

void GraphicsSceneRenderer::SetRegionToSceneCoords(Region* region, const Coords& transform)
{
    // The first transform given for a region stays; emplace ignores later ones.
    regionToScene.emplace(region, transform);
}

// Adds the contents on each call, even for a region already in the scene, and then with the
// transform that was stored first.
void GraphicsSceneRenderer::AddRegionToScene(Region* region, const Coords& transform, Region* /*unused*/)
{
    if (region == nullptr)
        return;
    const Coords& kept = regionToScene.emplace(region, transform).first->second;
    Frustum regionFrustum = frustum;
    // The inverse takes the frustum from scene space into the region. For a region placed at (100,
    // 0, 0) the frustum moves by -100 along x.
    regionFrustum.Transform(kept.GetInverse());
    AddRegionContents(region, kept, regionFrustum, hasTransparencyFrustum ? &transparencyFrustum : nullptr);
}

void GraphicsSceneRenderer::AddRegionToScene(Region* region)
{
    // A region already placed is skipped, so its contents are not added twice when it is reached
    // by several ways.
    if (region == nullptr || regionToScene.count(region) != 0)
        return;
    // A region at (300, 0, 0) seen from a viewer's region at (200, 0, 0) is placed at (100, 0, 0).
    const IntVec3 offset = OffsetOf(region) - OffsetOf(viewerRegion);
    AddRegionToScene(region, Coords::FromOrigin(ToVec3(offset)), nullptr);
}

void GraphicsSceneRenderer::AddRegionContents(Region* /*region*/, const Coords& /*transform*/,
                                              const Frustum& /*regionFrustum*/, const WorldFrustum* /*transparency*/)
{
}

void GraphicsSceneRenderer::AddRenderable(GraphicsRenderable* renderable, Region* region)
{
    if (renderable == nullptr || region == nullptr)
        return;
    // Callers add the region first; a renderable of any other region has no
    // place in scene space.
    const auto entry = regionToScene.find(region);
    if (entry == regionToScene.end())
        return;
    // The box is turned with the region and then enclosed in an axis-aligned one, so under a
    // rotation it can be larger than the renderable but never cuts it.
    const ABBox box =
        ABBox::FromOBBox(OBBox::FromTransformedABBox(entry->second, renderable->GetRenderPassBoundingBox()));
    // A NaN or infinite box would make the later sphere and frustum tests meaningless, so such a
    // renderable is logged and left out.
    if (box.centre.IsFinite() && box.halfExtents.IsFinite())
    {
        // Keeps pointers to the renderable and to the stored transform; both must stay in place
        // until the last style has been rendered.
        elements.push_back({renderable, region, &entry->second, box});
        return;
    }
    if (gEngine != nullptr)
    {
        gEngine->Log(LogPriorityWarning, "=======================================");
        gEngine->Log(LogPriorityWarning, "Invalid bounding box for renderable %p", static_cast<void*>(renderable));
        gEngine->Log(LogPriorityInfo, "Region to scene coords: (%f, %f, %f)", entry->second.origin.x,
                     entry->second.origin.y, entry->second.origin.z);
    }
    renderable->LogInfo();
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "=======================================");
}

void GraphicsSceneRenderer::AddLight(const GraphicsLight& light)
{
    const Color& color = light.GetColor();
    // One channel above the limit is enough: (0.04, 0, 0) is kept and (0.03, 0.03, 0.03) is
    // dropped.
    if (!(color.red > kUnlitChannel || color.green > kUnlitChannel || color.blue > kUnlitChannel))
        return;
    lights.push_back(light);
    // The flag is cleared on the stored copy, so the caller's light keeps its own setting. Lights
    // added earlier are not revisited if the setting changes.
    if (!shadowsEnabled)
        lights.back().SetCastsShadows(false);
}

// Counts passes before sort order, shader and style are checked, so fewer may be drawn.
int GraphicsSceneRenderer::GetNumPassesWithStyle(const Name& style) const
{
    int total = 0;
    for (const SceneElement& element : elements)
        total += element.renderable->GetNumRenderPasses(style, generationId);
    return total;
}

// Encloses the elements in a box along the camera's axes. If no element has a pass, min stays at
// plus infinity and max at minus infinity, which a caller can recognise by min being above max.
void GraphicsSceneRenderer::GetViewSpaceExtents(Vec3& min, Vec3& max) const
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    min = Vec3(kInfinity, kInfinity, kInfinity);
    max = Vec3(-kInfinity, -kInfinity, -kInfinity);
    const Name any;
    for (const SceneElement& element : elements)
    {
        if (element.renderable->GetNumRenderPasses(any, generationId) < 1)
            continue;
        const ABBox box = element.renderable->GetRenderPassBoundingBox();
        const Vec3 centre = worldToCamera.TransformPoint(
            box.centre + ToVec3(OffsetOf(element.region) - OffsetOf(viewerRegion)));
        // Absolute values make the result independent of the direction an axis points in. After a
        // quarter turn about y, half extents (1, 2, 5) reach (5, 2, 1).
        const Vec3& h = box.halfExtents;
        // Per camera axis, the reach of the box along it.
        const Vec3 extent(std::fabs(h.x * worldToCamera.xAxis.x) + std::fabs(h.y * worldToCamera.yAxis.x) +
                              std::fabs(h.z * worldToCamera.zAxis.x),
                          std::fabs(h.x * worldToCamera.xAxis.y) + std::fabs(h.y * worldToCamera.yAxis.y) +
                              std::fabs(h.z * worldToCamera.zAxis.y),
                          std::fabs(h.x * worldToCamera.xAxis.z) + std::fabs(h.y * worldToCamera.yAxis.z) +
                              std::fabs(h.z * worldToCamera.zAxis.z));
        min = Min(min, centre - extent);
        max = Max(max, centre + extent);
    }
}

// Fills in the pass only after every check has succeeded; on false it is left as it was.
bool GraphicsSceneRenderer::MakeRenderablePass(RenderablePass& pass, const SceneElement& element, int passIndex,
                                               const Name& style, int minSort, int maxSort, const Sphere* sphere,
                                               const GraphicsLight* light) const
{
    GraphicsRenderable* renderable = element.renderable;
    const int sortOrder = renderable->GetRenderPassSortOrder(passIndex, style, generationId);
    if (sortOrder < minSort || sortOrder > maxSort)
        return false;
    const GraphicsShader2* shader = renderable->GetShader2(passIndex, style);
    if (shader == nullptr)
        return false;
    // The renderable may choose its style by the light, which is null when a style is drawn
    // without one.
    const int styleIndex = shader->FindStyleByName(renderable->GetShaderStyle(passIndex, style, generationId, light));
    if (styleIndex == -1)
        return false;
    pass.texture = renderable->GetTexture(passIndex, style);
    pass.sortOrder = sortOrder;
    pass.shader = shader;
    pass.styleIndex = styleIndex;
    pass.passIndex = passIndex;
    pass.renderable = renderable;
    pass.region = element.region;
    pass.bounds = element.bounds;
    // Copied by value, so the pass does not depend on the element once it is made.
    pass.regionToScene = *element.regionToScene;
    pass.opacity = renderable->GetOpacity(passIndex, style);
    // Moves the light sphere from scene space into the region: centre (105, 0, 0) with the region
    // at (100, 0, 0) becomes (5, 0, 0). Only the origin is subtracted, which fits regions that are
    // shifted but not turned.
    if (sphere != nullptr)
        pass.lightSphere = Sphere(sphere->centre - pass.regionToScene.origin, sphere->radius);
    else
        pass.lightSphere = Sphere();
    return true;
}

// Appends to the list without clearing it. Sphere and frustum are both in scene space, like the
// element boxes, and null switches the test off.
void GraphicsSceneRenderer::CollectPasses(std::vector<RenderablePass>& passes, const Name& style, int minSort,
                                          int maxSort, const Sphere* sphere, const GraphicsLight* light,
                                          const Frustum* within) const
{
    for (const SceneElement& element : elements)
    {
        // Tested once for the whole element, before it is asked for passes.
        if (sphere != nullptr && !element.bounds.Intersects(*sphere))
            continue;
        if (within != nullptr && !within->IntersectsABBox(element.bounds))
            continue;
        const int count = element.renderable->GetNumRenderPasses(style, generationId);
        for (int passIndex = 0; passIndex < count; ++passIndex)
        {
            RenderablePass pass;
            if (MakeRenderablePass(pass, element, passIndex, style, minSort, maxSort, sphere, light))
                passes.push_back(pass);
        }
    }
}

// Sorts the caller's list in place, then draws it with one Begin and End around each run of equal
// shader and style.
void GraphicsSceneRenderer::RenderPassList(GraphicsCanvas& canvas, std::vector<RenderablePass>& passes,
                                           const Name& style)
{
    // Stable, so passes with equal keys stay in the order their elements were added.
    std::stable_sort(passes.begin(), passes.end(), IsLessByKeys);
    GraphicsShader2* current = nullptr;
    int currentStyle = -1;
    for (const RenderablePass& pass : passes)
    {
        if (pass.styleIndex == -1 || pass.shader == nullptr)
            continue;
        // Passes sorted as A/0, A/0, A/1, B/0 open three runs: A/0, A/1 and B/0.
        if (pass.shader != current || pass.styleIndex != currentStyle)
        {
            // The previous run is closed before the next begins, also when only the style of the
            // same shader changes.
            if (current != nullptr)
                current->End();
            current = const_cast<GraphicsShader2*>(pass.shader);
            currentStyle = pass.styleIndex;
            // Clears the state left by the previous run. Within a run nothing is reset, so what
            // one renderable sets is still there for the next.
            canvas.SetDefaultState();
            current->Begin(static_cast<unsigned>(currentStyle));
            // Set once for the run; values that differ between renderables have to be set in their
            // RenderPass.
            SetShaderParameters(canvas, *current);
        }
        pass.renderable->RenderPass(pass, style, canvas, *this);
    }
    // Closes the last run, which no later pass does. For an empty list there is nothing to close.
    if (current != nullptr)
        current->End();
}

void GraphicsSceneRenderer::RenderStyle(GraphicsCanvas& canvas, const Name& style)
{
    std::vector<RenderablePass> passes;
    CollectPasses(passes, style, kFirstSortOrder, kLastSortOrder, nullptr, nullptr);
    RenderPassList(canvas, passes, style);
}

// Narrows what is drawn to elements touching the given frustum, in scene space; it cannot bring in
// regions that were not added.
void GraphicsSceneRenderer::RenderStyleInFrustum(GraphicsCanvas& canvas, const Name& style, const Frustum& within)
{
    std::vector<RenderablePass> passes;
    CollectPasses(passes, style, kFirstSortOrder, kLastSortOrder, nullptr, nullptr, &within);
    RenderPassList(canvas, passes, style);
}

} // namespace GAME
