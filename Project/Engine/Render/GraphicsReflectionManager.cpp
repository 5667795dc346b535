/*
 * Groups the reflecting planes of a view into records and draws one mirrored view for each.
 * RenderReflections first passes the manager to the levels in view so that they can hand in their
 * planes, then draws the records one by one. Collection has to finish before drawing, because the
 * element boxes gathered for a record decide the frustum it is drawn with. A record keeps its
 * values in the region of its first member: they are shifted into that region on the way in, and
 * into the viewer's region when drawn. Records are not emptied here, so a second call would add to
 * the first.
 */
#include "Engine/Render/GraphicsReflectionManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Render/GraphicsReflectionPlane.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

constexpr size_t kReservedMembers = 10;
constexpr size_t kReservedElementBoxes = 100;
constexpr unsigned kClearColorAndDepth = RenderClearColor | RenderClearDepth;
constexpr float kDebugRecordHalfHeight = 2.0f;

const Name& ReflectionStyle()
{
    static const Name style = Name::Create("reflectionStyle");
    return style;
}

// The offset that carries a point of `from` into `to`.
Vec3 OffsetBetween(Region* from, Region* to)
{
    // Without both regions the offset is zero, so the point is read as if it were already in the
    // target frame.
    if (from == nullptr || to == nullptr)
        return Vec3();
    // The origin of `from`, seen from `to`, is the shift. If it lies at (100, 0, 0), a point (5,
    // 0, 0) becomes (105, 0, 0) by adding the two.
    return to->GetRelativePosition(WorldVec3(from, Vec3()));
}

} // namespace

// Joins the first record that matches in direction and height, or starts a new one. The match
// ignores horizontal distance, so two ponds far apart at one level share a surface.
void GraphicsReflectionManager::AddReflectionPlane(GraphicsReflectionPlane& plane)
{
    Region* region = plane.GetRegion();
    if (region == nullptr)
        return;
    const Plane& facing = plane.GetPlane();
    const ABBox& bounds = plane.GetBounds();
    for (ActiveReflectionPlane& record : records)
    {
        // Compared with the first member's normal, which later members don't change. Written as a
        // negation so that a NaN normal also fails to match.
        if (!(record.plane.normal.Dot(facing.normal) > kNormalMergeDot))
            continue;
        const Vec3 centre = bounds.centre + OffsetBetween(region, record.region);
        // With a record centre at height 10, a plane at 10.25 still joins and one at 10.3 does
        // not. The record's height is that of its merged box, so joining members can move it.
        if (std::fabs(record.bounds.centre.y - centre.y) <= kHeightMergeDistance)
        {
            record.bounds.Merge(centre, bounds.halfExtents);
            record.planes.push_back(&plane);
            return;
        }
    }
    ActiveReflectionPlane record;
    record.plane = facing;
    record.bounds = bounds;
    record.region = region;
    record.planes.reserve(kReservedMembers);
    record.elementBoxes.reserve(kReservedElementBoxes);
    record.planes.push_back(&plane);
    records.push_back(std::move(record));
}

// Looks the plane up by address, so it must have been added before its boxes are reported.
void GraphicsReflectionManager::UpdatePlaneElementBounds(const GraphicsReflectionPlane* plane, const ABBox& box)
{
    if (plane == nullptr)
        return;
    for (ActiveReflectionPlane& record : records)
    {
        if (std::find(record.planes.begin(), record.planes.end(), plane) == record.planes.end())
            continue;
        // Only the centre is shifted; the extents hold in either region because the two differ by
        // an offset alone.
        record.elementBoxes.push_back(
            ABBox(box.centre + OffsetBetween(plane->GetRegion(), record.region), box.halfExtents));
        return;
    }
}

int GraphicsReflectionManager::RenderReflections(GraphicsCanvas& canvas, const RenderSet& set)
{
    CollectPlanes(set);
    for (ActiveReflectionPlane& record : records)
        RenderPlane(canvas, record, set);
    // Counts records that RenderPlane left undrawn as well.
    return static_cast<int>(records.size());
}

void GraphicsReflectionManager::CollectPlanes(const RenderSet& set)
{
    if (set.camera == nullptr || set.region == nullptr || set.region->GetWorld() == nullptr)
        return;
    const Frustum view = set.camera->GetFrustum(set.viewport);
    std::vector<Region*> regions;
    set.region->GetWorld()->GetRegionsInFrustum(regions, set.region, view, false);
    for (Region* region : regions)
    {
        Level* level = region != nullptr ? region->GetLevel(false) : nullptr;
        if (level == nullptr)
            continue;
        // Each region starts from a fresh copy, since Transform changes the frustum in place and
        // shifts would otherwise add up from region to region.
        Frustum inRegion = view;
        inRegion.Transform(Coords::FromOrigin(OffsetBetween(set.region, region)));
        level->AddReflectionPlanes(*this, inRegion);
    }
}

