// The light records of a normal renderer's frame and the light passes: one
// pass per light, the ambient term folded into the first.
#include <algorithm>
#include <cmath>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Render/GraphicsRenderable.h"
#include "Engine/Render/GraphicsShadowMapRenderer.h"
#include "Engine/Render/RenderOrdering.h"
#include "Engine/Render/RenderStyles.h"
#include "Engine/Render/RenderablePass.h"

namespace GAME {

namespace {

// Sort range handed over when the passes are not a caller's slice: the shadow casters and the
// single-light style of RenderLightStyle.
constexpr int kFirstSort = -1;
constexpr int kLastSort = 20000;
// Casters of a point light are those touching this share of its sphere.
constexpr float kPointCasterShare = 0.75f;

// Larger whole-pixel area first.
bool LargerArea(const LightRecord& a, const LightRecord& b)
{
    // The areas are cut to whole pixels before comparing, so 100.2 and 100.9 tie, and std::sort
    // leaves the order of ties open.
    return static_cast<int>(a.rect.width * a.rect.height) > static_cast<int>(b.rect.width * b.rect.height);
}

} // namespace

// Appends one record per light that can touch the viewport, sorts them, then gives them shadow
// maps. The records point at the lights in the renderer's own list, so that list must stay
// unchanged while they are in use. The vector is not cleared here, so older records in it would be
// sorted and drawn too.
void GraphicsNormalRenderer::GatherLights(GraphicsCanvas& canvas, std::vector<LightRecord>& records)
{
    for (const GraphicsLight& light : GetLights())
    {
        LightRecord record;
        record.light = &light;
        // A light that is not Local has no bounds to project and keeps the whole viewport.
        record.rect = GetViewport().GetRect();
        if (light.GetType() == GraphicsLight::Local)
        {
            const WorldCoords& placement = light.GetObjectToWorldCoords();
            // The light's origin is given in its own region, while the camera and the element
            // bounds are in scene space, so it is converted before the rectangle is worked out.
            record.sphere.centre =
                GetRegionToSceneCoords(placement.GetRegion()).TransformPoint(placement.GetRegionCoords().origin);
            record.sphere.radius = light.GetRadius();
            record.rect = GetLightScissorRect(record.sphere, GetCamera(), GetViewport());
        }
        // A sphere behind the camera gives an empty rectangle, and one off to a side has both
        // edges clamped to the same border, so its width or height is 0. Dropping it here keeps it
        // from using up a shadow map.
        if (record.rect.width > 0.0f && record.rect.height > 0.0f)
            records.push_back(record);
    }
    // The order must be settled before the shadow maps are drawn: these are limited and go to the
    // records in turn. It also decides which light is first and so carries the ambient term.
    if (graphicsEngine != nullptr && graphicsEngine->UseLowQualityLighting())
        std::sort(records.begin(), records.end(), ShadowCasterAreaOrder);
    else
        std::sort(records.begin(), records.end(), LargerArea);
    RenderShadowMaps(canvas, records);
    if (graphicsEngine != nullptr)
    {
        // Counts the lights that ask for shadows, whether or not a map was left for them.
        int casting = 0;
        for (const LightRecord& record : records)
            casting += record.light->GetCastsShadows() ? 1 : 0;
        graphicsEngine->IncrementLightCount(static_cast<int>(records.size()), casting);
    }
}

// Bounds the light's sphere on the screen by projecting the tangent lines from the eye. With
// radius 11, R is 12; a centre at (0, 0, 20) in view space has tangent points at x = ±9.6, z =
// 12.8, a slope of 0.75. With a 90 degree field of view and an 800 by 800 viewport the edges fall
// at 100 and 700 both ways.
Rect GraphicsNormalRenderer::GetLightScissorRect(const Sphere& sphere, const Camera& camera, const Viewport& viewport)
{
    const Rect whole = viewport.GetRect();
    // One unit of margin around the sphere.
    const float R = sphere.radius + 1.0f;
    const Vec3 p = camera.GetCoords().GetInverse().TransformPoint(sphere.centre);
    // Past this test the circle lies at least one unit in front of the eye, so the tangents exist
    // and the divisions below have a positive depth. With R = 10, a centre at z = 5 takes the
    // whole viewport, while one at z = -11 lies wholly behind and gives nothing.
    if (p.z < R + 1.0f)
        return p.z < -R ? Rect(0, 0, 0, 0) : whole;
    // Tangent points from the eye to the circle of radius R around the
    // centre, in the x-z and y-z planes: where that circle meets the one on
    // the eye-centre segment as diameter.
    Vec2 xz0, xz1, yz0, yz1;
    // In these pairs the second component is the depth, so q.y below is the z of view space.
    const Vec2 cxz(p.x, p.z);
    const Vec2 cyz(p.y, p.z);
    const Vec2 mxz(p.x / 2.0f, p.z / 2.0f);
    const Vec2 myz(p.y / 2.0f, p.z / 2.0f);
    // Without tangent points the whole viewport is used: more pixels are drawn, but no lit one is
    // cut off.
    if (!IntersectCircles2D(cxz, R, mxz, mxz.Length(), xz0, xz1) ||
        !IntersectCircles2D(cyz, R, myz, myz.Length(), yz0, yz1))
        return whole;
    const float t = std::tan(camera.GetFOV() / 2.0f);
    const float aspect = viewport.GetAspectRatio();
    // The sign is turned because positive view-space x lands on the left half. The first tangent
    // point must therefore be the one with the larger x; swapped points would give a negative
    // width, and GatherLights would drop the light.
    const auto nx = [&](const Vec2& q) { return std::clamp(-q.x / (q.y * t * aspect), -1.0f, 1.0f); };
    const auto ny = [&](const Vec2& q) { return std::clamp(-q.x / (q.y * t), -1.0f, 1.0f); };
    const float width = static_cast<float>(viewport.width);
    const float height = static_cast<float>(viewport.height);
    const float x0 = std::max(0.0f, (nx(xz0) + 1.0f) * width * 0.5f);
    const float x1 = std::min(width, (nx(xz1) + 1.0f) * width * 0.5f);
    const float y0 = std::max(0.0f, (ny(yz0) + 1.0f) * height * 0.5f);
    const float y1 = std::min(height, (ny(yz1) + 1.0f) * height * 0.5f);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Grows a caster's box towards where its shadow can fall, so that a caster outside the view is
// kept when its shadow may reach into it. Each corner inside the sphere moves away from the centre
// onto the surface: with radius 10 and a corner at distance 4, the factor is 6 / 4 = 1.5 and the
// corner ends at distance 10. Corners outside stay put.
ABBox GraphicsNormalRenderer::GetShadowCasterBox(const ABBox& box, const Sphere& sphere)
{
    Vec3 corners[8];
    box.GetCorners(corners);
    for (Vec3& corner : corners)
    {
        const Vec3 v = corner - sphere.centre;
        const float length = v.Length();
        // A corner exactly at the centre has no direction to move in, and its length would be a
        // zero divisor.
        if (length > 0.0f)
            corner = corner + v * (std::max(0.0f, sphere.radius - length) / length);
    }
    ABBox grown = box;
    grown.AddPoints(corners, 8);
    return grown;
}

// Gives each record a surface to sample and draws the maps, in record order: one for the first
// casting Global light, and up to kPointShadowMaps for Local ones.
void GraphicsNormalRenderer::RenderShadowMaps(GraphicsCanvas& canvas, std::vector<LightRecord>& records)
{
    pointShadowCount = 0;
    bool directionalUsed = false;
    const RenderStyles& styles = GetRenderStyles();
    for (LightRecord& record : records)
    {
        // Lights that cast nothing, or come after the maps have run out, keep the white surface
        // and are drawn with the same styles as the others.
        record.shadowSurface = GetTargets().whiteShadowSurface;
        const GraphicsLight& light = *record.light;
        if (!light.GetCastsShadows() || !shadows)
            continue;
        const bool directional = light.GetType() == GraphicsLight::Global;
        if (directional && !directionalUsed && GetTargets().directionalShadowSurface != nullptr)
        {
            record.shadowSurface = GetTargets().directionalShadowSurface;
            directionalUsed = true;
        }
        else if (light.GetType() == GraphicsLight::Local && pointShadowCount < kPointShadowMaps &&
                 GetTargets().pointShadowSurfaces[pointShadowCount] != nullptr)
        {
            record.shadowSurface = GetTargets().pointShadowSurfaces[pointShadowCount++];
        }
        if (record.shadowSurface == GetTargets().whiteShadowSurface)
            continue;

        GraphicsShadowMap map(light, GetViewerRegion());
        // Casters are found through the passes they have in the light's diffuse style; an element
        // with no such pass adds nothing to the map.
        const Name& style = directional ? styles.dLightDiffuse : styles.pLightDiffuse;
        const Sphere shrunk(record.sphere.centre, record.sphere.radius * kPointCasterShare);
        for (const SceneElement& element : GetElements())
        {
            // A point light takes only elements near enough to it whose shadow may be in view.
            // With radius 20 they must touch a sphere of radius 15. A directional light has no
            // sphere, so its elements skip both tests.
            if (!directional && (!element.bounds.Intersects(shrunk) ||
                                 !GetFrustum().IntersectsABBox(GetShadowCasterBox(element.bounds, record.sphere))))
                continue;
            // Elements that cast nothing are still added, with the flag telling the map so.
            const bool casts = element.renderable->GetCastsShadows();
            const int count = element.renderable->GetNumRenderPasses(style, GetGenerationId());
            for (int passIndex = 0; passIndex < count; ++passIndex)
            {
                RenderablePass pass;
                if (MakeRenderablePass(pass, element, passIndex, style, kFirstSort, kLastSort, nullptr, nullptr))
                    map.AddSurface(pass, casts);
            }
        }
        const bool drawn =
            directional ? map.RenderDirectional(canvas, GetCamera(), GetFrustum(),
                                                GraphicsShadowMap::AlgorithmLightSpacePerspective,
                                                record.shadowSurface, record.worldToShadow)
                        : map.RenderPoint(canvas, Vec3(0, -1, 0), record.shadowSurface, record.worldToShadow);
        // A map that could not be drawn holds an earlier light's shadows:
        // the light samples the white surface instead.
        if (!drawn)
            record.shadowSurface = GetTargets().whiteShadowSurface;
    }
}

// Picks the style and the sphere that limits the pass. The sphere returned points into the record,
// so it is valid only as long as the record is.
bool GraphicsNormalRenderer::GetLightStyle(const LightRecord& record, bool withAmbient, Name& style,
                                           const Sphere*& sphere)
{
    const RenderStyles& styles = GetRenderStyles();
    sphere = nullptr;
    if (record.light == nullptr)
        return false;
    const GraphicsLight& light = *record.light;
    if (light.GetType() == GraphicsLight::Global)
    {
        style = withAmbient ? styles.dLightDiffuseAmbient : styles.dLightDiffuse;
        return true;
    }
    if (light.GetType() != GraphicsLight::Local)
        return false;
    // The choice follows the light's own flags, not its surface: a casting light left without a
    // map still uses the diffuse style.
    const bool simple = !light.GetCastsShadows() && !light.GetCastsSpecular();
    if (simple)
        style = withAmbient ? styles.pLightSimpleAmbient : styles.pLightSimple;
    else
        style = withAmbient ? styles.pLightDiffuseAmbient : styles.pLightDiffuse;
    // A pass that carries the ambient term must also reach surfaces outside the light's sphere, so
    // it is not limited.
    if (!withAmbient)
        sphere = &record.sphere;
    return true;
}

void GraphicsNormalRenderer::RenderStyleRange(GraphicsCanvas& canvas, const Name& style, const GraphicsLight* light,
                                              int minSort, int maxSort, const Sphere* sphere)
{
    std::vector<RenderablePass> passes;
    CollectPasses(passes, style, minSort, maxSort, sphere, light);
    RenderPassList(canvas, passes, style);
}

void GraphicsNormalRenderer::RenderLight(GraphicsCanvas& canvas, const LightRecord& record, const Rect& scissor,
                                         bool withAmbient, int minSort, int maxSort)
{
    Name style;
    const Sphere* sphere = nullptr;
    if (!GetLightStyle(record, withAmbient, style, sphere))
        return;
    canvas.SetClippingRect(scissor, true);
    // Points at the caller's record just for the drawing and is reset afterwards, so no later pass
    // sees a light that is no longer current.
    currentLight = &record;
    RenderStyleRange(canvas, style, record.light, minSort, maxSort, sphere);
    canvas.ClearClippingRect();
    currentLight = nullptr;
}

// With no light at all the ambient term gets a pass of its own. Otherwise, for three records with
// ambient, the first is drawn over the whole viewport in an ambient style, and the other two
// within their own rectangles.
void GraphicsNormalRenderer::RenderLights(GraphicsCanvas& canvas, const std::vector<LightRecord>& records,
                                          bool withAmbient, int minSort, int maxSort)
{
    if (records.empty())
    {
        if (withAmbient)
            RenderStyleRange(canvas, GetRenderStyles().ambientLight, nullptr, minSort, maxSort, nullptr);
        return;
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        const bool ambient = withAmbient && i == 0;
        RenderLight(canvas, records[i], ambient ? GetViewport().GetRect() : records[i].rect, ambient, minSort,
                    maxSort);
    }
}

// Does the work of RenderLight on passes collected beforehand, so their order is kept.
void GraphicsNormalRenderer::RenderLightOnPasses(GraphicsCanvas& canvas, const LightRecord& record,
                                                 const Rect& scissor, bool withAmbient,
                                                 std::vector<RenderablePass>& passes)
{
    Name style;
    const Sphere* sphere = nullptr;
    if (!GetLightStyle(record, withAmbient, style, sphere))
        return;
    std::vector<RenderablePass> touching;
    std::vector<RenderablePass>* list = &passes;
    if (sphere != nullptr)
    {
        // The touching passes are copied, which leaves the caller's list complete for the next
        // light.
        for (const RenderablePass& pass : passes)
            if (pass.bounds.Intersects(*sphere))
                touching.push_back(pass);
        list = &touching;
    }
    // The passes may still hold the style index of the previous light, so it is looked up again
    // before drawing.
    ResolvePassStyles(*list, style);
    canvas.SetClippingRect(scissor, true);
    currentLight = &record;
    RenderPassList(canvas, *list, style);
    canvas.ClearClippingRect();
    currentLight = nullptr;
}

void GraphicsNormalRenderer::RenderLightsOnPasses(GraphicsCanvas& canvas, const std::vector<LightRecord>& records,
                                                  bool withAmbient, std::vector<RenderablePass>& passes)
{
    if (records.empty())
    {
        if (withAmbient)
        {
            const Name& ambient = GetRenderStyles().ambientLight;
            ResolvePassStyles(passes, ambient);
            RenderPassList(canvas, passes, ambient);
        }
        return;
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        const bool ambient = withAmbient && i == 0;
        RenderLightOnPasses(canvas, records[i], ambient ? GetViewport().GetRect() : records[i].rect, ambient,
                            passes);
    }
}

void GraphicsNormalRenderer::ResolvePassStyles(std::vector<RenderablePass>& passes, const Name& style) const
{
    for (RenderablePass& pass : passes)
    {
        if (pass.shader == nullptr || pass.renderable == nullptr)
        {
            pass.styleIndex = -1;
            continue;
        }
        // The renderable first turns the general style name into the one its shader uses; the
        // index is then looked up in that shader.
        pass.styleIndex =
            pass.shader->FindStyleByName(pass.renderable->GetShaderStyle(pass.passIndex, style, GetGenerationId(), nullptr));
    }
}

void GraphicsNormalRenderer::RenderLightStyle(GraphicsCanvas& canvas, const GraphicsLight& light, const Name& style,
                                              unsigned clear)
{
    // The record lives on the stack and gets no shadow map, so currentLight must be null again
    // before returning.
    LightRecord record;
    record.light = &light;
    record.rect = GetViewport().GetRect();
    currentLight = &record;
    // Clearing happens even with rendering off; a mask of 0 keeps what the target holds.
    if (clear != 0)
    {
        canvas.SetClearColor(backgroundColor);
        canvas.Clear(clear, 1.0f);
    }
    if (rendering)
    {
        canvas.EnableWireframe(wireframe);
        RenderStyleRange(canvas, style, &light, kFirstSort, kLastSort, nullptr);
        canvas.SetDefaultState();
        canvas.EnableWireframe(false);
    }
    currentLight = nullptr;
}

} // namespace GAME