void GraphicsReflectionManager::RenderPlane(GraphicsCanvas& canvas, ActiveReflectionPlane& record,
                                            const RenderSet& set)
{
    if (set.camera == nullptr || set.light == nullptr)
        return;
    GraphicsNormalRenderer renderer;
    Camera camera = *set.camera;
    const Viewport viewport(0, 0, kSurfaceSize, kSurfaceSize);

    // The record's plane in the set region's space. The whole offset is
    // taken along the normal, so that a plane facing any way lands where
    // it is (for the water's upward planes this is the height difference).
    const Vec3 recordOrigin = OffsetBetween(record.region, set.region);
    Plane plane = record.plane;
    // Points satisfy normal · p + distance = 0, so moving the plane along its normal lowers the
    // distance. An upward plane at height 3 (distance -3) whose region lies 10 higher gets -3 - 10
    // = -13, which is height 13.
    plane.distance -= plane.normal.Dot(recordOrigin);

    // The surface is square, but the picture must keep the proportions of the main view: 1920 x
    // 1080 gives about 1.78, not 1. A zero height leaves the camera's own aspect.
    if (set.viewport.height > 0)
        camera.SetCameraAspect(static_cast<float>(set.viewport.width) / static_cast<float>(set.viewport.height));
    // Mirroring turns the frame left-handed; flipping the up axis makes it
    // right-handed again, which draws the reflection upside down.
    Coords mirrored = plane.ReflectCoords(set.camera->GetCoords());
    mirrored.yAxis = mirrored.yAxis * -1.0f;
    camera.SetCoords(mirrored);

    Frustum frustum;
    // Returns before a surface is created, so a record that yields no frustum costs no texture.
    if (!camera.GetMinFrustum(viewport, recordOrigin, record.elementBoxes, frustum))
        return;

    // Comes before the switches below, because SetViewer takes the shadow setting from the
    // graphics engine.
    renderer.SetViewer(set.region, camera, viewport, frustum);
    renderer.ShowLights(false);
    renderer.EnableRendering(true);
    renderer.EnableWireframe(false);
    renderer.EnableLighting(false);
    renderer.EnableShadows(false);
    renderer.EnableFog(false);
    renderer.EnableTerrain(true);
    renderer.EnableGrass(true);
    renderer.EnableGridTiles(true);
    renderer.EnableMeshes(true);
    renderer.EnableDecals(true);
    renderer.EnableEffects(true);
    // Water is what samples this surface, and the surface is still being drawn.
    renderer.EnableWater(false);
    renderer.BuildScene(false);
    renderer.SetRegionToSceneCoords(set.region, Coords::Identity());
    if (set.skyAmbient != nullptr)
        renderer.SetSkyAmbientColor(*set.skyAmbient);
    if (set.groundAmbient != nullptr)
        renderer.SetGroundAmbientColor(*set.groundAmbient);

    canvas.SetDefaultState();
    // Without its own surface the reflection would be drawn over the frame:
    // the record stays undrawn and its members keep no surface.
    record.surface = canvas.CreateTemporaryTextureSurface(kSurfaceSize, kSurfaceSize, RenderTextureFormatRGBA,
                                                          RenderTextureFormatD24);
    if (record.surface == nullptr)
        return;
    const Viewport saved = canvas.GetViewport();
    canvas.SetTargetSurface(record.surface);
    canvas.SetViewport(viewport);
    // Alpha zero marks the pixels that no geometry covers.
    canvas.SetClearColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    canvas.Clear(kClearColorAndDepth, 1.0f);

    // A plane is carried by the inverse transpose of the matrix that carries points, which keeps
    // its dot product with each point unchanged. Geometry on the negative side of the plane can
    // then be cut off in screen space.
    const Vec4 clip = renderer.GetWorldToScreenMatrix().GetInverse().GetTranspose().TransformVec4(
        Vec4(plane.normal.x, plane.normal.y, plane.normal.z, plane.distance));
    canvas.SetClippingPlane(0, Plane(Vec3(clip.x, clip.y, clip.z), clip.w));
    renderer.RenderLightStyle(canvas, *set.light, ReflectionStyle(), 0);
    canvas.ClearClippingPlane(0);
    canvas.SetTargetSurface(nullptr);
    canvas.SetViewport(saved);
    // Handed out only once the view is drawn, so members of a skipped record never receive an
    // unfinished surface.
    for (GraphicsReflectionPlane* member : record.planes)
        member->SetReflectionSurface(record.surface);
}

void GraphicsReflectionManager::RenderActivePlaneBounds() const
{
    DebugRenderManager* debug = DebugRenderManager::Get();
    for (const ActiveReflectionPlane& record : records)
    {
        for (const GraphicsReflectionPlane* member : record.planes)
            debug->RenderBox(member->GetRegion(), member->GetBounds(), Color(1.0f, 1.0f, 1.0f, 1.0f));
        for (const ABBox& box : record.elementBoxes)
            debug->RenderBox(record.region, box, Color(0.5f, 0.5f, 1.0f, 1.0f));
        // Works on a copy, so the flattened height used for display does not reach the record.
        ABBox bounds = record.bounds;
        bounds.halfExtents.y = kDebugRecordHalfHeight;
        debug->RenderBox(record.region, bounds, Color(1.0f, 1.0f, 0.0f, 1.0f));
    }
}

} // namespace GAME
